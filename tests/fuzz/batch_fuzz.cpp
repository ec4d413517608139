// The command interpreter over whole batch files, run as the launcher runs plixa.bat (a permanent
// interpreter that guards the menu program) and once more unguarded. Any file must end in a bounded time without a crash,
// a leak or undefined behaviour, with the machine still inside its drives.
//
// Child processes, time and where it writes are stubbed at the system's edge (interpreter_stubs.h).
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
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

extern "C" {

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

  dos::Machine machine(fuzzstubs::scratchDrives(root));
  std::ostringstream out;
  std::istringstream keys("y\r\nsome typed text\r\n");
  dos::StreamConsole console(out, keys);

  // Twice: as the launcher runs it, guarding the menu program (whose failure stops the batch), and
  // unguarded, so that the lines after the menu's run too.
  for (const bool guarded : {true, false}) {
    const auto shell = fuzzstubs::withoutHostPath([&] { return std::make_unique<dos::Interpreter>(machine, console); });
    if (guarded) shell->guardProgram("PLIXAOBJ.EXE");
    shell->setPermanent(true);

    fuzzstubs::watchRun(root);
    shell->runBatch("C:\\plixa.bat");
    fuzzstubs::endRun();
  }

  fuzzstubs::checkOnItsDrives(machine);
  return 0;
}

}  // extern "C"
