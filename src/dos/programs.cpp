#include "dos/programs.h"

#include <signal.h>
#include <spawn.h>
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
      if (c.batch ? detail::isHostFile(path) : detail::isHostExecutable(path)) return ProgramMatch{path, c.batch};
      return std::nullopt;
    };
    if (listing.contains(c.name))
      if (auto m = tryName(c.name)) return m;
    if (hostName != c.name && listing.contains(hostName))
      if (auto m = tryName(hostName)) return m;
    for (std::uint32_t i : listing.withDosKey(c.dosKey)) {
      const std::string& n = listing.names[i];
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
      return findInFolder(machine.hostPath(dosPath), candidates);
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

ChildStatus runChild(const std::string& hostProgram, const std::vector<std::string>& arguments,
                     const std::string& hostWorkingFolder, const std::vector<std::string>& environment,
                     int inputFd, int outputFd) {
  ChildStatus status;
  const std::vector<std::string> command = detail::commandLine(hostProgram, arguments);
  const char* const sh = "/bin/sh";
  detail::CStringArray argv(command), envp(environment), shArgv(detail::commandLine(sh, command));

  detail::ChildSignals signals;
  // posix_spawn rather than fork: the child shares our memory until its exec (vfork), so starting
  // it costs no copy of this process's page tables, and a failed chdir or exec comes back as the
  // error number. The child gets the default action for the signals a shell resets, and no
  // signal blocked.
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  if (inputFd >= 0) ::posix_spawn_file_actions_adddup2(&actions, inputFd, STDIN_FILENO);
  if (outputFd >= 0) ::posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  ::posix_spawn_file_actions_addchdir_np(&actions, hostWorkingFolder.c_str());
  sigset_t none;
  sigemptyset(&none);
  ::posix_spawnattr_setsigdefault(&attributes, &detail::childDefaultSignals());
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = 0;
  int error = ::posix_spawn(&pid, hostProgram.c_str(), &actions, &attributes, argv.data(), envp.data());
  if (error == ENOEXEC) error = ::posix_spawn(&pid, sh, &actions, &attributes, shArgv.data(), envp.data());
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  signals.waitingFor(error == 0 ? pid : 0);
  if (error != 0) {
    status.error = std::strerror(error);
    return status;
  }
  return detail::waitForChild(pid);
}

}  // namespace dos
