#pragma once
// A program whose code this executable holds itself, run in a forked child as if it had been
// exec'd: no second exec, no second start of the C library, no dynamic loading.
#include <string>
#include <vector>

#include "dos/programs.h"

namespace dos {

// The entry of such a program: main's arguments, main's result.
using OwnProgram = int (*)(int argc, char** argv);

// Runs `entry` in a forked child as runChild runs a host program, and waits for it. The child
// starts as an exec'd program would: argv[0] is `hostProgram`, then `arguments`; exactly
// `environment`; `hostWorkingFolder` as its working folder; inputFd and outputFd in place of
// standard input and output; the signals a shell resets at their defaults and none blocked; the
// descriptors marked close-on-exec closed; its name (as ps shows it) the file name of
// `hostProgram`. Its exit ends with `entry`'s result through exit(), which flushes its output.
// Output buffered here before the fork is written first, and once.
ChildStatus runForked(OwnProgram entry, const std::string& hostProgram, const std::vector<std::string>& arguments,
                      const std::string& hostWorkingFolder, const std::vector<std::string>& environment,
                      int inputFd = -1, int outputFd = -1);

// Whether a file of this identity (device and inode, links followed) is the running executable,
// whose own identity is read once.
bool isRunningExecutable(dev_t device, ino_t inode);

}  // namespace dos
