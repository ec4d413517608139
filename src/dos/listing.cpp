#include "dos/listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "dos/dos.h"
#include "dos/hostfs.h"
#include "dos/names.h"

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
    e.name = dosNameOf(name);
    e.hostName = name;
    e.directory = S_ISDIR(st.st_mode);
    e.size = e.directory ? 0 : static_cast<std::uintmax_t>(st.st_size);
    e.modified = st.st_mtime;
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(), [](const DirEntry& a, const DirEntry& b) {
    const std::string ua = detail::upperCase(a.name), ub = detail::upperCase(b.name);
    return ua != ub ? ua < ub : a.hostName < b.hostName;
  });
  return entries;
}

namespace {

bool glob(const std::string& text, std::size_t t, const std::string& pattern, std::size_t p) {
  while (p < pattern.size()) {
    const char c = pattern[p];
    if (c == '*') {
      for (std::size_t k = t; k <= text.size(); ++k)
        if (glob(text, k, pattern, p + 1)) return true;
      return false;
    }
    if (t >= text.size()) {
      // DOS lets a trailing '?' match nothing: "FILE?.TXT" matches "FILE.TXT".
      if (c == '?') {
        ++p;
        continue;
      }
      return false;
    }
    if (c != '?' && detail::upper(c) != detail::upper(text[t])) return false;
    ++p;
    ++t;
  }
  return t == text.size();
}

void splitExtension(const std::string& name, std::string& base, std::string& ext) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) {
    base = name;
    ext.clear();
  } else {
    base = name.substr(0, dot);
    ext = name.substr(dot + 1);
  }
}

bool matchesOne(const std::string& name, const std::string& pattern) {
  std::string nb, ne, pb, pe;
  splitExtension(name, nb, ne);
  splitExtension(pattern, pb, pe);
  return glob(nb, 0, pb, 0) && glob(ne, 0, pe, 0);
}

}  // namespace

bool matchesPattern(const std::string& name, const std::string& pattern) {
  for (const std::string& one : detail::splitAny(pattern, ";"))
    if (matchesOne(name, detail::trimBlanks(one))) return true;
  return false;
}

}  // namespace dos
