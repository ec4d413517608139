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

EntryType typeOf(unsigned char dType) {
  switch (dType) {
    case DT_DIR: return EntryType::Directory;
    case DT_REG: return EntryType::File;
    case DT_UNKNOWN:
    case DT_LNK: return EntryType::Unknown;
    default: return EntryType::Other;
  }
}

// One read of a folder: names with their types, DOS names and index. Nothing when the folder
// cannot be read.
std::shared_ptr<FolderListing> readListing(const std::string& hostFolder) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(hostFolder.c_str()), closedir);
  if (!dir) return nullptr;
  auto l = std::make_shared<FolderListing>();
  while (dirent* e = readdir(dir.get())) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    l->names.emplace_back(n);
    l->types.push_back(typeOf(e->d_type));
  }
  dir.reset();
  l->dosNames = dosNamesOf(l->names);
  l->dosKeys.reserve(l->names.size());
  for (const std::string& n : l->dosNames) l->dosKeys.push_back(upperCase(n));
  l->byDosKey.resize(l->names.size());
  for (std::uint32_t i = 0; i < l->byDosKey.size(); ++i) l->byDosKey[i] = i;
  // One sort, each key made once: by DOS key, then by host name among entries of equal key.
  std::sort(l->byDosKey.begin(), l->byDosKey.end(), [&](std::uint32_t x, std::uint32_t y) {
    const int byKey = l->dosKeys[x].compare(l->dosKeys[y]);
    return byKey != 0 ? byKey < 0 : l->names[x] < l->names[y];
  });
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

// Kept listings are dropped all at once past either bound, so a walk over many big folders keeps
// memory in bounds (an entry costs about 100 bytes).
constexpr std::size_t kMaxKeptFolders = 64;
constexpr std::size_t kMaxKeptEntries = 1 << 18;

std::mutex g_keptMutex;
std::unordered_map<std::string, KeptListing> g_kept;
std::size_t g_keptEntries = 0;

}  // namespace

bool settledBefore(const timespec& mtime, const timespec& ctime, const timespec& now) {
  constexpr time_t kTickSeconds = 2;
  const timespec& changed = before(mtime, ctime) ? ctime : mtime;
  return !before(now, timespec{changed.tv_sec + kTickSeconds, changed.tv_nsec});
}

bool FolderListing::contains(std::string_view name) const {
  for (const std::uint32_t i : withDosKey(upperCase(dosNameOf(name))))
    if (names[i] == name) return true;
  return false;
}

std::vector<std::uint32_t> FolderListing::withDosKey(std::string_view dosKey) const {
  const auto first = std::lower_bound(byDosKey.begin(), byDosKey.end(), dosKey,
                                      [&](std::uint32_t i, std::string_view k) { return dosKeys[i] < k; });
  const auto last = std::upper_bound(first, byDosKey.end(), dosKey,
                                     [&](std::string_view k, std::uint32_t i) { return k < dosKeys[i]; });
  return {first, last};
}

std::shared_ptr<const FolderListing> folderListing(const std::string& hostFolder) {
  struct stat st;
  if (stat(hostFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const std::lock_guard lock(g_keptMutex);
    if (const auto it = g_kept.find(hostFolder); it != g_kept.end()) {
      g_keptEntries -= it->second.listing->names.size();
      g_kept.erase(it);
    }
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
  std::shared_ptr<const FolderListing> listing = readListing(hostFolder);
  const bool settled = settledBefore(stamp.mtime, stamp.ctime, now);  // else it is not kept
  const std::lock_guard lock(g_keptMutex);
  if (const auto it = g_kept.find(hostFolder); it != g_kept.end()) {
    g_keptEntries -= it->second.listing->names.size();
    g_kept.erase(it);
  }
  if (listing && settled) {
    if (g_kept.size() >= kMaxKeptFolders || g_keptEntries + listing->names.size() > kMaxKeptEntries) {
      g_kept.clear();
      g_keptEntries = 0;
    }
    g_kept[hostFolder] = KeptListing{stamp, listing};
    g_keptEntries += listing->names.size();
  }
  return listing;
}

void forgetKeptListings() {
  const std::lock_guard lock(g_keptMutex);
  g_kept.clear();
  g_keptEntries = 0;
}

std::optional<std::string> findEntry(const std::string& hostFolder, const std::string& dosName) {
  struct stat st;
  const std::string prefix = hostFolder == "/" ? "/" : hostFolder + "/";
  if (lstat((prefix + dosName).c_str(), &st) == 0) return dosName;
  const std::string hostName = hostTextOf(dosName);
  if (hostName != dosName && lstat((prefix + hostName).c_str(), &st) == 0) return hostName;
  // Any case, and names whose DOS spelling differs from the host's ("?" for a character code
  // page 437 lacks); of several, the first in host byte order, so the choice never changes.
  const std::shared_ptr<const FolderListing> listing = folderListing(hostFolder);
  if (!listing) return std::nullopt;
  const std::vector<std::uint32_t> found = listing->withDosKey(upperCase(dosName));
  if (found.empty()) return std::nullopt;
  return listing->names[found.front()];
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
