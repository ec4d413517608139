// A program of this executable's own, run in a forked child as an exec'd one would run, and the
// interpreter choosing it for the running executable's own file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>

#include "dos/forked.h"
#include "dos/interpreter.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

std::string selfPath() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "";
}

std::string signalMask(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  char line[256];
  std::string mask;
  while (status != nullptr && std::fgets(line, sizeof line, status) != nullptr)
    if (std::strncmp(line, field, std::strlen(field)) == 0) mask = line + std::strlen(field);
  if (status != nullptr) std::fclose(status);
  return std::to_string(std::stoull(mask, nullptr, 16) & 0x7fffffffu);  // signals 1 to 31
}

// argv[1]: the report file, argv[2] and argv[3]: two descriptors, the first opened close-on-exec.
// Reports what a program would see of how it was started; prints a line through stdio without
// flushing it (exit must), and ends with 7.
int reportingEntry(int argc, char** argv) {
  // Before the report takes the lowest free descriptor.
  const bool closeOnExecClosed = ::fcntl(std::atoi(argv[2]), F_GETFD) < 0;
  const bool inheritedClosed = ::fcntl(std::atoi(argv[3]), F_GETFD) < 0;
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr) return 99;
  char name[17] = {};
  ::prctl(PR_GET_NAME, name, 0, 0, 0);
  char cwd[PATH_MAX] = {};
  if (::getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
  const char* greeting = std::getenv("GREETING");
  std::fprintf(report, "argc %d argv0 %s\n", argc, argv[0]);
  for (int i = 4; i < argc; ++i) std::fprintf(report, "[%s]\n", argv[i]);
  std::fprintf(report, "name %s\ncwd %s\nGREETING %s\nHOME %s\n", name, cwd, greeting ? greeting : "-",
               std::getenv("HOME") ? "set" : "unset");
  std::fprintf(report, "blocked %s ignored %s\n", signalMask("SigBlk:").c_str(), signalMask("SigIgn:").c_str());
  std::fprintf(report, "close-on-exec %s, inherited %s\n", closeOnExecClosed ? "closed" : "open",
               inheritedClosed ? "closed" : "open");
  std::fclose(report);
  std::printf("to standard output\n");
  return 7;
}

int killedEntry(int, char**) {
  ::raise(SIGKILL);
  return 0;
}

TEST(ForkedTest, TheChildStartsAsAnExecdProgramWouldAndEndsThroughExit) {
  Scratch s;
  s.mkdir("work");
  const int closeOnExec = ::open(s.path().c_str(), O_RDONLY | O_CLOEXEC);
  const int inherited = ::open(s.path().c_str(), O_RDONLY);
  const int output = ::open(s.at("stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Buffered here and not flushed: the child must not write it a second time.
  std::FILE* pending = std::fopen(s.at("pending").c_str(), "w");
  ASSERT_NE(pending, nullptr);
  std::fputs("written once\n", pending);
  // What the child must not inherit: an ignored SIGPIPE and a blocked SIGUSR1.
  struct sigaction ignore {}, oldPipe {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &oldPipe);
  sigset_t usr1, oldMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &usr1, &oldMask);

  const dos::ChildStatus st = dos::runForked(
      reportingEntry, s.at("C/PLIXA/plixaobj"),
      {s.at("report"), std::to_string(closeOnExec), std::to_string(inherited), "one", "two words"}, s.at("work"),
      {"GREETING=hi"}, -1, output);

  ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  ::sigaction(SIGPIPE, &oldPipe, nullptr);
  std::fclose(pending);
  ::close(output);
  ::close(inherited);
  ::close(closeOnExec);
  ASSERT_TRUE(st.started) << st.error;
  EXPECT_EQ(st.exitCode, 7);
  EXPECT_EQ(s.read("report"), "argc 6 argv0 " + s.at("C/PLIXA/plixaobj") + "\n[one]\n[two words]\nname plixaobj\ncwd " +
                                  s.at("work") +
                                  "\nGREETING hi\nHOME unset\nblocked 0 ignored 0\n"
                                  "close-on-exec closed, inherited open\n");
  EXPECT_EQ(s.read("stdout"), "to standard output\n");
  EXPECT_EQ(s.read("pending"), "written once\n");
}

TEST(ForkedTest, ReportsASignalAndAFolderThatCannotBeEntered) {
  Scratch s;
  const dos::ChildStatus killed = dos::runForked(killedEntry, "killed", {}, s.path(), {});
  EXPECT_TRUE(killed.started);
  EXPECT_EQ(killed.signal, SIGKILL);
  EXPECT_EQ(killed.errorLevel(), 128 + SIGKILL);

  const dos::ChildStatus nowhere = dos::runForked(killedEntry, "nowhere", {}, s.at("no-such-folder"), {});
  EXPECT_FALSE(nowhere.started);
  EXPECT_EQ(nowhere.error, std::strerror(ENOENT));
}

int throwingEntry(int, char**) { throw std::runtime_error("out of the entry"); }

TEST(ForkedTest, AnExceptionOutOfTheEntryEndsTheChildAndNeverReachesTheCallersCopy) {
  Scratch s;
  const pid_t parent = ::getpid();
  dos::ChildStatus st;
  try {
    st = dos::runForked(throwingEntry, "thrower", {}, s.path(), {});
  } catch (const std::exception&) {
    // Here in the child, the child would go on with what called runForked.
    std::FILE* unwound = std::fopen(s.at("unwound").c_str(), "w");
    if (unwound != nullptr) std::fclose(unwound);
    if (::getpid() != parent) std::_Exit(3);
  }
  EXPECT_TRUE(st.started);
  EXPECT_EQ(st.signal, SIGABRT);
  EXPECT_FALSE(s.exists("unwound"));
}

TEST(ForkedTest, TheRunningExecutableIsKnownByItsFileNotByItsName) {
  Scratch s;
  const std::string self = selfPath();
  ASSERT_FALSE(self.empty());
  const dos::Machine machine = dostest::machineOver(s);
  ASSERT_EQ(::symlink(self.c_str(), s.at("C/link").c_str()), 0);
  std::filesystem::copy_file(self, s.at("C/copy"));
  // As the interpreter asks it: by the identity the program search found.
  auto running = [&](const std::string& word) {
    const std::optional<dos::ProgramMatch> m = dos::findProgram(machine, word, "", "");
    return m && dos::isRunningExecutable(m->device, m->inode);
  };
  EXPECT_TRUE(running("C:\\link"));
  EXPECT_FALSE(running("C:\\copy"));
  EXPECT_FALSE(running("C:\\missing"));
}

// Writes the arguments it got and its parent's id into C:\RAN.TXT of the scratch drive (its
// working folder), and ends with 5.
int markingEntry(int argc, char** argv) {
  std::FILE* out = std::fopen("RAN.TXT", "w");
  if (out == nullptr) return 99;
  for (int i = 1; i < argc; ++i) std::fprintf(out, "%s ", argv[i]);
  std::fprintf(out, "parent %d\n", static_cast<int>(::getppid()));
  std::fclose(out);
  return 5;
}

TEST(ForkedTest, TheInterpreterForksItsOwnProgramAndSpawnsAnyOtherOfThatName) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.mkdir("C/PLIXA");
  ASSERT_EQ(::symlink(selfPath().c_str(), s.at("C/PLIXA/plixaobj").c_str()), 0);
  s.script("D/PLIXA/plixaobj", "echo \"spawned $*\" > RAN.TXT; exit 4");
  std::ostringstream out;
  std::istringstream in;
  dos::StreamConsole console(out, in);
  dos::Interpreter shell(machine, console);
  shell.setOwnProgram(markingEntry);

  EXPECT_EQ(shell.runLine("C:\\PLIXA\\PLIXAOBJ.EXE --saver x"), 5);
  EXPECT_EQ(s.read("C/RAN.TXT"), "--saver x parent " + std::to_string(::getpid()) + "\n");

  shell.runLine("D:");
  EXPECT_EQ(shell.runLine("D:\\PLIXA\\plixaobj.exe y"), 4);
  EXPECT_EQ(s.read("D/RAN.TXT"), "spawned y\n");
  EXPECT_EQ(out.str(), "");
}

}  // namespace
