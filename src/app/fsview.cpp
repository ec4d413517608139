#include "app/fsview.h"

#include <sys/stat.h>
#include <unistd.h>

#include "dos/listing.h"
#include "toolkit/toolkit.h"

namespace app {

using dos::DosError;
using dos::Machine;

namespace {

[[noreturn]] void pathNotFound() { throw tk::RuntimeError(tk::Error::PathNotFound); }

// A drive's failure as the lists report it: a mapped folder that is missing is a disk that is not
// ready; a letter that is not mapped (or anything else) is a device that is unavailable.
[[noreturn]] void driveFailed(const DosError& e) {
  throw tk::RuntimeError(e.code() == dos::ErrorCode::DriveNotReady ? tk::Error::DiskNotReady
                                                                    : tk::Error::DeviceUnavailable);
}

bool isHostDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The host folder of an existing DOS directory, or the toolkit's error.
std::string hostFolder(const Machine& machine, const std::string& dosPath, std::string* absolute = nullptr) {
  std::string host;
  try {
    host = machine.hostPath(dosPath);
    if (absolute) *absolute = machine.absolute(dosPath);
  } catch (const DosError& e) {
    driveFailed(e);  // the path's drive is invalid or not ready
  }
  if (!isHostDirectory(host)) pathNotFound();
  // A folder the user may not list or enter cannot be opened either.
  if (::access(host.c_str(), R_OK | X_OK) != 0) throw tk::RuntimeError(tk::Error::PathFileAccessError);
  return host;
}

// Names and kinds only: the lists show no sizes, so an entry costs a stat only where the
// directory read does not say what it is.
std::vector<std::string> namesOf(const Machine& machine, const std::string& dosDirectory, const std::string& pattern,
                                 dos::Listed listed) {
  const std::string host = hostFolder(machine, dosDirectory);
  try {
    return dos::listHostNames(host, pattern, listed);
  } catch (const DosError&) {
    pathNotFound();
  }
}

}  // namespace

std::string DosFileSystemView::drives() { return machine_.drives().letters(); }

char DosFileSystemView::currentDrive() { return machine_.currentDrive(); }

std::string DosFileSystemView::currentDirectory(char drive) {
  try {
    return machine_.currentDirectory(drive);
  } catch (const DosError& e) {
    driveFailed(e);
  }
}

std::string DosFileSystemView::resolveDirectory(const std::string& dosPath) {
  std::string absolute;
  hostFolder(machine_, dosPath, &absolute);
  return absolute;
}

std::vector<std::string> DosFileSystemView::subdirectories(const std::string& dosDirectory) {
  return namesOf(machine_, dosDirectory, "", dos::Listed::Directories);
}

std::vector<std::string> DosFileSystemView::files(const std::string& dosDirectory, const std::string& pattern) {
  return namesOf(machine_, dosDirectory, pattern, dos::Listed::Files);
}

}  // namespace app
