#include "dos/listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "dos/dos.h"
#include "dos/hostfs.h"
#include "dosname/pattern.h"

namespace dos {

std::vector<DirEntry> listHostFolder(const std::string& hostFolder) {
  if (!detail::isHostDirectory(hostFolder)) throw DosError(ErrorCode::PathNotFound);
  std::vector<DirEntry> entries;
  for (const std::string& name : detail::entryNames(hostFolder)) {
    if (name[0] == '.') continue;
    const std::string path = hostFolder + "/" + name;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;  // a dangling link or a name gone meanwhile
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
    DirEntry e;
    e.name = name;
    e.directory = S_ISDIR(st.st_mode);
    e.size = e.directory ? 0 : static_cast<std::uintmax_t>(st.st_size);
    e.modified = st.st_mtime;
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    const std::string ua = detail::upperCase(a.name), ub = detail::upperCase(b.name);
    return ua != ub ? ua < ub : a.name < b.name;
  });
  return entries;
}

bool matchesPattern(const std::string& name, const std::string& pattern) { return dosname::matches(name, pattern); }

}  // namespace dos
