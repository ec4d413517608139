#pragma once
// What the interpreter's fuzz targets stub at the system's edge, so that the interpreter is driven
// through its public interface only:
// - child processes: fork, vfork and posix_spawn fail as on a system out of processes, so a line
//   that names a program gets its error instead of a program;
// - time: a budget of file opens under the scratch drives ends endless loops (goto, a batch that
//   calls itself): past it, every file there is missing, and the batch files end. The interpreter
//   keeps a batch file's text between lines and opens it again when 50 ms have passed, so the
//   clock here runs 100 ms ahead at every reading: each line opens the file again;
// - where it writes: while a run is watched, a file opened for writing outside the scratch folder
//   (a redirection that left its drive) stops the run as a property that does not hold.
// If the interpreter ever stops opening its files through open, openat or fopen, or stops asking
// clock_gettime, the budget no longer binds and libFuzzer reports a looping input as a timeout.
#include <stdlib.h>

#include <cstdlib>
#include <string>

#include "dos/dos.h"

namespace fuzzstubs {

// From here until endRun, opens under `root` count against the budget, and writes must stay
// below `root` (or go to /dev/null).
void watchRun(const std::string& root);
void endRun();

// The drives both interpreter targets run on: C: and D: under `root` (C: the home drive), and N:
// mapped to a folder that is not there, a drive that is not ready.
dos::DriveMap scratchDrives(const std::string& root);

// The machine's current directory is a drive's root or below it, on that drive's folder.
void checkOnItsDrives(const dos::Machine& machine);

// An interpreter as the launcher makes one: without a host search path, so no program outside the
// drives is looked for (or found).
template <typename Make>
auto withoutHostPath(Make make) {
  const char* hostPath = std::getenv("PATH");
  const std::string saved = hostPath ? hostPath : "";
  unsetenv("PATH");
  auto made = make();
  if (!saved.empty()) setenv("PATH", saved.c_str(), 1);
  return made;
}

}  // namespace fuzzstubs
