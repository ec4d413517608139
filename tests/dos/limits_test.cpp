// Lines that must not take the interpreter down: chains of call and if 50,000 deep run in a child
// process under a memory limit, and NUL bytes in DOS paths.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <optional>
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

// Runs C:\DEEP.BAT in a child process with 64 MB above what this process holds now; the output,
// or nothing when the child did not end by itself, comes back. Squaring a line's length would need
// gigabytes, recursion 50,000 deep would overflow the stack, and a call chain without bound would
// grow past the limit.
std::optional<std::string> runUnderMemoryLimit(const Scratch& s) {
  return dostest::inChild([&] {
    const rlim_t limit = static_cast<rlim_t>(addressSpace()) + (64L << 20);
    const rlimit rl{limit, limit};
    ::setrlimit(RLIMIT_AS, &rl);
    dos::Machine machine = dostest::machineOver(s);
    std::ostringstream out;
    std::istringstream in;
    dos::StreamConsole console(out, in);
    dos::Interpreter shell(machine, console);
    shell.runBatch("C:\\DEEP.BAT");
    return out.str();
  });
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
    EXPECT_EQ(runUnderMemoryLimit(s), c.output + "after\n");
  }
}

// A batch file that calls itself runs out of memory as it did in DOS: one message, the chain of
// calls unwound to the batch file that started it, which goes on.
TEST(LimitsTest, ABatchFileCallingItselfRunsOutOfMemoryOnceAndTheCallerGoesOn) {
  const std::string longTail = repeated("x", 20000);  // the byte budget ends this one first
  const struct {
    std::string loop;
    std::string output;
  } cases[] = {
      {"@echo off\r\ncall LOOP.BAT\r\n", "Insufficient memory\nafter\n"},
      {"@echo off\r\ncall LOOP.BAT %1 " + longTail + "\r\n", "Insufficient memory\nafter\n"},
      // Each level that returns goes on after its CALL; unwound levels never do.
      {"@echo off\r\ncall LOOP.BAT\r\necho unwound level\r\n", "Insufficient memory\nafter\n"},
      // A loop that is no chain (a batch file started without CALL takes its caller's place) runs on.
      {"@echo off\r\nif exist STOP goto end\r\necho x > STOP\r\nLOOP.BAT\r\n:end\r\necho done\r\n",
       "done\nafter\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loop.substr(0, 40));
    Scratch s;
    s.mkdir("C");
    s.write("C/LOOP.BAT", c.loop);
    s.write("C/DEEP.BAT", "@echo off\r\ncall LOOP.BAT\r\necho after\r\n");
    EXPECT_EQ(runUnderMemoryLimit(s), c.output);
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
