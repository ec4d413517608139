// plixa: the launcher. Maps drive letters to host folders, installs the home drive on first use
// and runs plixa.bat from its root with DOS batch semantics; `plixa -c LINE` runs one command line.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "dos/console.h"
#include "dos/dos.h"
#include "dos/interpreter.h"
#include "launcher/install.h"
#include "launcher/options.h"

namespace {

int usageError(const std::string& message) {
  std::cerr << "plixa: " << message << "\nTry 'plixa --help'.\n";
  return 2;
}

// Brings back a terminal that a killed full-screen program left in its own modes.
void resetTerminal() {
  if (::isatty(STDOUT_FILENO))
    std::cout << "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1049l\x1b[?25h\x1b[0m" << std::flush;
}

// plixa -c LINE: one command line in the current directory; its ERRORLEVEL is the exit status.
int runCommandLine(const dos::DriveMap& drives, const std::string& line) {
  dos::Machine machine = dos::Machine::inWorkingFolder(drives);
  dos::StandardConsole console(::isatty(STDOUT_FILENO));
  dos::Interpreter interpreter(machine, console);
  return interpreter.runLine(line) & 0xff;
}

// The home drive's folder exists, or is made when it is the default one; false after saying why not.
bool homeDriveReady(const dos::DriveMap& drives, bool defaultDrives) {
  const char home = drives.home();
  const std::string root = drives.hostRoot(home);
  if (drives.isReady(home)) return true;
  std::error_code ec;
  // Only the default home folder is made on first use; a folder named by --drive must exist.
  if (defaultDrives && root == dos::DriveMap::defaultHomeFolder()) std::filesystem::create_directories(root, ec);
  if (drives.isReady(home)) return true;
  std::cerr << "plixa: drive " << home << ": is not ready: the folder " << root << " does not exist\n";
  return false;
}

// The launch cycle: installs what the home drive lacks, then runs plixa.bat from its root; or,
// with saverOnly, the menu program's screen saver alone.
int runMenuSystem(const dos::DriveMap& drives, bool saverOnly) {
  const char home = drives.home();
  const std::string root = drives.hostRoot(home);
  dos::Machine machine(drives);
  try {
    const std::vector<std::string> created = launcher::installHomeDrive(machine, home);
    if (!created.empty() && created.front() == std::string(1, home) + ":\\plixa")
      std::cerr << "plixa: installed a new home drive " << home << ": in " << root << "\n";
  } catch (const dos::DosError& e) {
    std::cerr << "plixa: cannot install the home drive " << home << ": in " << root << ": " << e.what() << "\n";
    return 1;
  }
  try {
    launcher::linkMenuProgram(machine, home, launcher::menuProgramBesideLauncher());
  } catch (const dos::DosError& e) {
    std::cerr << "plixa: cannot link the menu program into " << root << "/plixa: " << e.what() << "\n";
  }

  machine.changeDrive(home);
  machine.changeDirectory("\\");
  dos::StandardConsole console(::isatty(STDOUT_FILENO));
  dos::Interpreter interpreter(machine, console);
  if (saverOnly) return interpreter.runLine(std::string(1, home) + ":\\plixa\\plixaobj.exe --saver") & 0xff;
  interpreter.guardProgram("PLIXAOBJ.EXE");
  interpreter.setPermanent(true);
  interpreter.runBatch(std::string(1, home) + ":\\plixa.bat");
  if (interpreter.stopped()) {
    resetTerminal();
    std::cerr << "\nplixa: the menu program failed: " << interpreter.stopReason() << ".\n"
              << "plixa: PLIXA.BAT was stopped so that the program chosen before does not run again.\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* homeDirectory = std::getenv("HOME");
  const launcher::Arguments arguments =
      launcher::parseArguments(std::vector<std::string>(argv + 1, argv + argc), homeDirectory ? homeDirectory : "");
  switch (arguments.action) {
    case launcher::Arguments::Action::ShowHelp:
      std::cout << launcher::kUsage;
      return 0;
    case launcher::Arguments::Action::ShowVersion:
      std::cout << "plixa " << PLIXA_VERSION << "\n";
      return 0;
    case launcher::Arguments::Action::UsageError:
      return usageError(arguments.error);
    case launcher::Arguments::Action::Run:
      break;
  }
  const launcher::Options& options = arguments.options;
  const bool defaultDrives = options.drives.empty();
  const launcher::DriveChoice choice =
      launcher::chooseDrives(options, defaultDrives ? dos::DriveMap::fromEnvironment() : dos::DriveMap());
  if (!choice.error.empty()) return usageError(choice.error);

  if (options.line) return runCommandLine(choice.drives, *options.line);
  if (!homeDriveReady(choice.drives, defaultDrives)) return 1;
  return runMenuSystem(choice.drives, options.saver);
}
