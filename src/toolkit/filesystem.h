#pragma once
// What the drive, directory and file lists need to know of the disks. The DOS layer implements
// it over the drive map; tests use MemoryFileSystem (testing/memory_filesystem.h).
#include <string>
#include <vector>

namespace tk {

class FileSystemView {
 public:
  virtual ~FileSystemView() = default;
  // Drive letters that are mapped, upper case, in order ("ACD").
  virtual std::string drives() = 0;
  // The current drive letter, upper case.
  virtual char currentDrive() = 0;
  // The current directory of a drive, as "C:\PLIXA" or "C:\". Throws RuntimeError when the drive
  // is not ready or not valid.
  virtual std::string currentDirectory(char drive) = 0;
  // A DOS path made absolute and tidy ("c:plixa\.." -> "C:\"), names spelt as they exist.
  // Throws RuntimeError ("Path not found", "Device unavailable", ...) when it does not exist.
  virtual std::string resolveDirectory(const std::string& dosPath) = 0;
  // Names of the subdirectories of an absolute directory, sorted, without "." and "..".
  virtual std::vector<std::string> subdirectories(const std::string& dosDirectory) = 0;
  // Names of the files matching a DOS pattern ("*.exe", any case), with only the archive, normal
  // and read-only attributes (no hidden files), sorted.
  virtual std::vector<std::string> files(const std::string& dosDirectory, const std::string& pattern) = 0;
};

}  // namespace tk
