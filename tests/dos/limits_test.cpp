// Lines that must not take the interpreter down: chains of call and if 50,000 deep run in a child
// process under a memory limit, and NUL bytes in DOS paths.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dos/interpreter.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

// The process's address space now, in bytes.
long addressSpace() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7)) * 1024;
  return 0;
}

std::string repeated(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(LimitsTest, DeepCallAndIfChainsFinishInBoundedMemory) {
  constexpr int kDepth = 50000;
  const struct {
    std::string line;
    std::string output;
  } cases[] = {
      {repeated("call ", kDepth) + "echo deep call", "deep call\n"},
      {repeated("call ", kDepth), ""},
      {repeated("if a==a ", kDepth) + "echo deep if", "deep if\n"},
      {repeated("if a==a ", kDepth), "Syntax error\n"},
      {"if " + repeated("not ", kDepth + 1) + "exist nosuch echo odd", "odd\n"},
      {repeated("call if a==a ", kDepth) + "echo mixed", "mixed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 16) + "... " + c.output);
    Scratch s;
    s.mkdir("C");
    s.write("C/DEEP.BAT", "@echo off\r\n" + c.line + "\r\necho after\r\n");
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // 64 MB above what the process holds now; squaring the line's length would need gigabytes,
      // and recursion 50,000 deep would overflow the stack.
      const rlim_t limit = static_cast<rlim_t>(addressSpace()) + (64L << 20);
      const rlimit rl{limit, limit};
      ::setrlimit(RLIMIT_AS, &rl);
      dos::Machine machine = dostest::machineOver(s);
      std::ostringstream out;
      std::istringstream in;
      dos::StreamConsole console(out, in);
      dos::Interpreter shell(machine, console);
      shell.runBatch("C:\\DEEP.BAT");
      ::_exit(out.str() == c.output + "after\n" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "wrong output";
  }
}

TEST(LimitsTest, ANulByteInABatchLineEndsTheDosName) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.mkdir("C/SUB");
  s.write("C/NUL.BAT", std::string("@echo off\r\ncd \0\r\ncd \0\r\ncd\r\ncd SUB\0MORE\r\ncd\r\n", 44));
  std::ostringstream out;
  std::istringstream in;
  dos::StreamConsole console(out, in);
  dos::Interpreter shell(machine, console);
  shell.runBatch("C:\\NUL.BAT");
  EXPECT_EQ(out.str(), "C:\\\nC:\\SUB\n");
}

}  // namespace
