#include "dos/hostfs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "dos/names.h"

namespace dos::detail {

char upper(char c) { return upperDos(c); }

std::string upperCase(std::string s) {
  for (char& c : s) c = upper(c);
  return s;
}

bool sameName(const std::string& a, const std::string& b) { return sameDosName(a, b); }

namespace {

// The entry names, or nothing when the folder cannot be read.
std::optional<std::vector<std::string>> readEntryNames(const std::string& hostFolder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(hostFolder.c_str()), closedir);
  if (!dir) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* e = readdir(dir.get())) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return names;
}

FolderListing listingOf(std::vector<std::string> names, bool indexed) {
  FolderListing l;
  if (indexed) std::sort(names.begin(), names.end());
  l.names = std::move(names);
  l.indexed = indexed;
  if (indexed) {
    l.dosKeys.reserve(l.names.size());
    for (const std::string& n : l.names) l.dosKeys.push_back(upperCase(dosNameOf(n)));
    l.byDosKey.resize(l.names.size());
    for (std::uint32_t i = 0; i < l.byDosKey.size(); ++i) l.byDosKey[i] = i;
    std::stable_sort(l.byDosKey.begin(), l.byDosKey.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return l.dosKeys[a] < l.dosKeys[b]; });
  }
  return l;
}

struct Stamp {
  dev_t dev;
  ino_t ino;
  timespec mtime, ctime;
  bool operator==(const Stamp& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

struct KeptListing {
  Stamp stamp;
  std::shared_ptr<const FolderListing> listing;
};

// A folder changed this recently may change again within the same timestamp tick (up to 2 s on
// some file systems) without its stamp showing it, so its listing is not kept.
constexpr time_t kTickSeconds = 2;
constexpr std::size_t kMaxKeptFolders = 64;

std::mutex g_keptMutex;
std::unordered_map<std::string, KeptListing> g_kept;

}  // namespace

bool FolderListing::contains(std::string_view name) const {
  if (indexed) return std::binary_search(names.begin(), names.end(), name);
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::uint32_t> FolderListing::withSpelling(std::string_view dosKey) const {
  if (indexed) {
    const auto first = std::lower_bound(byDosKey.begin(), byDosKey.end(), dosKey,
                                        [&](std::uint32_t i, std::string_view k) { return dosKeys[i] < k; });
    const auto last = std::upper_bound(first, byDosKey.end(), dosKey,
                                       [&](std::string_view k, std::uint32_t i) { return k < dosKeys[i]; });
    return {first, last};
  }
  if (dosKeys.size() != names.size()) {
    dosKeys.reserve(names.size());
    for (const std::string& n : names) dosKeys.push_back(upperCase(dosNameOf(n)));
  }
  std::vector<std::uint32_t> found;
  for (std::uint32_t i = 0; i < dosKeys.size(); ++i)
    if (dosKeys[i] == dosKey) found.push_back(i);
  std::sort(found.begin(), found.end(), [&](std::uint32_t a, std::uint32_t b) { return names[a] < names[b]; });
  return found;
}

std::optional<std::uint32_t> FolderListing::withDosKey(std::string_view dosKey) const {
  const std::vector<std::uint32_t> alike = withSpelling(dosKey);
  if (!alike.empty()) {
    // Of names alike, one keeps the DOS text (dosNamesOf); the others have tails.
    std::uint32_t keeper = alike.front();
    for (std::uint32_t i : alike)
      if (keepsDosNameBefore(names[i], names[keeper])) keeper = i;
    return keeper;
  }
  // A tail is never a DOS text an entry has, so only a name with a '~' may be one.
  if (dosKey.find('~') == std::string_view::npos) return std::nullopt;
  const std::vector<std::string> dosNames = dosNamesOf(names);
  for (std::uint32_t i = 0; i < dosNames.size(); ++i)
    if (upperCase(dosNames[i]) == dosKey) return i;
  return std::nullopt;
}

FolderListing listFolder(const std::string& hostFolder) {
  std::optional<std::vector<std::string>> names = readEntryNames(hostFolder);
  return listingOf(names ? std::move(*names) : std::vector<std::string>{}, false);
}

std::shared_ptr<const FolderListing> searchPathFolder(const std::string& hostFolder) {
  struct stat st;
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const std::lock_guard lock(g_keptMutex);
    g_kept.erase(hostFolder);
    return nullptr;
  }
  const Stamp stamp{st.st_dev, st.st_ino, st.st_mtim, st.st_ctim};
  {
    const std::lock_guard lock(g_keptMutex);
    const auto it = g_kept.find(hostFolder);
    if (it != g_kept.end() && it->second.stamp == stamp) return it->second.listing;
  }
  // Read after the stat: a change meanwhile leaves the kept stamp older than the listing, and
  // the next look-up reads again, never the other way round.
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::optional<std::vector<std::string>> names = readEntryNames(hostFolder);
  auto listing =
      std::make_shared<const FolderListing>(listingOf(names ? std::move(*names) : std::vector<std::string>{}, true));
  const timespec& changed = before(stamp.mtime, stamp.ctime) ? stamp.ctime : stamp.mtime;
  const bool settled = !before(now, timespec{changed.tv_sec + kTickSeconds, changed.tv_nsec});
  const std::lock_guard lock(g_keptMutex);
  if (names && settled) {
    if (g_kept.size() >= kMaxKeptFolders && !g_kept.count(hostFolder)) g_kept.clear();
    g_kept[hostFolder] = KeptListing{stamp, listing};
  } else {
    g_kept.erase(hostFolder);
  }
  return listing;
}

std::vector<std::string> entryNames(const std::string& hostFolder) {
  std::optional<std::vector<std::string>> names = readEntryNames(hostFolder);
  return names ? std::move(*names) : std::vector<std::string>{};
}

std::optional<std::string> findEntry(const std::string& hostFolder, const std::string& dosName,
                                     std::string* foundDosName) {
  struct stat st;
  const std::string prefix = hostFolder == "/" ? "/" : hostFolder + "/";
  // A name typed as it is spelt needs no listing.
  std::string hostName = hostTextOf(dosName);
  if (dosNameOf(hostName) == dosName && lstat((prefix + hostName).c_str(), &st) == 0) {
    if (foundDosName) *foundDosName = dosName;
    return hostName;
  }
  // Any case, and names whose DOS spelling differs from the host's ("?" for a character code
  // page 437 lacks): of the entries that share the DOS text, the one that keeps it (dosNamesOf).
  // The tails given to the others never take a DOS text an entry has, so they are worked out
  // only for a name that may be one.
  const std::vector<std::string> names = entryNames(hostFolder);
  const std::string key = upperCase(dosName);
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (upperCase(dosNameOf(names[i])) == key && (!found || keepsDosNameBefore(names[i], names[*found]))) found = i;
  if (found) {
    if (foundDosName) *foundDosName = dosNameOf(names[*found]);
    return names[*found];
  }
  if (dosName.find('~') != std::string::npos) {
    const std::vector<std::string> dosNames = dosNamesOf(names);
    for (std::size_t i = 0; i < names.size(); ++i)
      if (sameDosName(dosNames[i], dosName)) {
        if (foundDosName) *foundDosName = dosNames[i];
        return names[i];
      }
  }
  // Last, the DOS bytes as a host name: a UTF-8 spelling that reached DOS text unconverted.
  if (hostName != dosName && lstat((prefix + dosName).c_str(), &st) == 0) {
    if (foundDosName) *foundDosName = dosNameIn(hostFolder, dosName);
    return dosName;
  }
  return std::nullopt;
}

std::string dosNameIn(const std::string& hostFolder, const std::string& hostName) {
  // Only a name that shares its DOS text with another entry needs the whole folder's names.
  const std::vector<std::string> names = entryNames(hostFolder);
  const std::string plain = dosNameOf(hostName);
  const std::string key = upperCase(plain);
  std::size_t sharing = 0;
  for (const std::string& n : names)
    if (n != hostName && upperCase(dosNameOf(n)) == key) ++sharing;
  if (sharing == 0) return plain;
  const std::vector<std::string> dosNames = dosNamesOf(names);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == hostName) return dosNames[i];
  return plain;
}

bool isHostDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isHostFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isHostReadOnly(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool isHostExecutable(const std::string& hostPath) {
  return isHostFile(hostPath) && access(hostPath.c_str(), X_OK) == 0;
}

std::vector<std::string> splitAny(const std::string& text, const std::string& separators) {
  bool isSeparator[256] = {};
  for (char c : separators) isSeparator[static_cast<unsigned char>(c)] = true;
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || isSeparator[static_cast<unsigned char>(text[i])]) {
      if (i > from) parts.push_back(text.substr(from, i - from));
      from = i + 1;
    }
  return parts;
}

std::string trimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace dos::detail
