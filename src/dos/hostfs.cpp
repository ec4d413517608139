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
  FolderNames named = namesOfFolder(l->names);
  l->dosNames = std::move(named.dosNames);
  l->spellings = std::move(named.spellings);
  l->bySpelling = std::move(named.bySpelling);
  if (!named.tailed) {
    l->byDosKey = l->bySpelling;  // the usual folder: every DOS name is its spelling
    return l;
  }
  const std::size_t n = l->names.size();
  l->dosKeys.reserve(n);
  for (const std::string& d : l->dosNames) l->dosKeys.push_back(upperCase(d));
  l->byDosKey.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) l->byDosKey[i] = i;
  std::sort(l->byDosKey.begin(), l->byDosKey.end(), [&](std::uint32_t x, std::uint32_t y) {
    const int byKey = l->dosKeys[x].compare(l->dosKeys[y]);
    return byKey != 0 ? byKey < 0 : l->names[x] < l->names[y];
  });
  return l;
}

bool before(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec < b.tv_sec : a.tv_nsec < b.tv_nsec;
}

struct KeptListing {
  FileStamp stamp;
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

std::vector<std::uint32_t> FolderListing::withSpelling(std::string_view dosKey) const {
  const auto first = std::lower_bound(bySpelling.begin(), bySpelling.end(), dosKey,
                                      [&](std::uint32_t i, std::string_view k) { return spellings[i] < k; });
  const auto last = std::upper_bound(first, bySpelling.end(), dosKey,
                                     [&](std::string_view k, std::uint32_t i) { return k < spellings[i]; });
  return {first, last};
}

std::optional<std::uint32_t> FolderListing::withDosKey(std::string_view dosKey) const {
  // DOS names are unique in a folder without regard to case: one at most.
  const auto at = std::lower_bound(byDosKey.begin(), byDosKey.end(), dosKey,
                                   [&](std::uint32_t i, std::string_view k) { return dosKeyOf(i) < k; });
  if (at == byDosKey.end() || dosKeyOf(*at) != dosKey) return std::nullopt;
  return *at;
}

std::shared_ptr<const FolderListing> currentKeptListing(const std::string& hostFolder, const struct stat& st) {
  if (!S_ISDIR(st.st_mode)) return nullptr;
  const FileStamp stamp = FileStamp::of(st);
  const std::lock_guard lock(g_keptMutex);
  const auto it = g_kept.find(hostFolder);
  if (it != g_kept.end() && it->second.stamp == stamp) return it->second.listing;
  return nullptr;
}

std::shared_ptr<const FolderListing> folderListing(const std::string& hostFolder, const struct stat* known) {
  struct stat st;
  if (known) st = *known;
  if ((!known && stat(hostFolder.c_str(), &st) != 0) || !S_ISDIR(st.st_mode)) {
    const std::lock_guard lock(g_keptMutex);
    if (const auto it = g_kept.find(hostFolder); it != g_kept.end()) {
      g_keptEntries -= it->second.listing->names.size();
      g_kept.erase(it);
    }
    return nullptr;
  }
  const FileStamp stamp = FileStamp::of(st);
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

namespace {

EntryType typeOfMode(mode_t mode) {
  if (S_ISREG(mode)) return EntryType::File;
  if (S_ISDIR(mode)) return EntryType::Directory;
  return S_ISLNK(mode) ? EntryType::Unknown : EntryType::Other;
}

std::optional<std::uint32_t> indexOf(const FolderListing& listing, std::string_view name) {
  for (const std::uint32_t i : listing.withSpelling(upperCase(dosNameOf(name))))
    if (listing.names[i] == name) return i;
  return std::nullopt;
}

// The entry found by its own stat; a folder comes with its kept listing when that is current.
FoundEntry statedEntry(const std::string& path, std::string host, std::string dos, const struct stat& st) {
  FoundEntry e{std::move(host), std::move(dos), typeOfMode(st.st_mode), nullptr, std::nullopt};
  if (e.type != EntryType::Directory) return e;
  e.listing = currentKeptListing(path, st);
  if (!e.listing) e.folderStat = st;
  return e;
}

}  // namespace

bool FolderListing::contains(std::string_view name) const { return indexOf(*this, name).has_value(); }

// The search runs in this order, with or without a current listing: the entry spelt as the DOS
// text is, then the one whose DOS name it is in any case, then the DOS bytes as a host name.
std::optional<FoundEntry> lookUpEntry(const std::string& hostFolder, const std::string& dosName,
                                      const FolderListing* current) {
  std::string hostName = hostTextOf(dosName);
  const bool spelt = dosNameOf(hostName) == dosName;
  const std::string dosKey = upperCase(dosName);
  if (current) {
    const FolderListing& l = *current;
    if (spelt)
      if (const auto i = indexOf(l, hostName)) return FoundEntry{hostName, dosName, l.types[*i], nullptr, std::nullopt};
    if (const auto i = l.withDosKey(dosKey)) return FoundEntry{l.names[*i], l.dosNames[*i], l.types[*i], nullptr, std::nullopt};
    if (hostName != dosName)
      if (const auto i = indexOf(l, dosName)) return FoundEntry{dosName, l.dosNames[*i], l.types[*i], nullptr, std::nullopt};
    // Not there: created since, perhaps; the host is asked below.
  }
  struct stat st;
  const std::string prefix = hostFolder == "/" ? "/" : hostFolder + "/";
  // A name typed as it is spelt needs no listing.
  if (spelt && lstat((prefix + hostName).c_str(), &st) == 0)
    return statedEntry(prefix + hostName, hostName, dosName, st);
  // Any case, and names whose DOS spelling differs from the host's ("?" for a character code
  // page 437 lacks): the entry whose DOS name (dosNamesOf) it is. Of entries that share a DOS
  // text, the one that keeps it has it; the others' tails are DOS names too.
  const std::shared_ptr<const FolderListing> listing = folderListing(hostFolder);
  if (listing)
    if (const std::optional<std::uint32_t> found = listing->withDosKey(dosKey))
      return FoundEntry{listing->names[*found], listing->dosNames[*found], listing->types[*found], nullptr, std::nullopt};
  // Last, the DOS bytes as a host name: a UTF-8 spelling that reached DOS text unconverted.
  if (hostName != dosName && lstat((prefix + dosName).c_str(), &st) == 0)
    return statedEntry(prefix + dosName, dosName, dosNameIn(hostFolder, dosName), st);
  return std::nullopt;
}

std::optional<std::string> findEntry(const std::string& hostFolder, const std::string& dosName,
                                     std::string* foundDosName) {
  std::optional<FoundEntry> found = lookUpEntry(hostFolder, dosName);
  if (!found) return std::nullopt;
  if (foundDosName) *foundDosName = std::move(found->dos);
  return std::move(found->host);
}

std::string dosNameIn(const std::string& hostFolder, const std::string& hostName) {
  if (const std::shared_ptr<const FolderListing> listing = folderListing(hostFolder))
    if (const auto i = indexOf(*listing, hostName)) return listing->dosNames[*i];
  return dosNameOf(hostName);  // gone meanwhile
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
