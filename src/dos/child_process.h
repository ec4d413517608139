#pragma once
// What starting a child and waiting for it share, whether it is exec'd (runChild) or forked
// (runForked): its argument and environment arrays, the signals around it, and the wait.
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "dos/programs.h"

namespace dos::detail {

// Strings as the null-ended char* array that exec and main take; the strings stay owned here.
class CStringArray {
 public:
  explicit CStringArray(std::vector<std::string> strings);
  CStringArray(const CStringArray&) = delete;
  CStringArray& operator=(const CStringArray&) = delete;
  char** data() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// A command line as argv holds it: the program's path, then its arguments.
std::vector<std::string> commandLine(const std::string& program, const std::vector<std::string>& arguments);

// The signals around a child the interpreter waits for, as a shell handles them: the keyboard's
// interrupt, quit and suspend (Ctrl+Z) reach the child only; a SIGTERM or SIGHUP that would end this process goes on
// to the child first, so the child never outlives us in the terminal, and once the child has
// ended it does here what it would have done (the caller's handler or the default).

class ChildSignals {
 public:
  // From here SIGTERM and SIGHUP wait, blocked, until the child's id is known.
  ChildSignals();
  // The child has been started (or, with 0, could not be): end signals may come in now.
  void waitingFor(pid_t child);
  // Everything as it was; a SIGTERM or SIGHUP passed on meanwhile is raised here.
  ~ChildSignals();
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;

 private:
  struct sigaction oldInt_ {}, oldQuit_ {}, oldTstp_ {}, oldChld_ {}, oldTerm_ {}, oldHup_ {};
  sigset_t oldMask_{};
  sigset_t endSignals_{};
};

// The signals a shell gives their default action in the programs it starts.
const sigset_t& childDefaultSignals();

// Waits for a started child and tells how it ended. DOS has no job control: a child that Ctrl+Z
// (SIGTSTP) stops is continued at once, with the rest of its process group, so nothing is left
// stopped and nobody waits for it for ever.
ChildStatus waitForChild(pid_t child);

}  // namespace dos::detail
