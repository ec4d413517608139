#include "dos/child_process.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace dos::detail {

namespace {

// The child being waited for (its id is its process group's), and the first SIGTERM or SIGHUP
// passed on to it.
volatile sig_atomic_t g_waitedChild = 0;
volatile sig_atomic_t g_passedOn = 0;

// The child's group, or the child alone when it has none of its own.
void signalGroup(pid_t child, int sig) {
  if (::kill(-child, sig) != 0) ::kill(child, sig);
}

extern "C" void passOnToWaitedChild(int sig) {
  const int saved = errno;
  const pid_t child = static_cast<pid_t>(g_waitedChild);
  if (child > 0) {
    signalGroup(child, sig);
    signalGroup(child, SIGCONT);
  }
  if (g_passedOn == 0) g_passedOn = sig;
  errno = saved;
}

// Makes `group` the foreground of a terminal. From a process that is not (or no longer) in the
// foreground this would stop it with SIGTTOU, which is held back meanwhile.
void giveForeground(int terminal, pid_t group) {
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &ttou, &old);
  ::tcsetpgrp(terminal, group);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

long nowMs() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// After an end signal went to the child's group: waits until the child has ended and nothing is
// left in its group, or until the grace time is over, then ends what is left. `ended` tells
// whether the child has been reaped already, with its status in `wstatus`.
void endGroup(pid_t child, bool ended, int& wstatus) {
  const long deadline = nowMs() + kEndGraceMs;
  for (;;) {
    if (!ended) {
      const pid_t r = ::waitpid(child, &wstatus, WNOHANG);
      ended = r == child || (r < 0 && errno == ECHILD);
    }
    if (ended && ::kill(-child, 0) != 0) return;
    if (nowMs() >= deadline) break;
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  signalGroup(child, SIGKILL);
  if (!ended) {
    while (::waitpid(child, &wstatus, 0) < 0 && errno == EINTR) {
    }
  }
}

}  // namespace

CStringArray::CStringArray(std::vector<std::string> strings) : strings_(std::move(strings)) {
  pointers_.reserve(strings_.size() + 1);
  for (std::string& s : strings_) pointers_.push_back(s.data());
  pointers_.push_back(nullptr);
}

std::vector<std::string> commandLine(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<std::string> line{program};
  line.insert(line.end(), arguments.begin(), arguments.end());
  return line;
}

ChildSignals::ChildSignals() {
  // SIGCHLD inherited as ignored would reap the child unseen and lose its exit status.
  struct sigaction ignore {}, deflt {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  // The controlling terminal, whichever standard streams lead there: without one the child's own
  // group costs nothing; in its foreground the child takes it over; in its background the child
  // stays in the job the user's shell knows.
  setup_.parent = ::getpid();
  const int tty = ::open("/dev/tty", O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (tty >= 0 && ::tcgetpgrp(tty) == ::getpgrp()) {
    setup_.terminal = tty;
  } else if (tty >= 0) {
    setup_.ownGroup = false;
    ::close(tty);
  }
  ::sigaction(SIGINT, &ignore, &oldInt_);
  ::sigaction(SIGQUIT, &ignore, &oldQuit_);
  ::sigaction(SIGTSTP, &ignore, &oldTstp_);
  ::sigaction(SIGCHLD, &deflt, &oldChld_);

  struct sigaction passOn {};
  passOn.sa_handler = passOnToWaitedChild;
  sigemptyset(&passOn.sa_mask);
  sigemptyset(&endSignals_);
  sigaddset(&endSignals_, SIGTERM);
  sigaddset(&endSignals_, SIGHUP);
  ::sigprocmask(SIG_BLOCK, &endSignals_, &oldMask_);
  ::sigaction(SIGTERM, nullptr, &oldTerm_);
  ::sigaction(SIGHUP, nullptr, &oldHup_);
  if (oldTerm_.sa_handler != SIG_IGN) ::sigaction(SIGTERM, &passOn, nullptr);
  if (oldHup_.sa_handler != SIG_IGN) ::sigaction(SIGHUP, &passOn, nullptr);
  g_passedOn = 0;
}

void ChildSignals::waitingFor(pid_t child) {
  // Also here, as a shell does: whichever of the two runs first, the group exists before either
  // goes on (this one fails harmlessly once the child has exec'd).
  if (child > 0 && setup_.ownGroup) ::setpgid(child, child);
  g_waitedChild = child;
  ::sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
}

ChildSignals::~ChildSignals() {
  ::sigprocmask(SIG_BLOCK, &endSignals_, nullptr);
  g_waitedChild = 0;
  if (setup_.terminal >= 0) {
    giveForeground(setup_.terminal, ::getpgrp());
    ::close(setup_.terminal);
  }
  ::sigaction(SIGTERM, &oldTerm_, nullptr);
  ::sigaction(SIGHUP, &oldHup_, nullptr);
  const int passedOn = g_passedOn;
  ::sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
  ::sigaction(SIGINT, &oldInt_, nullptr);
  ::sigaction(SIGQUIT, &oldQuit_, nullptr);
  ::sigaction(SIGTSTP, &oldTstp_, nullptr);
  ::sigaction(SIGCHLD, &oldChld_, nullptr);
  if (passedOn != 0) ::raise(passedOn);
}

const sigset_t& childDefaultSignals() {
  static const sigset_t defaults = [] {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) sigaddset(&set, sig);
    return set;
  }();
  return defaults;
}

void enterChildSetup(const ChildSetup& setup) {
  if (setup.ownGroup) ::setpgid(0, 0);
  if (setup.terminal >= 0) giveForeground(setup.terminal, ::getpid());
  ::prctl(PR_SET_PDEATHSIG, SIGHUP);
  // kill, not raise: in a vfork child raise would name the parent's thread.
  if (::getppid() != setup.parent) ::kill(::getpid(), SIGHUP);
}

ChildStatus waitForChild(pid_t child) {
  ChildStatus status;
  int wstatus = 0;
  bool ended = false;
  while (!ended && g_passedOn == 0) {
    const pid_t r = ::waitpid(child, &wstatus, WUNTRACED);
    if (r == child && WIFSTOPPED(wstatus)) {
      if (WSTOPSIG(wstatus) == SIGTSTP) signalGroup(child, SIGCONT);
      continue;
    }
    ended = r == child || (r < 0 && errno != EINTR);
  }
  if (g_passedOn != 0) endGroup(child, ended, wstatus);
  status.started = true;
  if (WIFEXITED(wstatus)) status.exitCode = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) status.signal = WTERMSIG(wstatus);
  return status;
}

}  // namespace dos::detail
