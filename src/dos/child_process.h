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

// How a child starts: what the parent found out for it before the fork, so the child only acts.
struct ChildSetup {
  bool ownGroup = true;  // a process group of its own, whose id is the child's
  int terminal = -1;     // the controlling terminal, when the child's group is to be its foreground
  pid_t parent = 0;      // the process that waits for it
};

// The signals and the terminal around a child the interpreter waits for, as a job-control shell
// handles them. The child runs in a process group of its own (its id is the group's), which gets
// the terminal's foreground while it runs when this process held it. The keyboard's signals
// (interrupt, quit, Ctrl+Z) therefore reach that group only: while it runs they are ignored here.
// A process in the terminal's background (a job the user's shell put there) keeps its child in
// its own group instead: that shell stops and continues the job as one.
// A SIGTERM or SIGHUP that would end this process goes on to the child's whole group (with a
// SIGCONT, so a stopped program hears it); waitForChild then gives the group a short grace time,
// ends what is left of it with SIGKILL, and once the foreground is back here the signal does what
// it would have done (the caller's handler or the default). So no program, and no program it
// started in its group, outlives us in the terminal.
class ChildSignals {
 public:
  // From here SIGTERM and SIGHUP wait, blocked, until the child's id is known.
  ChildSignals();
  const ChildSetup& setup() const { return setup_; }
  // The child has been started (or, with 0, could not be): end signals may come in now.
  void waitingFor(pid_t child);
  // The terminal's foreground given back, everything as it was; a SIGTERM or SIGHUP passed on
  // meanwhile is raised here.
  ~ChildSignals();
  ChildSignals(const ChildSignals&) = delete;
  ChildSignals& operator=(const ChildSignals&) = delete;

 private:
  struct sigaction oldInt_ {}, oldQuit_ {}, oldTstp_ {}, oldChld_ {}, oldTerm_ {}, oldHup_ {};
  sigset_t oldMask_{};
  sigset_t endSignals_{};
  ChildSetup setup_;
};

// In the child, before its program starts, with every signal blocked: its process group and the
// terminal's foreground as the setup says; and an end of its own when the parent that waits for
// it dies (a launcher killed outright), checked again once asked for, as the parent may have died
// first. The end is a SIGHUP, as when a terminal hangs up, left pending until the child unblocks
// its signals. Only system calls: it runs in a vfork child too.
void enterChildSetup(const ChildSetup& setup);

// The signals a shell gives their default action in the programs it starts.
const sigset_t& childDefaultSignals();

// Waits for a started child and tells how it ended. A child that Ctrl+Z stopped is continued at
// once: DOS has no jobs to stop, and nobody here could start it again. After an end signal was
// passed on, the child's group gets kEndGraceMs to end, then SIGKILL.
inline constexpr int kEndGraceMs = 2000;
ChildStatus waitForChild(pid_t child);

}  // namespace dos::detail
