#include "dos/hostfs.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "dos/names.h"

namespace dos::detail {

char upper(char c) { return upperDos(c); }

std::string upperCase(std::string s) {
  for (char& c : s) c = upper(c);
  return s;
}

bool sameName(const std::string& a, const std::string& b) { return sameDosName(a, b); }

std::vector<std::string> entryNames(const std::string& hostFolder) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(hostFolder.c_str()), closedir);
  if (!dir) return names;
  while (dirent* e = readdir(dir.get())) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  return names;
}

std::optional<std::string> findEntry(const std::string& hostFolder, const std::string& dosName) {
  struct stat st;
  const std::string prefix = hostFolder == "/" ? "/" : hostFolder + "/";
  if (lstat((prefix + dosName).c_str(), &st) == 0) return dosName;
  const std::string hostName = hostTextOf(dosName);
  if (hostName != dosName && lstat((prefix + hostName).c_str(), &st) == 0) return hostName;
  // Any case, and names whose DOS spelling differs from the host's ("?" for a character code
  // page 437 lacks); of several, the first in host byte order, so the choice never changes.
  std::optional<std::string> found;
  for (std::string& entry : entryNames(hostFolder))
    if (sameDosName(dosNameOf(entry), dosName) && (!found || entry < *found)) found = std::move(entry);
  return found;
}

bool isHostDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isHostFile(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isHostExecutable(const std::string& hostPath) {
  return isHostFile(hostPath) && access(hostPath.c_str(), X_OK) == 0;
}

std::vector<std::string> splitAny(const std::string& text, const std::string& separators) {
  std::vector<std::string> parts;
  std::string piece;
  for (char c : text) {
    if (separators.find(c) != std::string::npos) {
      if (!piece.empty()) parts.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) parts.push_back(piece);
  return parts;
}

std::string trimBlanks(const std::string& s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

}  // namespace dos::detail
