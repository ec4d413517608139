#include "launcher/menu_commands.h"

namespace launcher {

const char kMenuUsage[] =
    "Usage: plixa [--drive X=FOLDER]... [--home X] menu COMMAND [ARGUMENT]...\n"
    "\n"
    "Reads and changes the menu of the home drive as text, whether PLIXA runs or not.\n"
    "A button is named by its page and slot: 3.12 is button 12 on page 3.\n"
    "\n"
    "  list [--page N]        one line for each button with a title or a program\n"
    "  show P.S               every field of one button\n"
    "  set P.S [OPTION]...    change a button as the command editor's OK would\n"
    "  add [OPTION]...        fill the first empty button and print its address\n"
    "  clear P.S              empty a button\n"
    "  title N TEXT           record the title of page N\n"
    "  export [FILE]          the whole menu as one TOML document\n"
    "  import FILE            replace the whole menu by such a document\n"
    "\n"
    "  --format json          list, show and export in JSON\n"
    "  --drive X=FOLDER       as for plixa; also after the command\n"
    "  --home X               as for plixa; also after the command\n"
    "  --help                 this help; 'plixa menu COMMAND --help' for one command\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (the reason on standard error),\n"
    "2 a usage error.\n";

namespace {

const char kListUsage[] =
    "Usage: plixa menu list [--page N] [--format json]\n"
    "\n"
    "One line for each button that holds a title or a program, as a table: the\n"
    "button (page.slot), its title, directory and program, and its flags: \"ask\"\n"
    "(asks for parameters), \"pause\" (pauses after the program), \"protected\".\n"
    "\n"
    "  --page N        only the buttons of page N (1 to 25)\n"
    "  --format json   a JSON array of buttons instead\n";

const char kShowUsage[] =
    "Usage: plixa menu show P.S [--format json]\n"
    "\n"
    "Every field of button P.S (page 1 to 25, slot 1 to 15): the title, directory and\n"
    "program as the command editor shows them, whether it asks for parameters and\n"
    "pauses, and whether it is protected (a password is never shown).\n"
    "\n"
    "  --format json   a JSON object instead\n";

const char kSetUsage[] =
    "Usage: plixa menu set P.S [OPTION]...\n"
    "\n"
    "Changes button P.S as the command editor does: the options replace what its\n"
    "boxes and ticks hold, and the button is stored as its OK stores it (the title\n"
    "centred and cut to 19 characters, the texts without surrounding spaces).\n"
    "\n"
    "  --title TEXT         the button's title\n"
    "  --dir DIRECTORY      the working directory, as DOS names it (C:\\TOOLS);\n"
    "                       at most 80 characters\n"
    "  --program COMMAND    the program and its arguments; at most 128 characters\n"
    "  --ask, --no-ask      ask for parameters before the program runs, or not\n"
    "  --pause, --no-pause  pause after the program ends, or not\n"
    "  --protect            protect the button with a password, typed twice at the\n"
    "                       terminal without echo (at most 20 characters)\n"
    "  --password-stdin     with --protect: read the password once, as the first\n"
    "                       line of standard input\n"
    "  --unprotect          take the button's password away\n"
    "\n"
    "A password is never taken from the command line: there is no --password.\n";

const char kAddUsage[] =
    "Usage: plixa menu add [OPTION]...\n"
    "\n"
    "Fills the first button with no title and no program (page 1 first) from an\n"
    "empty one, as 'plixa menu set' would, and prints its address (3.12).\n"
    "The options are those of set: --title, --dir, --program, --ask, --no-ask,\n"
    "--pause, --no-pause, --protect [--password-stdin]; see 'plixa menu set --help'.\n";

const char kClearUsage[] =
    "Usage: plixa menu clear P.S\n"
    "\n"
    "Empties button P.S: no title, directory or program, no flags, no password.\n";

const char kTitleUsage[] =
    "Usage: plixa menu title N TEXT\n"
    "\n"
    "Records TEXT as the title of page N (1 to 25), as the page title editor does:\n"
    "without surrounding spaces, centred, and cut to 19 characters with the editor's\n"
    "message on standard error when it is longer. Put -- before a TEXT that starts\n"
    "with a dash.\n";

const char kExportUsage[] =
    "Usage: plixa menu export [FILE] [--format json]\n"
    "\n"
    "Writes the whole menu (25 page titles, every button, the administrator's\n"
    "password digest, the colour and screen saver settings and the last page) as\n"
    "one TOML document to FILE, or to standard output without FILE or for -.\n"
    "'plixa menu import' reads it back to the same bytes. Passwords are stored\n"
    "digests, which reveal no password.\n"
    "\n"
    "  --format json   the same document in JSON (import reads TOML only)\n";

const char kImportUsage[] =
    "Usage: plixa menu import FILE [--dry-run] [--with-admin]\n"
    "\n"
    "Replaces the whole menu by a TOML document (as export writes it; - reads\n"
    "standard input). A button or page the document leaves out becomes empty; a\n"
    "setting it leaves out stays. The document is checked whole first: nothing is\n"
    "written unless all of it is valid, and then each file is replaced at once.\n"
    "\n"
    "  --dry-run      check the document and say what would change; write nothing\n"
    "  --with-admin   take the administrator's password from the document too\n"
    "                 (without it, the drive's stays)\n";

MenuArguments usageError(std::string message) {
  MenuArguments a;
  a.error = std::move(message);
  return a;
}

struct VerbName {
  const char* name;
  MenuCommand::Verb verb;
  int least;  // arguments
  int most;
};

constexpr VerbName kVerbNames[] = {
    {"list", MenuCommand::Verb::List, 0, 0},     {"show", MenuCommand::Verb::Show, 1, 1},
    {"set", MenuCommand::Verb::Set, 1, 1},       {"add", MenuCommand::Verb::Add, 0, 0},
    {"clear", MenuCommand::Verb::Clear, 1, 1},   {"title", MenuCommand::Verb::Title, 2, 2},
    {"export", MenuCommand::Verb::Export, 0, 1}, {"import", MenuCommand::Verb::Import, 1, 1},
};

// A whole number of at most three digits, or nothing.
std::optional<int> smallNumber(const std::string& text) {
  if (text.empty() || text.size() > 3) return std::nullopt;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// "3.12": page 3, slot 12.
std::optional<menu::Address> addressFrom(const std::string& text) {
  const auto dot = text.find('.');
  if (dot == std::string::npos) return std::nullopt;
  const auto page = smallNumber(text.substr(0, dot));
  const auto slot = smallNumber(text.substr(dot + 1));
  if (!page || !slot) return std::nullopt;
  return menu::Address{*page, *slot};
}

bool takesButtonOptions(MenuCommand::Verb v) { return v == MenuCommand::Verb::Set || v == MenuCommand::Verb::Add; }

}  // namespace

const char* menuVerbUsage(MenuCommand::Verb verb) {
  switch (verb) {
    case MenuCommand::Verb::List: return kListUsage;
    case MenuCommand::Verb::Show: return kShowUsage;
    case MenuCommand::Verb::Set: return kSetUsage;
    case MenuCommand::Verb::Add: return kAddUsage;
    case MenuCommand::Verb::Clear: return kClearUsage;
    case MenuCommand::Verb::Title: return kTitleUsage;
    case MenuCommand::Verb::Export: return kExportUsage;
    case MenuCommand::Verb::Import: return kImportUsage;
  }
  return kMenuUsage;
}

MenuArguments parseMenuArguments(const std::vector<std::string>& args) {
  MenuArguments result;
  MenuCommand& c = result.command;
  if (args.empty()) return usageError("a command is missing: list, show, set, add, clear, title, export or import");
  if (args[0] == "--help" || args[0] == "-h") {
    result.generalHelp = true;
    return result;
  }
  const VerbName* verb = nullptr;
  for (const VerbName& v : kVerbNames)
    if (args[0] == v.name) verb = &v;
  if (!verb) return usageError("unknown command '" + args[0] + "'");
  c.verb = verb->verb;
  const std::string name = verb->name;

  std::vector<std::string> positional;
  bool optionsEnded = false;
  std::optional<std::string> format;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      positional.push_back(arg);
      continue;
    }
    // The value of "--name=VALUE" or of "--name VALUE"; nothing when this is not --name.
    std::optional<std::string> missing;
    auto value = [&](const std::string& option) -> std::optional<std::string> {
      if (arg.rfind(option + "=", 0) == 0) return arg.substr(option.size() + 1);
      if (arg != option) return std::nullopt;
      if (i + 1 < args.size()) return args[++i];
      missing = option;
      return std::nullopt;
    };
    auto is = [&](const std::string& option) { return arg == option || arg.rfind(option + "=", 0) == 0; };
    const bool buttonOptions = takesButtonOptions(c.verb);
    ButtonChange& b = c.change;
    if (arg == "--") {
      optionsEnded = true;
    } else if (arg == "--help" || arg == "-h") {
      c.help = true;
      return result;
    } else if (is("--drive") || is("--home")) {
      const std::string option = is("--drive") ? "--drive" : "--home";
      const auto v = value(option);
      if (!v) return usageError(option + " wants a value");
      c.driveArguments.push_back(option + "=" + *v);
    } else if (is("--format") && (c.verb == MenuCommand::Verb::List || c.verb == MenuCommand::Verb::Show ||
                                  c.verb == MenuCommand::Verb::Export)) {
      format = value("--format");
      if (!format) return usageError("--format wants json");
    } else if (is("--page") && c.verb == MenuCommand::Verb::List) {
      const auto v = value("--page");
      const auto page = v ? smallNumber(*v) : std::nullopt;
      if (!page || !menu::isPage(*page)) return usageError("--page wants a page number from 1 to 25");
      c.page = *page;
    } else if (buttonOptions && (is("--title") || is("--dir") || is("--program"))) {
      const std::string option = is("--title") ? "--title" : is("--dir") ? "--dir" : "--program";
      const auto v = value(option);
      if (!v) return usageError(option + " wants a value");
      (option == "--title" ? b.title : option == "--dir" ? b.directory : b.program) = *v;
    } else if (buttonOptions && (arg == "--ask" || arg == "--no-ask")) {
      if (b.ask && *b.ask != (arg == "--ask")) return usageError("--ask and --no-ask cannot be used together");
      b.ask = arg == "--ask";
    } else if (buttonOptions && (arg == "--pause" || arg == "--no-pause")) {
      if (b.pause && *b.pause != (arg == "--pause")) return usageError("--pause and --no-pause cannot be used together");
      b.pause = arg == "--pause";
    } else if (buttonOptions && arg == "--protect") {
      b.protect = true;
    } else if (buttonOptions && arg == "--unprotect") {
      b.unprotect = true;
    } else if (buttonOptions && arg == "--password-stdin") {
      b.passwordFromStdin = true;
    } else if (c.verb == MenuCommand::Verb::Import && arg == "--dry-run") {
      c.dryRun = true;
    } else if (c.verb == MenuCommand::Verb::Import && arg == "--with-admin") {
      c.withAdministrator = true;
    } else if (arg.rfind("--password", 0) == 0 && buttonOptions) {
      return usageError("a password is never taken from the command line: use --protect");
    } else {
      return usageError("unknown option '" + arg + "' for " + name);
    }
    if (missing) return usageError(*missing + " wants a value");
  }

  if (format) {
    const std::string native = c.verb == MenuCommand::Verb::Export ? "toml" : "text";
    if (*format != "json" && *format != native) return usageError("--format wants json or " + native);
    c.json = *format == "json";
  }
  const ButtonChange& b = c.change;
  if (b.protect && b.unprotect) return usageError("--protect and --unprotect cannot be used together");
  if (b.passwordFromStdin && !b.protect) return usageError("--password-stdin goes with --protect");
  if (c.verb == MenuCommand::Verb::Add && b.unprotect) return usageError("add makes a button that has no password");

  const int count = static_cast<int>(positional.size());
  if (count < verb->least || count > verb->most) {
    const char* wants = c.verb == MenuCommand::Verb::Title    ? "a page number and a title, like: title 3 TOOLS"
                        : c.verb == MenuCommand::Verb::Import ? "one file (- for standard input)"
                        : c.verb == MenuCommand::Verb::Export ? "at most one file"
                        : verb->most == 1                     ? "one button, like 3.12"
                                                              : "no arguments";
    return usageError(name + " wants " + wants);
  }
  switch (c.verb) {
    case MenuCommand::Verb::Show:
    case MenuCommand::Verb::Set:
    case MenuCommand::Verb::Clear: {
      const auto a = addressFrom(positional[0]);
      if (!a) return usageError("'" + positional[0] + "' is no button: give page.slot, like 3.12");
      if (!menu::isAddress(*a))
        return usageError("there is no button " + positional[0] + ": pages are 1 to 25, slots 1 to 15");
      c.button = *a;
      break;
    }
    case MenuCommand::Verb::Title: {
      const auto page = smallNumber(positional[0]);
      if (!page || !menu::isPage(*page)) return usageError("'" + positional[0] + "' is no page: pages are 1 to 25");
      c.page = *page;
      c.text = positional[1];
      break;
    }
    case MenuCommand::Verb::Export:
    case MenuCommand::Verb::Import:
      if (!positional.empty()) c.file = positional[0];
      break;
    case MenuCommand::Verb::List:
    case MenuCommand::Verb::Add:
      break;
  }
  return result;
}

}  // namespace launcher
