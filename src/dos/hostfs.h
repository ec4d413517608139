#pragma once
// Small helpers over the host file system shared by the DOS layer's modules (not for other layers).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// The DOS name of an existing entry of hostFolder (what findEntry finds it by).
std::string dosNameIn(const std::string& hostFolder, const std::string& hostName);
// All entry names of a host folder except "." and ".."; empty when it cannot be read.
std::vector<std::string> entryNames(const std::string& hostFolder);

// A host folder's entries (all but "." and "..") with their DOS names, so that each DOS name is
// worked out once however many names are looked for. A kept listing is indexed (sorted) and never
// changes; one read for a single look-up (never shared) is not, and works its DOS names out at the
// first withDosKey, as a name that is there as it is spelt needs none.
struct FolderListing {
  std::vector<std::string> names;            // as read, or in host byte order when indexed
  mutable std::vector<std::string> dosKeys;  // each name's DOS spelling (dosNameOf) in upper case
  std::vector<std::uint32_t> byDosKey;       // when indexed: indices into names by DOS key, then name
  bool indexed = false;

  bool contains(std::string_view name) const;
  // The entries whose DOS spelling in upper case is dosKey, as indices into names, in host byte
  // order.
  std::vector<std::uint32_t> withSpelling(std::string_view dosKey) const;
  // The entry whose DOS name (dosNamesOf, names.h) is dosKey without regard to case.
  std::optional<std::uint32_t> withDosKey(std::string_view dosKey) const;
};
// Not indexed; empty when the folder cannot be read.
FolderListing listFolder(const std::string& hostFolder);
// The indexed listing of a host search-path folder, kept process-wide while one stat shows the
// folder unchanged (same device, inode, modification and change times). Nothing when it is no
// folder.
std::shared_ptr<const FolderListing> searchPathFolder(const std::string& hostFolder);

bool isHostDirectory(const std::string& hostPath);  // follows symbolic links
bool isHostFile(const std::string& hostPath);       // a regular file, following symbolic links
bool isHostExecutable(const std::string& hostPath);  // a regular file the process may execute
// DOS's read-only attribute: the owner may not write the entry (the owner, not this process, so
// that it holds for root too).
bool isHostReadOnly(const std::string& hostPath);

// A host file's bytes; throws the DosError DOS would give (FileNotFound, AccessDenied, ...).
std::string readHostFile(const std::string& hostPath);
// Creates or replaces a host file whole and atomically (a new file beside it, then a rename). A
// file that is replaced keeps its permissions; a new one gets newFileMode, or the default ones
// when it is negative. Throws DosError.
void writeHostFileAtomically(const std::string& hostPath, const std::string& bytes, int newFileMode = -1);

// Splits at any of the separator characters, dropping empty pieces.
std::vector<std::string> splitAny(const std::string& text, const std::string& separators);
std::string trimBlanks(const std::string& s);  // spaces and tabs at both ends

}  // namespace dos::detail
