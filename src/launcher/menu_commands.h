#pragma once
// `plixa menu ...`: the menu read and changed as text, for scripts, backups and version control.
// The command line is read by a pure function (parseMenuArguments); runMenuCommand carries it out.
#include <optional>
#include <string>
#include <vector>

#include "launcher/options.h"
#include "menu/pages.h"

namespace launcher {

// What `set` and `add` change; texts as given on the command line (UTF-8).
struct ButtonChange {
  std::optional<std::string> title;
  std::optional<std::string> directory;
  std::optional<std::string> program;
  std::optional<bool> ask;
  std::optional<bool> pause;
  bool protect = false;
  bool unprotect = false;
  bool passwordFromStdin = false;
};

struct MenuCommand {
  enum class Verb { List, Show, Set, Add, Clear, Title, Export, Import };
  Verb verb = Verb::List;
  bool help = false;              // --help: the verb's help, or the general one without a verb
  bool json = false;              // --format json
  std::optional<int> page;        // list --page N; title N
  menu::Address button;           // show, set, clear
  ButtonChange change;            // set, add
  std::string text;               // title's TEXT
  std::optional<std::string> file;  // export [FILE], import FILE; "-" is a standard stream
  bool dryRun = false;            // import --dry-run
  bool withAdministrator = false;  // import --with-admin
  std::vector<std::string> driveArguments;  // --drive and --home given after the verb, as given
};

struct MenuArguments {
  MenuCommand command;
  bool generalHelp = false;  // `plixa menu --help` (or no verb with --help)
  std::string error;         // a usage error: "set wants a button, like 3.12"; empty when none
};

// The arguments after the word "menu".
MenuArguments parseMenuArguments(const std::vector<std::string>& args);

// The --help texts: the general one, and each verb's. Every line fits in 80 columns.
extern const char kMenuUsage[];
const char* menuVerbUsage(MenuCommand::Verb verb);
inline constexpr MenuCommand::Verb kMenuVerbs[] = {
    MenuCommand::Verb::List,  MenuCommand::Verb::Show,   MenuCommand::Verb::Set,    MenuCommand::Verb::Add,
    MenuCommand::Verb::Clear, MenuCommand::Verb::Title, MenuCommand::Verb::Export, MenuCommand::Verb::Import};

// Carries out `plixa [OPTIONS] menu ARGS`; the exit status: 0 done, 1 refused or failed (the
// reason on standard error), 2 a usage error. Needs no terminal, and works while PLIXA runs.
int runMenuCommand(const Options& launcherOptions, const std::vector<std::string>& args);

}  // namespace launcher
