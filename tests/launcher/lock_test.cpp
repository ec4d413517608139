// The drive lock: taken once per drive, and a lock that cannot be taken says why.
#include "launcher/lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "dos/scratch.h"

using dostest::Scratch;

namespace {

TEST(DriveLockTest, ASecondLockOnTheDriveIsTakenAndAFolderThatCannotHoldTheFileSaysWhy) {
  Scratch s;
  s.mkdir("C/plixa");
  const dos::Machine machine = dostest::machineOver(s);
  {
    const launcher::DriveLock first(machine, 'C');
    ASSERT_EQ(first.state(), launcher::DriveLock::State::Held) << first.error();
    const launcher::DriveLock second(machine, 'C');
    EXPECT_EQ(second.state(), launcher::DriveLock::State::Taken);
  }
  ASSERT_EQ(::unlink(s.at("C/plixa/plixa.lck").c_str()), 0);
  // A plixa folder that may not be written: the lock file cannot be made, and that is the reason.
  ::chmod(s.at("C/plixa").c_str(), 0555);
  const std::optional<std::string> said = dostest::inUnprivilegedChild(s, [&] {
    const launcher::DriveLock lock(machine, 'C');
    return std::to_string(static_cast<int>(lock.state())) + " " + lock.error();
  });
  ::chmod(s.at("C/plixa").c_str(), 0755);
  EXPECT_EQ(said, std::to_string(static_cast<int>(launcher::DriveLock::State::Failed)) + " Permission denied");
}

}  // namespace
