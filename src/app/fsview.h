#pragma once
// The toolkit's drive, directory and file lists, seen through a DOS machine: the one place where
// the two layers meet, so that neither knows the other.
#include "dos/dos.h"
#include "toolkit/filesystem.h"

namespace app {

class DosFileSystemView : public tk::FileSystemView {
 public:
  explicit DosFileSystemView(const dos::Machine& machine) : machine_(machine) {}

  std::string drives() override;
  char currentDrive() override;
  std::string currentDirectory(char drive) override;
  std::string resolveDirectory(const std::string& dosPath) override;
  std::vector<std::string> subdirectories(const std::string& dosDirectory) override;
  std::vector<std::string> files(const std::string& dosDirectory, const std::string& pattern) override;

 private:
  const dos::Machine& machine_;
};

}  // namespace app
