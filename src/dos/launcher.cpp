// plixa: the launcher. Maps drive letters to host folders, installs the home drive on first use
// and runs plixa.bat from its root with DOS batch semantics; `plixa -c LINE` runs one command line.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/install.h"
#include "dos/interpreter.h"

namespace {

const char kUsage[] =
    "Usage: plixa [--drive X=FOLDER]... [--home X] [-c LINE]\n"
    "       plixa --help | --version\n"
    "\n"
    "Starts the PLIXA menu system: runs PLIXA.BAT from the root of the home drive with DOS batch\n"
    "semantics, after installing the home drive if it holds no PLIXA folder yet.\n"
    "\n"
    "  --drive X=FOLDER  map drive letter X to a host folder (repeatable); the first drive named\n"
    "                    is the home drive. Without --drive, C: is the home drive, in\n"
    "                    $XDG_DATA_HOME/plixa/C (else ~/.local/share/plixa/C), unless the\n"
    "                    PLIXA_DRIVES variable of an enclosing plixa holds a map.\n"
    "  --home X          make X the home drive instead\n"
    "  -c LINE           run one DOS command line (like COMMAND /C) and exit with its ERRORLEVEL;\n"
    "                    the current directory is the host working folder when it lies on a\n"
    "                    mapped drive, else the root of the home drive\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "\n"
    "Programs started from PLIXA get the drive map in PLIXA_DRIVES (\"C=/folder;D=/other\") and the\n"
    "home drive letter in PLIXA_HOME, and run in the host folder of the DOS current directory.\n";

int usageError(const std::string& message) {
  std::cerr << "plixa: " << message << "\nTry 'plixa --help'.\n";
  return 2;
}

struct Options {
  std::vector<std::pair<char, std::string>> drives;
  std::optional<char> home;
  std::optional<std::string> line;
};

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Brings back a terminal that a killed full-screen program left in its own modes.
void resetTerminal() {
  if (::isatty(STDOUT_FILENO))
    std::cout << "\x1b[?1000l\x1b[?1002l\x1b[?1003l\x1b[?1006l\x1b[?1049l\x1b[?25h\x1b[0m" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const std::string& name) -> std::optional<std::string> {
      if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
      if (arg == name && i + 1 < argc) return std::string(argv[++i]);
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--version") {
      std::cout << "plixa " << PLIXA_VERSION << "\n";
      return 0;
    }
    if (arg == "--drive" || arg.rfind("--drive=", 0) == 0) {
      const auto v = value("--drive");
      if (!v || v->size() < 3 || !isLetter((*v)[0]) || (*v)[1] != '=')
        return usageError("--drive wants X=FOLDER, for example --drive D=/mnt/data");
      std::string folder = v->substr(2);
      // Not every shell expands a '~' that follows "X=".
      const char* homeDir = std::getenv("HOME");
      if (homeDir && (folder == "~" || folder.rfind("~/", 0) == 0)) folder = homeDir + folder.substr(1);
      options.drives.emplace_back(upper((*v)[0]), folder);
    } else if (arg == "--home" || arg.rfind("--home=", 0) == 0) {
      const auto v = value("--home");
      std::string letter = v ? *v : "";
      if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
      if (letter.size() != 1 || !isLetter(letter[0])) return usageError("--home wants a drive letter");
      options.home = upper(letter[0]);
    } else if (arg == "-c") {
      if (i + 1 >= argc) return usageError("-c wants a command line");
      options.line = argv[++i];
    } else {
      return usageError("unknown argument '" + arg + "'");
    }
  }

  dos::DriveMap drives;
  if (options.drives.empty()) {
    drives = dos::DriveMap::fromEnvironment();
  } else {
    for (const auto& [letter, folder] : options.drives) drives.map(letter, folder);
    drives.setHome(options.drives.front().first);
  }
  if (options.home) {
    if (!drives.isMapped(*options.home))
      return usageError(std::string("the home drive ") + *options.home + ": is not mapped");
    drives.setHome(*options.home);
  }
  const char home = drives.home();

  if (options.line) {
    dos::Machine machine = dos::Machine::inWorkingFolder(drives);
    dos::StandardConsole console(::isatty(STDOUT_FILENO));
    dos::Interpreter interpreter(machine, console);
    const int level = interpreter.runLine(*options.line);
    return level & 0xff;
  }

  const std::string root = drives.hostRoot(home);
  if (!drives.isReady(home)) {
    std::error_code ec;
    // Only the default home folder is made on first use; a folder named by --drive must exist.
    if (options.drives.empty() && root == dos::DriveMap::defaultHomeFolder()) std::filesystem::create_directories(root, ec);
    if (!drives.isReady(home)) {
      std::cerr << "plixa: drive " << home << ": is not ready: the folder " << root << " does not exist\n";
      return 1;
    }
  }

  dos::Machine machine(drives);
  try {
    const std::vector<std::string> created = dos::installHomeDrive(machine, home);
    if (!created.empty() && created.front() == std::string(1, home) + ":\\plixa")
      std::cerr << "plixa: installed a new home drive " << home << ": in " << root << "\n";
  } catch (const dos::DosError& e) {
    std::cerr << "plixa: cannot install the home drive " << home << ": in " << root << ": " << e.what() << "\n";
    return 1;
  }
  try {
    dos::linkMenuProgram(machine, home, dos::menuProgramBesideLauncher());
  } catch (const dos::DosError& e) {
    std::cerr << "plixa: cannot link the menu program into " << root << "/plixa: " << e.what() << "\n";
  }

  machine.changeDrive(home);
  machine.changeDirectory("\\");
  dos::StandardConsole console(::isatty(STDOUT_FILENO));
  dos::Interpreter interpreter(machine, console);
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
