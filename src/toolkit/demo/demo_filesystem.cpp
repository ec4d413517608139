#include "demo_filesystem.h"

#include <algorithm>
#include <cctype>

#include "dosname/pattern.h"
#include "toolkit/toolkit.h"

namespace demo {
namespace {

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

DemoFileSystem::DemoFileSystem() {
  root_.files = {"AUTOEXEC.BAT", "COMMAND.COM", "CONFIG.SYS", "PLIXA.BAT"};
  Dir& dos = root_.dirs["DOS"];
  dos.files = {"EDIT.COM", "FORMAT.COM", "MEM.EXE", "MODE.COM", "XCOPY.EXE"};
  Dir& games = root_.dirs["GAMES"];
  games.files = {"README.TXT"};
  games.dirs["SOKOBAN"].files = {"LEVELS.DAT", "SOKOBAN.EXE"};
  games.dirs["TETRIS"].files = {"TETRIS.EXE", "SCORES.DAT"};
  Dir& plixa = root_.dirs["PLIXA"];
  plixa.files = {"MENUCNFG.DAT", "MENUSTOR.DAT", "PGECNFG.DAT", "PLIXAHLP.TXT", "PLIXAOBJ.EXE"};
  Dir& work = root_.dirs["WORK"];
  for (int i = 1; i <= 14; ++i) work.files.push_back("LETTER" + std::to_string(i) + ".TXT");
}

std::string DemoFileSystem::currentDirectory(char drive) {
  if (std::toupper(static_cast<unsigned char>(drive)) == 'C') return "C:\\";
  throw tk::RuntimeError(tk::Error::DeviceUnavailable);
}

std::string DemoFileSystem::resolveDirectory(const std::string& dosPath) {
  std::string path = dosPath;
  char drive = 'C';
  if (path.size() >= 2 && path[1] == ':') {
    drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
    path = path.substr(2);
  }
  // A relative path starts from the drive's current directory (which fails on a drive not ready).
  std::string base = currentDirectory(drive);
  std::string full = (path.empty() || path[0] != '\\') ? base + "\\" + path : path;
  const Dir* dir = &root_;
  std::vector<const Dir*> trail;
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= full.size()) {
    std::size_t end = full.find('\\', start);
    if (end == std::string::npos) end = full.size();
    std::string name = upper(full.substr(start, end - start));
    start = end + 1;
    if (name.empty() || name == "." || (name.size() == 2 && name[1] == ':')) continue;
    if (name == "..") {
      if (!trail.empty()) {  // never above the root
        dir = trail.back();
        trail.pop_back();
        out.pop_back();
      }
      continue;
    }
    auto it = dir->dirs.find(name);
    if (it == dir->dirs.end()) throw tk::RuntimeError(tk::Error::PathNotFound);
    trail.push_back(dir);
    dir = &it->second;
    out.push_back(it->first);
  }
  std::string result = std::string(1, drive) + ":\\";
  for (std::size_t i = 0; i < out.size(); ++i) result += (i ? "\\" : "") + out[i];
  return result;
}

const DemoFileSystem::Dir& DemoFileSystem::find(const std::string& absolute) {
  std::string tidy = resolveDirectory(absolute);
  const Dir* dir = &root_;
  std::size_t start = 3;
  while (start < tidy.size()) {
    std::size_t end = tidy.find('\\', start);
    if (end == std::string::npos) end = tidy.size();
    dir = &dir->dirs.at(tidy.substr(start, end - start));
    start = end + 1;
  }
  return *dir;
}

std::vector<std::string> DemoFileSystem::subdirectories(const std::string& dosDirectory) {
  std::vector<std::string> names;
  for (const auto& [name, dir] : find(dosDirectory).dirs) names.push_back(name);
  return names;
}

std::vector<std::string> DemoFileSystem::files(const std::string& dosDirectory, const std::string& pattern) {
  std::vector<std::string> names;
  for (const std::string& f : find(dosDirectory).files)
    if (dosname::matches(f, pattern)) names.push_back(f);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace demo
