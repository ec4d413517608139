// The command interpreter over whole batch files, run as the launcher runs plixa.bat (a permanent
// interpreter that guards the menu program) and once more unguarded. Any file must end in a bounded time without a crash,
// a leak or undefined behaviour, with the machine still inside its drives.
//
// Two things are stubbed at the system's edge, so that the interpreter is driven through its
// public interface only:
// - child processes: fork and posix_spawn fail as on a system out of processes, so a line that
//   names a program gets its error instead of a program (C:\TOOL.EXE is there to be found);
// - time: the interpreter opens a batch file again for every line it reads and every line a goto
//   scans, so a budget of file opens under the scratch drives ends endless loops (goto, a batch
//   that calls itself): past it, every file there is missing, and the batch files end.
// If the interpreter ever stops opening its files through open, openat or fopen, the budget no
// longer binds and libFuzzer reports a looping input as a timeout.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdarg.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dos/console.h"
#include "dos/dos.h"
#include "dos/interpreter.h"
#include "fuzz_support.h"

namespace {

constexpr long kOpenBudget = 1000;

std::string g_budgetRoot;  // counting while set
long g_opens = 0;

// True when an open of this path may go ahead.
bool withinBudget(const char* path) {
  if (g_budgetRoot.empty() || path == nullptr || std::string(path).rfind(g_budgetRoot, 0) != 0) return true;
  return ++g_opens <= kOpenBudget;
}

mode_t modeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

template <typename Fn>
Fn realFunction(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (!withinBudget(path)) return errno = ENOENT, -1;
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (!withinBudget(path)) return errno = ENOENT, -1;
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int openat(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (!withinBudget(path)) return errno = ENOENT, -1;
  return static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
}

FILE* fopen(const char* path, const char* mode) {
  static const auto real = realFunction<FILE* (*)(const char*, const char*)>("fopen");
  if (!withinBudget(path)) return errno = ENOENT, nullptr;
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static const auto real = realFunction<FILE* (*)(const char*, const char*)>("fopen64");
  if (!withinBudget(path)) return errno = ENOENT, nullptr;
  return real(path, mode);
}

pid_t fork() noexcept {
  errno = EAGAIN;
  return -1;
}

int posix_spawn(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                char* const[]) {
  return EAGAIN;
}

int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*, char* const[],
                 char* const[]) {
  return EAGAIN;
}

int LLVMFuzzerInitialize(int*, char***) {
  // A batch file that makes files (redirection, copy) makes them small: past this a write fails.
  const rlimit size{16 << 20, 16 << 20};
  setrlimit(RLIMIT_FSIZE, &size);
  signal(SIGXFSZ, SIG_IGN);
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string root = fuzzsupport::freshFolder("drives");
  fs::create_directories(root + "/C/plixa");
  fs::create_directories(root + "/D/WORK");
  std::ofstream(root + "/C/plixa.bat", std::ios::binary) << fuzzsupport::bytesOf(data, size);
  std::ofstream(root + "/C/TOOL.EXE") << "#!/bin/sh\n";
  fs::permissions(root + "/C/TOOL.EXE", fs::perms::owner_all);

  dos::DriveMap drives;
  drives.map('C', root + "/C");
  drives.map('D', root + "/D");
  drives.map('N', root + "/missing");
  drives.setHome('C');
  dos::Machine machine(drives);
  std::ostringstream out;
  std::istringstream keys("y\r\nsome typed text\r\n");
  dos::StreamConsole console(out, keys);

  // Twice: as the launcher runs it, guarding the menu program (whose failure stops the batch), and
  // unguarded, so that the lines after the menu's run too.
  for (const bool guarded : {true, false}) {
    // Without a host search path no program outside the drives is looked for (or found).
    const char* hostPath = std::getenv("PATH");
    const std::string savedPath = hostPath ? hostPath : "";
    unsetenv("PATH");
    dos::Interpreter shell(machine, console);
    if (!savedPath.empty()) setenv("PATH", savedPath.c_str(), 1);
    if (guarded) shell.guardProgram("PLIXAOBJ.EXE");
    shell.setPermanent(true);

    g_opens = 0;
    g_budgetRoot = root + "/";
    shell.runBatch("C:\\plixa.bat");
    g_budgetRoot.clear();
  }

  const std::string current = machine.currentDirectory();
  fuzzsupport::check(current.size() >= 3 && current[1] == ':' && current[2] == '\\',
                     "the current directory is a drive's root or below it", current);
  try {
    const std::string host = machine.hostCurrentDirectory();
    const std::string driveRoot = drives.hostRoot(current[0]);
    fuzzsupport::check(host.c_str() == driveRoot || std::string(host.c_str()).rfind(driveRoot + "/", 0) == 0,
                       "the current directory lies on its drive's folder", host);
  } catch (const dos::DosError&) {
    // the folder was removed by the batch file
  }
  return 0;
}

}  // extern "C"
