#include "dos/programs.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/child_process.h"
#include "dos/hostfs.h"
#include "dos/names.h"

namespace dos {

namespace {

struct Candidate {
  std::string name;
  bool batch;
  std::string hostName = hostTextOf(name);         // its UTF-8 spelling
  std::string dosKey = detail::upperCase(name);  // what an entry's DOS name matches in any case
};

std::vector<Candidate> candidatesFor(const std::string& name) {
  const auto dot = name.rfind('.');
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : detail::upperCase(name.substr(dot + 1));
  if (dot == std::string::npos || dot == 0)
    return {{name, false}, {name + ".COM", false}, {name + ".EXE", false}, {name + ".BAT", true}};
  if (ext == "EXE" || ext == "COM") return {{name, false}, {name.substr(0, dot), false}};
  if (ext == "BAT") return {{name, true}};
  return {{name, false}};
}

std::optional<ProgramMatch> findIn(const std::string& folder, const detail::FolderListing& listing,
                                   const std::vector<Candidate>& candidates) {
  for (const Candidate& c : candidates) {
    // The exact spelling first, then its UTF-8 spelling, then any whose DOS name matches, in host
    // byte order.
    const std::string& hostName = c.hostName;
    auto tryName = [&](const std::string& n) -> std::optional<ProgramMatch> {
      const std::string path = (folder == "/" ? "" : folder) + "/" + n;
      struct stat st;
      if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
      if (!c.batch && ::access(path.c_str(), X_OK) != 0) return std::nullopt;
      return ProgramMatch{path, c.batch, st.st_dev, st.st_ino};
    };
    if (listing.contains(c.name))
      if (auto m = tryName(c.name)) return m;
    if (hostName != c.name && listing.contains(hostName))
      if (auto m = tryName(hostName)) return m;
    if (const auto i = listing.withDosKey(c.dosKey)) {
      const std::string& n = listing.names[*i];
      if (n != c.name && n != hostName)
        if (auto m = tryName(n)) return m;
    }
  }
  return std::nullopt;
}

// A folder of a DOS path or of the host search path: its listing is kept while the folder is
// unchanged, since every bare command word that is no built-in command goes through them.
std::optional<ProgramMatch> findInFolder(const std::string& folder, const std::vector<Candidate>& candidates) {
  const std::shared_ptr<const detail::FolderListing> listing = detail::folderListing(folder);
  if (!listing) return std::nullopt;
  return findIn(folder, *listing, candidates);
}

}  // namespace

std::optional<ProgramMatch> findProgram(const Machine& machine, const std::string& word, const std::string& dosSearchPath,
                                        const std::string& hostSearchPath) {
  std::string folderPart, name;
  const auto sep = word.find_last_of("\\/");
  if (sep != std::string::npos) {
    folderPart = word.substr(0, sep + 1);
    name = word.substr(sep + 1);
  } else if (word.size() >= 2 && word[1] == ':') {
    folderPart = word.substr(0, 2);
    name = word.substr(2);
  } else {
    name = word;
  }
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  const std::vector<Candidate> candidates = candidatesFor(name);

  auto dosFolder = [&](const std::string& dosPath) -> std::optional<ProgramMatch> {
    try {
      const auto [folder, listing] = machine.hostFolderListing(dosPath);
      if (!listing) return std::nullopt;
      return findIn(folder, *listing, candidates);
    } catch (const DosError&) {
      return std::nullopt;  // a folder on a drive that is invalid or not ready holds nothing
    }
  };

  if (!folderPart.empty()) return dosFolder(folderPart);
  if (auto m = dosFolder(machine.currentDirectory())) return m;
  for (const std::string& folder : detail::splitAny(dosSearchPath, ";"))
    if (auto m = dosFolder(detail::trimBlanks(folder))) return m;
  for (const std::string& folder : detail::splitAny(hostSearchPath, ":"))
    if (auto m = findInFolder(folder, candidates)) return m;
  return std::nullopt;
}

std::vector<std::string> splitArguments(const std::string& tail) {
  std::vector<std::string> args;
  std::string current;
  bool inWord = false, quoted = false;
  for (char c : tail) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) args.push_back(current);
      current.clear();
      inWord = false;
    } else {
      current += c;
      inWord = true;
    }
  }
  if (inWord) args.push_back(current);
  return args;
}

namespace {

// The child side of runChild, between vfork and exec: it shares this process's memory, so it
// touches nothing but its own stack and `startError`, and calls only system calls. Every signal
// is blocked on entry; those with a handler of ours, and those a shell resets, get the default
// action before any can come in.
[[noreturn]] void execChild(const char* program, char** argv, char** envp, char** shArgv, const char* folder,
                            int inputFd, int outputFd, const sigset_t* defaults, const detail::ChildSetup* setup,
                            volatile int* startError) {
  struct sigaction deflt {}, now {};
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (::sigaction(sig, nullptr, &now) != 0) continue;
    const bool handled = now.sa_handler != SIG_DFL && now.sa_handler != SIG_IGN;
    if (handled || sigismember(defaults, sig) == 1) ::sigaction(sig, &deflt, nullptr);
  }
  detail::enterChildSetup(*setup);
  if ((inputFd >= 0 && ::dup2(inputFd, STDIN_FILENO) < 0) || (outputFd >= 0 && ::dup2(outputFd, STDOUT_FILENO) < 0) ||
      ::chdir(folder) != 0) {
    *startError = errno;
    ::_exit(127);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::execve(program, argv, envp);
  if (errno == ENOEXEC) ::execve(shArgv[0], shArgv, envp);
  *startError = errno;
  ::_exit(127);
}

}  // namespace

ChildStatus runChild(const std::string& hostProgram, const std::vector<std::string>& arguments,
                     const std::string& hostWorkingFolder, const std::vector<std::string>& environment,
                     int inputFd, int outputFd) {
  ChildStatus status;
  const std::vector<std::string> command = detail::commandLine(hostProgram, arguments);
  detail::CStringArray argv(command), envp(environment), shArgv(detail::commandLine("/bin/sh", command));

  detail::ChildSignals signals;
  // vfork rather than fork: the child shares our memory until its exec, so starting it costs no
  // copy of this process's page tables, and a failed chdir or exec comes back as the error number.
  // Not posix_spawn: the child must also ask to end with us (enterChildSetup), which it cannot.
  sigset_t all, old;
  sigfillset(&all);
  ::sigprocmask(SIG_BLOCK, &all, &old);
  volatile int startError = 0;
  const sigset_t defaults = detail::childDefaultSignals();  // made here: the child must not build it
  const pid_t pid = ::vfork();
  if (pid == 0)
    execChild(hostProgram.c_str(), argv.data(), envp.data(), shArgv.data(), hostWorkingFolder.c_str(), inputFd,
              outputFd, &defaults, &signals.setup(), &startError);
  const int error = pid < 0 ? errno : startError;
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
  if (pid > 0 && error != 0) {
    int ignored = 0;
    while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
    }
  }
  signals.waitingFor(error == 0 ? pid : 0);
  if (error != 0) {
    status.error = std::strerror(error);
    return status;
  }
  return detail::waitForChild(pid);
}

}  // namespace dos
