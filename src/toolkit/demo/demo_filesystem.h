#pragma once
// A small fixed disk for the demo's drive, directory and file lists: drive C: with a few folders,
// and drive A: that is never ready, to show how a failed drive change looks.
#include <map>
#include <string>
#include <vector>

#include "toolkit/filesystem.h"

namespace demo {

class DemoFileSystem : public tk::FileSystemView {
 public:
  DemoFileSystem();
  std::string drives() override { return "AC"; }
  char currentDrive() override { return 'C'; }
  std::string currentDirectory(char drive) override;
  std::string resolveDirectory(const std::string& dosPath) override;
  std::vector<std::string> subdirectories(const std::string& dosDirectory) override;
  std::vector<std::string> files(const std::string& dosDirectory, const std::string& pattern) override;

 private:
  struct Dir {
    std::map<std::string, Dir> dirs;  // by upper-case name; names stored upper case as DOS does
    std::vector<std::string> files;
  };
  const Dir& find(const std::string& absolute);
  Dir root_;
};

}  // namespace demo
