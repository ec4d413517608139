// The drive map: letters A..Z to host folders, and how it travels to child programs.
#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "dos/dos.h"
#include "dos/hostfs.h"

namespace dos {

namespace {

char driveIndex(char letter) {
  const char up = detail::upper(letter);
  if (up < 'A' || up > 'Z') throw DosError(ErrorCode::InvalidDrive);
  return up;
}

std::string tidyHostFolder(const std::string& folder) {
  std::string path = std::filesystem::absolute(folder).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void DriveMap::map(char letter, const std::string& hostFolder) {
  if (hostFolder.empty()) throw DosError(ErrorCode::InvalidDrive);
  roots_[driveIndex(letter)] = tidyHostFolder(hostFolder);
}

bool DriveMap::isMapped(char letter) const {
  const char up = detail::upper(letter);
  return roots_.count(up) != 0;
}

std::string DriveMap::hostRoot(char letter) const {
  auto it = roots_.find(detail::upper(letter));
  if (it == roots_.end()) throw DosError(ErrorCode::InvalidDrive);
  return it->second;
}

bool DriveMap::isReady(char letter) const { return isMapped(letter) && detail::isHostDirectory(hostRoot(letter)); }

std::string DriveMap::letters() const {
  std::string out;
  for (const auto& [letter, root] : roots_) out += letter;
  return out;
}

void DriveMap::setHome(char letter) { home_ = driveIndex(letter); }

std::string DriveMap::toEnvironment() const {
  std::string out;
  for (const auto& [letter, root] : roots_) {
    if (!out.empty()) out += ';';
    out += letter;
    out += '=';
    out += root;
  }
  return out;
}

DriveMap DriveMap::parse(const std::string& drives, const std::string& home) {
  DriveMap map;
  // Entries are split only at a ';' that starts "X=", so a folder may itself hold a ';'.
  std::size_t start = 0;
  while (start < drives.size()) {
    std::size_t end = start;
    for (;;) {
      end = drives.find(';', end);
      if (end == std::string::npos || (end + 2 < drives.size() && std::isalpha(static_cast<unsigned char>(drives[end + 1])) &&
                                       drives[end + 2] == '='))
        break;
      ++end;
    }
    const std::string entry = drives.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (entry.size() > 2 && entry[1] == '=') {
      try {
        map.map(entry[0], entry.substr(2));
      } catch (const DosError&) {
        // A damaged entry maps nothing; the others still count.
      }
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (!home.empty() && map.isMapped(home[0]))
    map.setHome(home[0]);
  else if (!map.roots_.empty() && !map.isMapped('C'))
    map.setHome(map.roots_.begin()->first);
  return map;
}

DriveMap DriveMap::fromEnvironment() {
  const char* drives = std::getenv(kDrivesVariable);
  if (drives && *drives) {
    const char* home = std::getenv(kHomeVariable);
    DriveMap map = parse(drives, home ? home : "");
    if (!map.letters().empty()) return map;
  }
  DriveMap map;
  map.map('C', defaultHomeFolder());
  map.setHome('C');
  return map;
}

std::string DriveMap::defaultHomeFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::string base;
  if (xdg && xdg[0] == '/') {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    std::string h = home && *home ? home : "";
    if (h.empty()) {
      if (const passwd* pw = getpwuid(getuid())) h = pw->pw_dir;
    }
    base = h + "/.local/share";
  }
  return tidyHostFolder(base + "/plixa/C");
}

}  // namespace dos
