#pragma once
// One launcher per home drive. Two launchers on one drive would share plixa.bat: when one rewrites
// it, the other goes on at its own byte offset in the new contents and runs a fragment of a line.
// The lock is an advisory lock on plixa\plixa.lck, held for the whole launch cycle; the kernel
// drops it when the process ends in any way, so a crashed launcher never leaves the drive locked.
#include <string>

#include "dos/dos.h"

namespace launcher {

inline constexpr const char* kLockFileName = "plixa.lck";

class DriveLock {
 public:
  enum class State {
    Held,     // this process holds the drive
    Taken,    // another process holds it: holder() says which
    Failed,   // the lock could not be tried (error() says why); nothing is held
  };

  // Tries once, without waiting. Makes the plixa folder and the lock file when they are missing
  // (nothing else on the drive is touched); the holder writes its process id into the file.
  DriveLock(const dos::Machine& machine, char drive);
  ~DriveLock();
  DriveLock(const DriveLock&) = delete;
  DriveLock& operator=(const DriveLock&) = delete;

  State state() const { return state_; }
  long holder() const { return holder_; }  // for Taken: the other's process id, 0 when unknown
  const std::string& error() const { return error_; }  // for Failed: "Permission denied"

 private:
  int fd_ = -1;
  State state_ = State::Failed;
  long holder_ = 0;
  std::string error_;
};

}  // namespace launcher
