#include "launcher/options.h"

namespace launcher {

const char kUsage[] =
    "Usage: plixa [--drive X=FOLDER]... [--home X] [-c LINE | --saver] [--]\n"
    "       plixa [--drive X=FOLDER]... [--home X] menu COMMAND ...\n"
    "       plixa [--drive X=FOLDER]... --drives\n"
    "       plixa --help | --version\n"
    "\n"
    "Starts the PLIXA menu system: runs PLIXA.BAT from the root of the home drive\n"
    "with DOS batch semantics, after installing the home drive if it holds no PLIXA\n"
    "folder yet.\n"
    "\n"
    "  --drive X=FOLDER  map drive letter X to a host folder (repeatable, once per\n"
    "                    letter) for this run, in place of the drive map; the first\n"
    "                    drive named is the home drive\n"
    "  --drives          print the drive map in force, and where each letter came\n"
    "                    from\n"
    "  --home X          make X the home drive instead\n"
    "  -c LINE           run one DOS command line (like COMMAND /C) and exit with\n"
    "                    its ERRORLEVEL, in the host working folder when it lies on\n"
    "                    a mapped drive, else in the root of the home drive\n"
    "  --saver           show the screen saver now, until a key, on the home drive\n"
    "  menu COMMAND      read or change the menu as text: list, show, set, add,\n"
    "                    clear, title, export, import ('plixa menu --help')\n"
    "  -h, --help        show this help\n"
    "  --version         show the version, the parts found and the licence\n"
    "  --                end of the options\n"
    "\n"
    "Without --drive, the drive map is that of an enclosing plixa (PLIXA_DRIVES),\n"
    "else the file $XDG_CONFIG_HOME/plixa/drives (else ~/.config/plixa/drives):\n"
    "one \"X = folder\" line per drive. The first start writes it: C: the home drive\n"
    "in $XDG_DATA_HOME/plixa/C (else ~/.local/share/plixa/C), H: your home folder,\n"
    "Z: the host's root /.\n"
    "\n"
    "Programs started from PLIXA get the drive map in PLIXA_DRIVES\n"
    "(\"C=/folder;D=/other\") and the home drive letter in PLIXA_HOME, and run in\n"
    "the host folder of the DOS current directory.\n"
    "\n"
    "The manual page plixa(1) ('man plixa') describes the drives, the home drive's\n"
    "files, the launch cycle, the interpreter's commands, the environment variables\n"
    "and the exit statuses.\n";

namespace {

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

Arguments usageError(std::string message) {
  Arguments a;
  a.action = Arguments::Action::UsageError;
  a.error = std::move(message);
  return a;
}

}  // namespace

Arguments parseArguments(const std::vector<std::string>& args, const std::string& homeDirectory) {
  Arguments result;
  Options& options = result.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The value of "--name=VALUE" or of "--name VALUE".
    auto value = [&](const std::string& name) -> std::optional<std::string> {
      if (arg.rfind(name + "=", 0) == 0) return arg.substr(name.size() + 1);
      if (arg == name && i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      result.action = Arguments::Action::ShowHelp;
      return result;
    }
    if (arg == "--version" || arg.rfind("--version=", 0) == 0) {
      if (arg != "--version" || i + 1 < args.size()) return usageError("--version takes no argument");
      result.action = Arguments::Action::ShowVersion;
      return result;
    }
    if (arg == "menu") {
      if (options.line || options.saver) return usageError("menu cannot be used with -c or --saver");
      result.action = Arguments::Action::Menu;
      result.menuArguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return result;
    }
    // POSIX: "--" ends the options. The launcher takes no operands, so nothing may follow it.
    if (arg == "--") {
      if (i + 1 < args.size()) return usageError("unexpected argument '" + args[i + 1] + "' after --");
      break;
    }
    if (arg == "--drive" || arg.rfind("--drive=", 0) == 0) {
      const auto v = value("--drive");
      if (!v || v->size() < 3 || !isLetter((*v)[0]) || (*v)[1] != '=')
        return usageError("--drive wants X=FOLDER, for example --drive D=/mnt/data");
      std::string folder = v->substr(2);
      if (!homeDirectory.empty() && (folder == "~" || folder.rfind("~/", 0) == 0))
        folder = homeDirectory + folder.substr(1);
      const char letter = upper((*v)[0]);
      for (const auto& drive : options.drives)
        if (drive.first == letter) return usageError(std::string("--drive names ") + letter + ": twice");
      options.drives.emplace_back(letter, folder);
    } else if (arg == "--home" || arg.rfind("--home=", 0) == 0) {
      const auto v = value("--home");
      std::string letter = v ? *v : "";
      if (letter.size() == 2 && letter[1] == ':') letter.pop_back();
      if (letter.size() != 1 || !isLetter(letter[0])) return usageError("--home wants a drive letter");
      options.home = upper(letter[0]);
    } else if (arg == "-c") {
      if (i + 1 >= args.size()) return usageError("-c wants a command line");
      options.line = args[++i];
    } else if (arg == "--saver") {
      options.saver = true;
    } else if (arg == "--drives") {
      options.listDrives = true;
    } else {
      return usageError("unknown argument '" + arg + "'");
    }
  }
  if (options.saver && options.line) return usageError("--saver and -c cannot be used together");
  if (options.listDrives && (options.saver || options.line))
    return usageError(std::string("--drives and ") + (options.line ? "-c" : "--saver") + " cannot be used together");
  return result;
}

DriveChoice chooseDrives(const Options& options, const dos::DriveMap& inherited) {
  DriveChoice choice;
  if (options.drives.empty()) {
    choice.drives = inherited;
  } else {
    for (const auto& [letter, folder] : options.drives) choice.drives.map(letter, folder);
    choice.drives.setHome(options.drives.front().first);
  }
  if (options.home) {
    if (!choice.drives.isMapped(*options.home))
      choice.error = std::string("the home drive ") + *options.home + ": is not mapped";
    else
      choice.drives.setHome(*options.home);
  }
  return choice;
}

bool isMenuProgramName(const std::string& argv0) {
  std::string name = argv0.substr(argv0.find_last_of('/') + 1);
  for (char& c : name) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0) name.resize(name.size() - 4);
  return name == "plixaobj";
}

}  // namespace launcher
