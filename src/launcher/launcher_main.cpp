// plixa: the launcher. Maps drive letters to host folders, installs the home drive on first use
// and runs plixa.bat from its root with DOS batch semantics; `plixa -c LINE` runs one command line.
// No iostream: the launcher stays in memory while the user's program runs, and its standard
// streams and locale would cost every start and that memory for a few messages.
#include "launcher/launcher_main.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cp437/console_fonts.h"
#include "dos/console.h"
#include "dos/dos.h"
#include "dos/interpreter.h"
#include "dos/names.h"
#include "launcher/drive_config.h"
#include "launcher/install.h"
#include "launcher/lock.h"
#include "launcher/menu_commands.h"
#include "launcher/options.h"
#include "launcher/terminal.h"
#include "launcher/version.h"

namespace {

// One message on standard error, as given.
void tell(const std::string& text) { std::fputs(text.c_str(), stderr); }

int usageError(const std::string& message) {
  tell("plixa: " + message + "\nTry 'plixa --help'.\n");
  return launcher::kExitUsage;
}

// Mouse reports off, the main screen back, the cursor shown, colours plain. The main screen comes
// back through 1047, not 1049: leaving 1049 also moves the cursor to where it was saved when the
// menu started, and the message that follows would then be written over the menu program's own.
constexpr char kTerminalReset[] = "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1047l\x1b[?25h\x1b[0m";

// Brings back a terminal that a killed full-screen program left in its own modes.
void resetTerminal() {
  if (::isatty(STDOUT_FILENO)) {
    std::fputs(kTerminalReset, stdout);
    std::fflush(stdout);
  }
}

// The terminal's modes as the user's shell handed it over.
termios g_startModes;
bool g_haveStartModes = false;

// SIGTERM or SIGHUP. A child that was running has had the signal and has ended by now (runChild
// passes it on and waits); what is left is to give the terminal back as it came and to end by
// the same signal, so the shell sees 128 + its number.
extern "C" void onEndSignal(int sig) {
  if (g_haveStartModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &g_startModes);
  if (::isatty(STDOUT_FILENO)) {
    const ssize_t written = ::write(STDOUT_FILENO, kTerminalReset, sizeof kTerminalReset - 1);
    (void)written;
  }
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void restoreTerminalOnEndSignals() {
  g_haveStartModes = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &g_startModes) == 0;
  for (int sig : {SIGTERM, SIGHUP}) {
    struct sigaction old {}, now {};
    ::sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // nohup and the like: keep ignoring
    now.sa_handler = onEndSignal;
    sigemptyset(&now.sa_mask);
    ::sigaction(sig, &now, nullptr);
  }
}

// plixa -c LINE: one command line in the current directory; its ERRORLEVEL is the exit status.
// The line comes from the host's shell in UTF-8; the interpreter reads code page 437.
int runCommandLine(const dos::DriveMap& drives, const std::string& line, dos::OwnProgram menuProgram) {
  dos::Machine machine = dos::Machine::inWorkingFolder(drives);
  dos::StandardConsole console(::isatty(STDOUT_FILENO));
  dos::Interpreter interpreter(machine, console);
  interpreter.setOwnProgram(menuProgram);
  const int level = interpreter.runLine(dos::dosTextOf(line)) & 0xff;
  // Output that never arrived (standard output on a full disk) is no success either.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    tell("plixa: the output could not be written\n");
    return level != 0 ? level : 1;
  }
  return level;
}

// The launch cycle: installs what the home drive lacks, then runs plixa.bat from its root; or,
// with saverOnly, the menu program's screen saver alone.
int runMenuSystem(const dos::DriveMap& drives, bool saverOnly, dos::OwnProgram menuProgram) {
  const char home = drives.home();
  const std::string drive = std::string(1, home) + ":";
  const std::string root = drives.hostRoot(home);
  dos::Machine machine(drives);
  // The start looks each name on the drive up once; the batch file's lines look up their own.
  std::optional<dos::Machine::KeptResolutions> starting(std::in_place, machine);
  const bool fresh = !machine.hostEntry(std::string(1, home) + ":\\plixa").isFolder();
  // Taken before anything on the drive changes, held until the cycle ends.
  const launcher::DriveLock lock(machine, home);
  switch (lock.state()) {
    case launcher::DriveLock::State::Held:
      break;
    case launcher::DriveLock::State::Taken:
      tell("plixa: PLIXA is already running on drive " + drive + " (" + root + ")" +
           (lock.holder() ? " as process " + std::to_string(lock.holder()) : "") + "\n");
      return launcher::kExitFailed;
    case launcher::DriveLock::State::Failed:
      tell("plixa: cannot lock drive " + drive + " (" + lock.error() +
           "); a second PLIXA started on it would not be stopped\n");
      break;
  }
  // What a menu killed while it replaced plixa.bat (or a data file) left behind; with the drive
  // held, no other cycle is writing there now.
  if (lock.state() == launcher::DriveLock::State::Held) {
    dos::removeInterruptedWrites(root);
    if (!fresh) dos::removeInterruptedWrites(machine.hostPath(drive + "\\plixa"));
  }
  try {
    const std::vector<std::string> created = launcher::installHomeDrive(machine, home);
    if (fresh && !created.empty()) tell("plixa: installed a new home drive " + drive + " in " + root + "\n");
  } catch (const dos::DosError& e) {
    tell("plixa: cannot install the home drive " + drive + " in " + root + ": " + e.what() + "\n");
    return launcher::kExitFailed;
  }
  try {
    launcher::linkMenuProgram(machine, home, launcher::menuProgramOfLauncher());
  } catch (const dos::DosError& e) {
    tell("plixa: cannot link the menu program into " + root + "/plixa: " + e.what() + "\n");
  }

  // A batch file that cannot give the interpreter a first line would end the cycle at once, in
  // silence, with success.
  if (const std::string problem = launcher::launchBatchProblem(machine, home); !problem.empty()) {
    tell("plixa: cannot run " + machine.absolute(data::launchBatchPath(home)) + " (" +
         machine.hostPath(data::launchBatchPath(home)) + "): " + problem + "\n");
    return launcher::kExitFailed;
  }

  starting.reset();
  machine.changeDrive(home);
  machine.changeDirectory("\\");
  dos::StandardConsole console(::isatty(STDOUT_FILENO));
  dos::Interpreter interpreter(machine, console);
  // The menu program is this same executable: it is forked and run without an exec.
  interpreter.setOwnProgram(menuProgram);
  if (saverOnly) return interpreter.runLine(std::string(1, home) + ":\\plixa\\plixaobj.exe --saver") & 0xff;
  interpreter.guardProgram("PLIXAOBJ.EXE");
  interpreter.setPermanent(true);
  interpreter.runBatch(std::string(1, home) + ":\\plixa.bat");
  if (interpreter.stopped()) {
    resetTerminal();
    tell("\nplixa: the menu program failed: " + interpreter.stopReason() + ".\n" +
         "plixa: PLIXA.BAT was stopped so that the program chosen before does not run again.\n");
    return launcher::kExitFailed;
  }
  return launcher::kExitDone;
}

}  // namespace

namespace launcher {

int launcherMain(int argc, char** argv, dos::OwnProgram menuProgram) {
  const char* homeDirectory = std::getenv("HOME");
  const launcher::Arguments arguments =
      launcher::parseArguments(std::vector<std::string>(argv + 1, argv + argc), homeDirectory ? homeDirectory : "");
  switch (arguments.action) {
    case launcher::Arguments::Action::ShowHelp:
      std::fputs(launcher::kUsage, stdout);
      return launcher::kExitDone;
    case launcher::Arguments::Action::ShowVersion:
      std::fputs(launcher::versionText(PLIXA_VERSION, launcher::findOptionalParts(cp437::kConsoleFonts)).c_str(), stdout);
      return launcher::kExitDone;
    case launcher::Arguments::Action::UsageError:
      return usageError(arguments.error);
    case launcher::Arguments::Action::Menu:
      return launcher::runMenuCommand(arguments.options, arguments.menuArguments);
    case launcher::Arguments::Action::Run:
      break;
  }
  const launcher::Options& options = arguments.options;
  const bool defaultDrives = options.drives.empty();
  // The menu needs a terminal; a command line does not. A start refused here writes nothing, not
  // even a new user's drive map.
  if (!options.line && !options.listDrives)
    if (const std::string refusal = launcher::terminalRefusal(); !refusal.empty()) {
      tell(refusal);
      return launcher::kExitFailed;
    }
  const launcher::DrivesInForce inForce = launcher::drivesInForce(options, launcher::driveSourcesOfProcess());
  if (!inForce.note.empty()) tell("plixa: " + inForce.note + "\n");
  if (inForce.usageError) return usageError(inForce.error);
  if (options.listDrives) std::fputs(launcher::drivesReport(inForce).c_str(), stdout);
  if (!inForce.error.empty()) {
    for (const std::string& line : launcher::errorLines(inForce)) tell("plixa: " + line + "\n");
    return launcher::kExitFailed;
  }
  if (options.listDrives) return launcher::kExitDone;

  restoreTerminalOnEndSignals();
  if (options.line) return runCommandLine(inForce.drives, *options.line, menuProgram);
  if (const std::string problem = launcher::homeDriveProblem(inForce.drives, defaultDrives); !problem.empty()) {
    tell("plixa: " + problem + "\n");
    return launcher::kExitFailed;
  }
  return runMenuSystem(inForce.drives, options.saver, menuProgram);
}

}  // namespace launcher
