#include "interpreter_stubs.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdarg.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "fuzz_support.h"

namespace {

constexpr long kOpenBudget = 1000;

std::string g_root;  // watching while set
long g_opens = 0;
long g_clockSkew = 0;  // nanoseconds the clock has run ahead during the run

bool below(const char* path, const std::string& folder) { return std::strncmp(path, folder.data(), folder.size()) == 0; }

// True when an open of this path may go ahead.
bool allowed(const char* path, bool writing) {
  if (g_root.empty() || path == nullptr) return true;
  if (writing && std::strcmp(path, "/dev/null") != 0)
    fuzzsupport::check(below(path, g_root), "the interpreter writes inside its drives", path);
  if (!below(path, g_root)) return true;
  return ++g_opens <= kOpenBudget;
}

bool writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0; }
bool writes(const char* mode) { return mode != nullptr && std::strpbrk(mode, "wa+") != nullptr; }

mode_t modeArgument(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

template <typename Fn>
Fn realFunction(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

}  // namespace

namespace fuzzstubs {

void watchRun(const std::string& root) {
  g_opens = 0;
  g_clockSkew = 0;
  g_root = root + "/";
}

void endRun() { g_root.clear(); }

dos::DriveMap scratchDrives(const std::string& root) {
  dos::DriveMap drives;
  drives.map('C', root + "/C");
  drives.map('D', root + "/D");
  drives.map('N', root + "/missing");
  drives.setHome('C');
  return drives;
}

void checkOnItsDrives(const dos::Machine& machine) {
  const std::string current = machine.currentDirectory();
  fuzzsupport::check(current.size() >= 3 && current[1] == ':' && current[2] == '\\',
                     "the current directory is a drive's root or below it", current);
  try {
    const std::string host = machine.hostCurrentDirectory();
    const std::string driveRoot = machine.drives().hostRoot(current[0]);
    fuzzsupport::check(host.c_str() == driveRoot || std::string(host.c_str()).rfind(driveRoot + "/", 0) == 0,
                       "the current directory lies on its drive's folder", host);
  } catch (const dos::DosError&) {
    // the folder was removed by the commands run
  }
}

}  // namespace fuzzstubs

extern "C" {

// While a run is watched the monotonic clock runs 100 ms ahead at every reading, so the batch
// text the interpreter keeps between lines (checked again after 50 ms) is checked, with an open,
// at every line, and the open budget binds. The wall clock stays true: libFuzzer times each input
// by it (a skewed one turns a quick input into a timeout), and folder stamps are compared with it.
int clock_gettime(clockid_t clock, struct timespec* ts) {
  const int result = static_cast<int>(syscall(SYS_clock_gettime, clock, ts));
  const bool monotonic = clock == CLOCK_MONOTONIC || clock == CLOCK_MONOTONIC_COARSE || clock == CLOCK_MONOTONIC_RAW;
  if (result != 0 || g_root.empty() || ts == nullptr || !monotonic) return result;
  g_clockSkew += 100'000'000;
  const long long nanoseconds = ts->tv_nsec + g_clockSkew;
  ts->tv_sec += static_cast<time_t>(nanoseconds / 1'000'000'000);
  ts->tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  return result;
}

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (!allowed(path, writes(flags))) return errno = ENOENT, -1;
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  if (!allowed(path, writes(flags))) return errno = ENOENT, -1;
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

int openat(int folder, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeArgument(flags, args);
  va_end(args);
  // Relative to a folder descriptor: only the budget applies, the path says nothing of where.
  if (!allowed(path, writes(flags) && path != nullptr && path[0] == '/')) return errno = ENOENT, -1;
  return static_cast<int>(syscall(SYS_openat, folder, path, flags, mode));
}

FILE* fopen(const char* path, const char* mode) {
  static const auto real = realFunction<FILE* (*)(const char*, const char*)>("fopen");
  if (!allowed(path, writes(mode))) return errno = ENOENT, nullptr;
  return real(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static const auto real = realFunction<FILE* (*)(const char*, const char*)>("fopen64");
  if (!allowed(path, writes(mode))) return errno = ENOENT, nullptr;
  return real(path, mode);
}

pid_t fork() noexcept {
  errno = EAGAIN;
  return -1;
}

pid_t vfork() noexcept {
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

}  // extern "C"
