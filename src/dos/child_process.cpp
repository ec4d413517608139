#include "dos/child_process.h"

#include <sys/wait.h>

#include <cerrno>

namespace dos::detail {

namespace {

// The child being waited for, and the first SIGTERM or SIGHUP passed on to it.
volatile sig_atomic_t g_waitedChild = 0;
volatile sig_atomic_t g_passedOn = 0;

extern "C" void passOnToWaitedChild(int sig) {
  if (g_waitedChild > 0) ::kill(static_cast<pid_t>(g_waitedChild), sig);
  if (g_passedOn == 0) g_passedOn = sig;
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
  g_waitedChild = child;
  ::sigprocmask(SIG_SETMASK, &oldMask_, nullptr);
}

ChildSignals::~ChildSignals() {
  ::sigprocmask(SIG_BLOCK, &endSignals_, nullptr);
  g_waitedChild = 0;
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

ChildStatus waitForChild(pid_t child) {
  ChildStatus status;
  int wstatus = 0;
  for (;;) {
    if (::waitpid(child, &wstatus, WUNTRACED) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (!WIFSTOPPED(wstatus)) break;
    if (WSTOPSIG(wstatus) == SIGTSTP) {
      const pid_t group = ::getpgid(child);
      ::kill(group > 0 ? -group : child, SIGCONT);
    }
  }
  status.started = true;
  if (WIFEXITED(wstatus)) status.exitCode = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) status.signal = WTERMSIG(wstatus);
  return status;
}

}  // namespace dos::detail
