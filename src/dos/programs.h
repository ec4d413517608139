#pragma once
// External programs: finding the file a command word names, splitting a command tail into
// arguments, and running a host program as a child process in the terminal.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "dos/dos.h"

namespace dos {

struct ProgramMatch {
  std::string hostPath;
  bool batch = false;  // a .BAT file, run by the interpreter rather than the host
  dev_t device = 0;    // the file's identity as the search found it (links followed)
  ino_t inode = 0;
};

// The program a command word names. A word with a drive or folder is looked for there only;
// a bare word in the current directory, then each folder of the DOS search path (';'-separated
// DOS paths), then each folder of the host search path (':'-separated host folders). In each
// folder names match in any case; a word without an extension also tries .COM, .EXE and .BAT
// after the bare name, and a word ending .EXE or .COM also matches a host executable of the bare
// name (a DOS name for a host program).
std::optional<ProgramMatch> findProgram(const Machine& machine, const std::string& word, const std::string& dosSearchPath,
                                        const std::string& hostSearchPath);

// A command tail split at spaces and tabs; double quotes group words and are removed.
std::vector<std::string> splitArguments(const std::string& tail);

struct ChildStatus {
  bool started = false;
  int exitCode = 0;   // when it exited
  int signal = 0;     // when a signal ended it
  std::string error;  // why it could not be started
  int errorLevel() const { return signal ? 128 + signal : exitCode; }
};

// Runs a host program with the terminal (standard input, output and error) of this process, in
// the given working folder with exactly the given environment ("NAME=value"), and waits for it.
// A descriptor given as inputFd or outputFd takes the place of standard input or output (a
// redirection or a pipe). No shell takes part: the arguments reach the program as they are. A
// script without a "#!" line runs under /bin/sh, as execvp would.
// A SIGTERM or SIGHUP that arrives meanwhile is passed on to the child and, once it has ended,
// delivered to this process as it would have been.
ChildStatus runChild(const std::string& hostProgram, const std::vector<std::string>& arguments,
                     const std::string& hostWorkingFolder, const std::vector<std::string>& environment,
                     int inputFd = -1, int outputFd = -1);

}  // namespace dos
