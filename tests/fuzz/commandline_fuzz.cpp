// The command interpreter's whole command line, as typed at the command shell's prompt or given
// to plixa -c: each line of the input is one command line, with redirections, pipes, FOR, IF and
// CALL of batch files that are there to be found (one of them calls itself). Any line must end in a
// bounded time without a crash, a leak or undefined behaviour, never write outside its drives,
// and leave the machine inside them. Child processes, time and where it writes are stubbed at the
// system's edge (interpreter_stubs.h).
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "dos/console.h"
#include "dos/dos.h"
#include "dos/interpreter.h"
#include "fuzz_support.h"
#include "interpreter_stubs.h"

namespace {

constexpr std::size_t kMaxLines = 16;

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

}  // namespace

extern "C" {

int LLVMFuzzerInitialize(int*, char***) {
  // Files a line makes stay small: past this a write fails (and is told as a full disk).
  const rlimit size{1 << 20, 1 << 20};
  setrlimit(RLIMIT_FSIZE, &size);
  signal(SIGXFSZ, SIG_IGN);
  // The files between the commands of a pipe are made in the scratch folder too.
  const std::string pipes = fuzzsupport::freshFolder("pipes");
  setenv("TMPDIR", pipes.c_str(), 1);
  return 0;
}

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  const std::string root = fuzzsupport::freshFolder("drives");
  fs::create_directories(root + "/C/SUB");
  fs::create_directories(root + "/D/WORK");
  write(root + "/C/NUMS.TXT", "3\r\n1\r\n2\r\n");
  write(root + "/C/SUB/LOOP.BAT", "@echo off\r\ncall %0 %1\r\n");
  write(root + "/C/ARGS.BAT", "@echo %0 %1 %2 > %3\r\n@shift\r\n@if not \"%1\"==\"\" call %0 %2 %3\r\n");
  write(root + "/C/TOOL.EXE", "#!/bin/sh\n");
  fs::permissions(root + "/C/TOOL.EXE", fs::perms::owner_all);

  dos::Machine machine(fuzzstubs::scratchDrives(root));
  std::ostringstream out;
  std::istringstream keys("y\r\nsome typed text\r\n");
  dos::StreamConsole console(out, keys);
  const auto shell = fuzzstubs::withoutHostPath([&] { return std::make_unique<dos::Interpreter>(machine, console); });

  std::istringstream lines(fuzzsupport::bytesOf(data, size));
  std::size_t count = 0;
  fuzzstubs::watchRun(root);
  for (std::string line; count < kMaxLines && std::getline(lines, line); ++count) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    shell->runLine(line);
    fuzzstubs::checkOnItsDrives(machine);
  }
  fuzzstubs::endRun();
  return 0;
}

}  // extern "C"
