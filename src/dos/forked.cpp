#include "dos/forked.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dos/child_process.h"

extern char** environ;

namespace dos {

namespace {

// What an exec would have closed.
void closeCloseOnExecDescriptors() {
  DIR* fds = ::opendir("/proc/self/fd");
  if (fds == nullptr) return;
  const int own = ::dirfd(fds);
  std::vector<int> closing;
  while (const dirent* entry = ::readdir(fds)) {
    char* end = nullptr;
    const long fd = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || fd <= STDERR_FILENO || fd == own) continue;
    const int flags = ::fcntl(static_cast<int>(fd), F_GETFD);
    if (flags >= 0 && (flags & FD_CLOEXEC)) closing.push_back(static_cast<int>(fd));
  }
  ::closedir(fds);
  for (int fd : closing) ::close(fd);
}

// An exception the entry lets out ends the child as it would end an exec'd program (terminate),
// never unwinding into the copy of this process's callers, which would go on running the batch file.
[[noreturn]] void runEntry(OwnProgram entry, int argc, char** argv) noexcept { std::exit(entry(argc, argv)); }

[[noreturn]] void runInChild(OwnProgram entry, int folder, int inputFd, int outputFd, char** argv, char** envp,
                             const char* name, const detail::ChildSetup& setup) {
  struct sigaction deflt {};
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig)
    if (sigismember(&detail::childDefaultSignals(), sig) == 1) ::sigaction(sig, &deflt, nullptr);
  // The menu program ends with a launcher that is killed outright: left running, it would go on
  // drawing over the user's shell and write plixa.bat under a second launcher's feet.
  detail::enterChildSetup(setup);
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  if (inputFd >= 0 && ::dup2(inputFd, STDIN_FILENO) < 0) std::_Exit(127);
  if (outputFd >= 0 && ::dup2(outputFd, STDOUT_FILENO) < 0) std::_Exit(127);
  if (::fchdir(folder) != 0) std::_Exit(127);
  closeCloseOnExecDescriptors();
  environ = envp;
  ::prctl(PR_SET_NAME, name, 0, 0, 0);
  int argc = 0;
  while (argv[argc] != nullptr) ++argc;
  runEntry(entry, argc, argv);
}

}  // namespace

ChildStatus runForked(OwnProgram entry, const std::string& hostProgram, const std::vector<std::string>& arguments,
                      const std::string& hostWorkingFolder, const std::vector<std::string>& environment, int inputFd,
                      int outputFd) {
  ChildStatus status;
  // Everything the child needs is made before the fork: after it, only the child's own code runs.
  detail::CStringArray argv(detail::commandLine(hostProgram, arguments)), envp(environment);
  const std::string name = hostProgram.substr(hostProgram.find_last_of('/') + 1);
  // Opened here, so that a folder the child could not enter is told as a program not started.
  const int folder = ::open(hostWorkingFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    status.error = std::strerror(errno);
    return status;
  }

  detail::ChildSignals signals;
  // Output still buffered here would otherwise be written again by the child's exit.
  std::fflush(nullptr);
  // Every signal held back in the child until it has set itself up (runInChild clears the mask).
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  const pid_t pid = ::fork();
  if (pid == 0) runInChild(entry, folder, inputFd, outputFd, argv.data(), envp.data(), name.c_str(), signals.setup());
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  const int error = errno;
  ::close(folder);
  signals.waitingFor(pid > 0 ? pid : 0);
  if (pid < 0) {
    status.error = std::strerror(error);
    return status;
  }
  return detail::waitForChild(pid);
}

bool isRunningExecutable(dev_t device, ino_t inode) {
  // The running image stays the file it was started from, whatever is renamed over its name.
  static const struct stat self = [] {
    struct stat st {};
    if (::stat("/proc/self/exe", &st) != 0) st.st_ino = 0;
    return st;
  }();
  return self.st_ino != 0 && self.st_dev == device && self.st_ino == inode;
}


}  // namespace dos
