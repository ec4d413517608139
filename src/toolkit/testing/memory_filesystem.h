#pragma once
// A small in-memory FileSystemView for tests of the drive, directory and file lists: drives,
// directories and files held as DOS paths, names matched in any letter case.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dosname/pattern.h"
#include "toolkit/filesystem.h"
#include "toolkit/toolkit.h"

namespace tk {

class MemoryFileSystem : public FileSystemView {
 public:
  // A drive; one that is not ready (no disk) is listed but fails every access.
  void addDrive(char letter, bool ready = true) {
    Drive& d = drives_[up(letter)];
    d.ready = ready;
    if (current_ == 0) current_ = up(letter);
  }
  void setReady(char letter, bool ready) { drives_[up(letter)].ready = ready; }
  // "C:\PLIXA\SUB": the drive and every parent are created as needed.
  void addDirectory(const std::string& path) {
    Drive& d = drives_[up(path.at(0))];
    if (current_ == 0) current_ = up(path.at(0));
    std::string acc;
    for (const auto& part : split(path.substr(2))) {
      std::string existing = findChild(d, acc, part);
      std::string name = existing.empty() ? part : existing;
      d.dirs[key(acc)].insert(name);
      acc += "\\" + name;
    }
  }
  // "C:\PLIXA\MENU.EXE"; hidden files exist but are never listed.
  void addFile(const std::string& path, bool hidden = false) {
    auto slash = path.rfind('\\');
    std::string dir = path.substr(0, slash);
    if (dir.size() > 2) addDirectory(dir);
    Drive& d = drives_[up(path.at(0))];
    std::string rel = canonical(d, dir.size() > 2 ? dir.substr(2) : "");
    d.files[key(rel)][path.substr(slash + 1)] = hidden;
  }
  void setCurrentDrive(char letter) { current_ = up(letter); }
  void setCurrentDirectory(const std::string& path) {
    Drive& d = drives_[up(path.at(0))];
    d.current = canonical(d, path.size() > 2 ? path.substr(2) : "");
  }

  std::string drives() override {
    std::string s;
    for (const auto& [letter, d] : drives_) s += letter;
    return s;
  }
  char currentDrive() override { return current_; }
  std::string currentDirectory(char drive) override {
    const Drive& d = ready(drive);
    return std::string(1, up(drive)) + ":\\" + strip(d.current);
  }
  std::string resolveDirectory(const std::string& dosPath) override {
    char letter = current_;
    std::string rest = dosPath;
    if (rest.size() >= 2 && rest[1] == ':') {
      letter = up(rest[0]);
      rest = rest.substr(2);
    }
    const Drive& d = ready(letter);
    std::vector<std::string> parts;
    if (rest.empty() || rest[0] != '\\') parts = split(d.current);
    for (const auto& p : split(rest)) {
      if (p == ".") continue;
      if (p == "..") {
        if (!parts.empty()) parts.pop_back();
        continue;
      }
      std::string acc = join(parts);
      std::string found = findChild(d, acc, p);
      if (found.empty()) throw RuntimeError(Error::PathNotFound);
      parts.push_back(found);
    }
    return std::string(1, letter) + ":\\" + strip(join(parts));
  }
  std::vector<std::string> subdirectories(const std::string& dosDirectory) override {
    const Drive& d = ready(dosDirectory.at(0));
    auto it = d.dirs.find(key(canonical(d, dosDirectory.substr(2))));
    std::vector<std::string> out;
    if (it != d.dirs.end()) out.assign(it->second.begin(), it->second.end());
    sortNames(out);
    return out;
  }
  std::vector<std::string> files(const std::string& dosDirectory, const std::string& pattern) override {
    const Drive& d = ready(dosDirectory.at(0));
    auto it = d.files.find(key(canonical(d, dosDirectory.substr(2))));
    std::vector<std::string> out;
    if (it == d.files.end()) return out;
    for (const auto& [name, hidden] : it->second)
      if (!hidden && dosname::matches(name, pattern)) out.push_back(name);
    sortNames(out);
    return out;
  }

 private:
  struct Drive {
    bool ready = true;
    std::string current;                                     // "\PLIXA" style, "" = root
    std::map<std::string, std::set<std::string>> dirs;       // lower-case dir -> child names
    std::map<std::string, std::map<std::string, bool>> files;  // lower-case dir -> name -> hidden
  };

  static char up(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }
  static std::string lowerOf(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  }
  static std::string key(const std::string& rel) { return lowerOf(rel); }
  static std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : path) {
      if (c == '\\') {
        if (!cur.empty()) out.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
  }
  static std::string join(const std::vector<std::string>& parts) {
    std::string s;
    for (const auto& p : parts) s += "\\" + p;
    return s;
  }
  static std::string strip(const std::string& rel) { return rel.empty() ? rel : rel.substr(1); }
  static void sortNames(std::vector<std::string>& v) {
    std::sort(v.begin(), v.end(), [](const std::string& a, const std::string& b) { return lowerOf(a) < lowerOf(b); });
  }
  // The child of a directory spelt as it exists, or "" when there is none.
  static std::string findChild(const Drive& d, const std::string& parent, const std::string& name) {
    auto it = d.dirs.find(key(parent));
    if (it == d.dirs.end()) return "";
    for (const auto& c : it->second)
      if (lowerOf(c) == lowerOf(name)) return c;
    return "";
  }
  static std::string canonical(const Drive& d, const std::string& rel) {
    std::string acc;
    for (const auto& p : split(rel)) {
      std::string found = findChild(d, acc, p);
      acc += "\\" + (found.empty() ? p : found);
    }
    return acc;
  }
  const Drive& ready(char letter) const {
    auto it = drives_.find(up(letter));
    if (it == drives_.end()) throw RuntimeError(Error::DeviceUnavailable);
    if (!it->second.ready) throw RuntimeError(Error::DiskNotReady);
    return it->second;
  }

  std::map<char, Drive> drives_;
  char current_ = 0;
};

}  // namespace tk
