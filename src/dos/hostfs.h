#pragma once
// Small helpers over the host file system shared by the DOS layer's modules (not for other layers).
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <ctime>
#include <vector>

#include "dos/dos.h"

namespace dos::detail {

char upper(char c);  // upperDos (names.h)
std::string upperCase(std::string s);
bool sameName(const std::string& a, const std::string& b);  // sameDosName (names.h)

// The host entry of hostFolder that a DOS name names: the entry spelt as the DOS text is (its
// UTF-8 spelling, when that is its DOS spelling too), else the entry whose DOS name (dosNamesOf,
// names.h) matches without regard to case (of several, the first in host byte order), else the
// entry spelt as the DOS bytes are (UTF-8 that reached DOS text unconverted). Nothing when there
// is none. `dosName`, when given, receives the entry's DOS name.
std::optional<std::string> findEntry(const std::string& hostFolder, const std::string& dosName,
                                     std::string* foundDosName = nullptr);
// What findEntry finds, with what was learnt of it on the way.
struct FoundEntry {
  std::string host;  // its host name
  std::string dos;   // its DOS name
  EntryType type = EntryType::Unknown;
  // A folder found by its own stat: its kept listing, when that stat showed it current; else the
  // stat, for reading one.
  std::shared_ptr<const FolderListing> listing;
  std::optional<struct stat> folderStat;
};
// findEntry, telling what the entry is. With `current`, a listing of hostFolder known to be
// current, an entry it holds is found there without asking the host; one it lacks is asked of the
// host as without it.
std::optional<FoundEntry> lookUpEntry(const std::string& hostFolder, const std::string& dosName,
                                      const FolderListing* current = nullptr);
// The DOS name of an existing entry of hostFolder (what findEntry finds it by).
std::string dosNameIn(const std::string& hostFolder, const std::string& hostName);

// What a folder's directory read says an entry is: only those it leaves Unknown need a stat.
using EntryType = dos::EntryType;

// A host folder's entries (all but "." and ".."), read once, with the DOS names the folder's
// naming function (dosNamesOf, names.h) gives the whole listing, and indexes by DOS name and by
// DOS spelling, so that a look-up in any letter case is a binary search.
struct FolderListing {
  std::vector<std::string> names;      // in the order the directory read gave them
  std::vector<EntryType> types;        // each name's type as the directory read gave it
  std::vector<std::string> dosNames;   // each name's DOS name (dosNamesOf: unique in the folder)
  std::vector<std::string> dosKeys;    // each DOS name in upper case; empty when each is its spelling
  std::vector<std::string> spellings;  // each name's DOS spelling (dosNameOf) in upper case
  std::vector<std::uint32_t> byDosKey;    // indices into names by DOS key, then host name
  std::vector<std::uint32_t> bySpelling;  // indices into names by DOS spelling, then host name

  const std::string& dosKeyOf(std::uint32_t i) const { return dosKeys.empty() ? spellings[i] : dosKeys[i]; }
  bool contains(std::string_view name) const;
  // The entries whose DOS spelling in upper case is dosKey, as indices into names, in host byte
  // order.
  std::vector<std::uint32_t> withSpelling(std::string_view dosKey) const;
  // The entry whose DOS name (dosNamesOf, names.h) is dosKey without regard to case.
  std::optional<std::uint32_t> withDosKey(std::string_view dosKey) const;
};
// The listing of a host folder, kept process-wide while one stat shows the folder unchanged
// (same device, inode, modification and change times), so that look-ups, the file lists and
// program searches in a big folder cost one directory read and then a stat. Nothing when it is no
// folder or cannot be read. `known`: the folder's stat, made by the caller just now.
std::shared_ptr<const FolderListing> folderListing(const std::string& hostFolder, const struct stat* known = nullptr);
// The kept listing of a host folder whose stat the caller has just made, when that stat shows it
// current; nothing otherwise. Never reads the folder.
std::shared_ptr<const FolderListing> currentKeptListing(const std::string& hostFolder, const struct stat& st);
// The host PATH's folders go through the same kept listings.
inline std::shared_ptr<const FolderListing> searchPathFolder(const std::string& hostFolder) {
  return folderListing(hostFolder);
}
// Forgets every kept listing (benchmarks measure a first visit with it).
void forgetKeptListings();

// What shows that a file or folder is unchanged: the same device, inode, and modification and
// change times to the nanosecond.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{}, ctime{};
  static FileStamp of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_mtim, st.st_ctim}; }
  bool operator==(const FileStamp& o) const {
    return dev == o.dev && ino == o.ino && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec &&
           ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// Whether a file or folder last changed (modification or change time) at least a timestamp tick
// (up to 2 s on some file systems) before `now`, the real time read just before it was read: only
// then does an unchanged stamp show that it is unchanged, as a second change within the same tick
// would leave the stamp as it was.
bool settledBefore(const timespec& mtime, const timespec& ctime, const timespec& now);

bool isHostDirectory(const std::string& hostPath);  // follows symbolic links
bool isHostFile(const std::string& hostPath);       // a regular file, following symbolic links
// DOS's read-only attribute: the owner may not write the entry (the owner, not this process, so
// that it holds for root too).
bool isHostReadOnly(const std::string& hostPath);

// A host error (errno) that means the disk is full, or the file grew past its size limit: DOS
// calls it DiskFull, and a failed write or copy tells the user kDiskFullText.
inline bool isDiskFullError(int hostError) {
  return hostError == ENOSPC || hostError == EDQUOT || hostError == EFBIG;
}
inline constexpr const char* kDiskFullText = "Insufficient disk space";

// A host file's bytes; throws the DosError DOS would give (FileNotFound, AccessDenied, ...).
std::string readHostFile(const std::string& hostPath);
// Reads a host file a piece at a time (128 KiB), handing each piece to `piece`, which
// returns false to stop there. Throws the DosError DOS would give, part-way too.
void readHostFileInPieces(const std::string& hostPath, const std::function<bool(std::string_view)>& piece);

// A file written piece by piece as a new hidden file beside hostPath, which replaces hostPath
// whole at commit(), so that a failure part-way leaves what was there as it was. It takes
// hostPath's permissions, or newFileMode, or the default ones. write() and commit() throw the
// DosError DOS would give (DiskFull for a full disk); unless committed, the new file is removed.
class NewHostFile {
 public:
  explicit NewHostFile(const std::string& hostPath, int newFileMode = -1);
  ~NewHostFile();
  NewHostFile(const NewHostFile&) = delete;
  NewHostFile& operator=(const NewHostFile&) = delete;
  void write(std::string_view bytes);
  // Writes the whole of another host file after what is written so far; a failure to read it
  // names it as `name` (DosError::path).
  void append(const std::string& hostPath, const std::string& name);
  // durable: the bytes reach the disk before the rename (the launch batch file); a copy leaves
  // that to the host, as cp does.
  void commit(bool durable = true);

 private:
  std::string host_, temp_;
  int fd_ = -1;
};

// Creates or replaces a host file whole and atomically (a new file beside it, then a rename). A
// file that is replaced keeps its permissions; a new one gets newFileMode, or the default ones
// when it is negative. Throws DosError.
void writeHostFileAtomically(const std::string& hostPath, const std::string& bytes, int newFileMode = -1);

// Splits at any of the separator characters, dropping empty pieces.
std::vector<std::string> splitAny(const std::string& text, const std::string& separators);
std::string trimBlanks(const std::string& s);  // spaces and tabs at both ends

// Runs a file service, naming the file in the DosError it throws.
template <typename Fn>
auto aboutFile(const std::string& dosPath, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (DosError& e) {
    if (e.path().empty()) e.setPath(dosPath);
    throw;
  }
}

}  // namespace dos::detail
