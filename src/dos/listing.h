#pragma once
// Directory listings as DOS shows them: what a folder holds (hidden dot-names left out) and DOS
// file patterns such as "*.exe".
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

class Machine;

struct DirEntry {
  std::string name;      // the DOS name (names.h): code page 437, "?" for what it cannot show
  std::string hostName;  // as spelt on the host
  bool directory = false;
  bool hidden = false;    // a host name that starts with '.'
  bool readOnly = false;  // the owner may not write it (isHostReadOnly)
  std::uintmax_t size = 0;
  std::time_t modified = 0;
};

// What a listing fills in of each entry: its name and kind only (what the browser shows; a stat
// only where the directory read leaves the kind out), or also its size, time and whether it is
// read-only (DIR).
enum class Details { Kinds, SizesAndTimes };
// Which entries a listing holds.
enum class Listed { All, Directories, Files };

// Subdirectories and regular files of a host folder whose DOS names match `pattern` (all when it
// is empty), names starting with '.' left out (they are the host's hidden files) unless
// withHidden asks for them, sorted by DOS name without regard to case. Throws DosError
// PathNotFound.
std::vector<DirEntry> listHostFolder(const std::string& hostFolder, bool withHidden = false,
                                     const std::string& pattern = "", Details details = Details::SizesAndTimes,
                                     Listed listed = Listed::All);

// The DOS names alone of the entries listHostFolder(hostFolder, false, pattern, Details::Kinds,
// listed) gives: what the browser's lists show. Throws DosError PathNotFound.
std::vector<std::string> listHostNames(const std::string& hostFolder, const std::string& pattern, Listed listed);

// DOS pattern matching without regard to case: "*" and "?" within the name and within the
// extension, so "*.*" matches every name, "*.exe" only names ending ".exe", and "*" only names
// without an extension. Several patterns may be given separated by ';'.
bool matchesPattern(const std::string& name, const std::string& pattern);

// True when a text holds a DOS wildcard ('*' or '?').
bool hasWildcard(std::string_view text);

// What a file specification such as "SUB\*.TXT", "C:README" or "D:\" names.
struct FileSpec {
  std::string typedFolder;  // the folder part as it was typed: "SUB\", "C:", "" (kept for messages)
  std::string dosFolder;    // the folder as an absolute DOS path: "C:\SUB"
  std::string hostFolder;
  std::string pattern;            // the last part, "*.*" when the name typed ends in a separator
  std::vector<DirEntry> entries;  // what the pattern matches there, subdirectories included
};
// The entries a file specification names. A name without wildcards finds its entry as a DOS path
// does (names.h), so it may name a hidden host file; a pattern lists the folder. Throws DosError
// for a drive that is invalid or not ready, and PathNotFound when the folder does not exist.
FileSpec matchFiles(const Machine& machine, const std::string& spec);

// The host name that a DOS wildcard name makes of an existing host name, as REN and COPY do:
// "*.BAK" makes "notes.txt" "notes.BAK", "?X*" makes "abc" "aXc". Name and extension are done
// apart; '?' keeps the character at its place, '*' the rest of the part, any other character
// takes the place of one. Characters are whole UTF-8 characters of the host name, so a character
// that code page 437 lacks survives.
std::string renamedByPattern(const std::string& hostName, const std::string& dosPattern);

// The DOS device a path names ("NUL", "CON"), or "" for a file. As in DOS a device exists in every
// directory and takes any extension: "SUB\NUL", "nul.txt" and "D:\NUL" all name NUL.
std::string deviceName(std::string_view dosPath);

}  // namespace dos
