#pragma once
// Directory listings as DOS shows them: what a folder holds (hidden dot-names left out) and DOS
// file patterns such as "*.exe".
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace dos {

struct DirEntry {
  std::string name;      // the DOS name (names.h): code page 437, "?" for what it cannot show
  std::string hostName;  // as spelt on the host
  bool directory = false;
  std::uintmax_t size = 0;
  std::time_t modified = 0;
};

// Subdirectories and regular files of a host folder, names starting with '.' left out (they are
// the host's hidden files), sorted by DOS name without regard to case. Throws DosError PathNotFound.
std::vector<DirEntry> listHostFolder(const std::string& hostFolder);

// DOS pattern matching without regard to case: "*" and "?" within the name and within the
// extension, so "*.*" matches every name, "*.exe" only names ending ".exe", and "*" only names
// without an extension. Several patterns may be given separated by ';'.
bool matchesPattern(const std::string& name, const std::string& pattern);

}  // namespace dos
