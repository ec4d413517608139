#include "launcher/lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace launcher {

namespace {

// The process id the holder wrote, 0 when the file holds none yet, or still the id of an earlier
// holder that has ended.
long pidIn(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  long pid = 0;
  for (ssize_t i = 0; i < n && i < 12 && text[i] >= '0' && text[i] <= '9'; ++i) pid = pid * 10 + (text[i] - '0');
  if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)) return 0;
  return pid;
}

}  // namespace

DriveLock::DriveLock(const dos::Machine& machine, char drive) {
  const std::string letter(1, drive);
  std::string folder, file;
  try {
    folder = machine.hostPath(letter + ":\\plixa");
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) {
      error_ = std::strerror(errno);
      return;
    }
    file = machine.hostPath(letter + ":\\plixa\\" + kLockFileName);
  } catch (const dos::DosError& e) {
    error_ = e.what();
    return;
  }
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd_ < 0 && (errno == EACCES || errno == EROFS)) {
    // A lock file that may not be written still locks when read; one that cannot be made at all
    // is told by the reason it could not be made, not by its absence.
    const int cannotWrite = errno;
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd_ < 0) errno = cannotWrite;
  }
  if (fd_ < 0) {
    error_ = std::strerror(errno);
    return;
  }
  // flock, not fcntl: an fcntl lock would be dropped as soon as this process closed any other
  // descriptor of the file (a "type C:\plixa\plixa.lck" in the batch file, say).
  int rc;
  do rc = ::flock(fd_, LOCK_EX | LOCK_NB);
  while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    state_ = State::Held;
    // Written over the last holder's id, and cut to length only when that was longer: emptying
    // the file first gave its block back to the file system (a discard on some disks) at every
    // start, only to take a new one. A reader meanwhile sees this id at the start either way.
    const std::string pid = std::to_string(::getpid()) + "\n";
    char last[32];
    const ssize_t had = ::pread(fd_, last, sizeof last, 0);
    if (::pwrite(fd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size()) &&
        had > static_cast<ssize_t>(pid.size())) {
      const int cut = ::ftruncate(fd_, static_cast<off_t>(pid.size()));
      (void)cut;  // the id is for the other's message only; the lock holds without it
    }
    return;
  }
  if (errno != EWOULDBLOCK) {
    error_ = std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::Taken;
  // The holder writes its id right after it took the lock; give it a moment to get there.
  for (int i = 0; i < 20 && (holder_ = pidIn(fd_)) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  ::close(fd_);
  fd_ = -1;
}

DriveLock::~DriveLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace launcher
