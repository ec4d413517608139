#pragma once
// The launcher's command line, read by a pure function: no output, no environment, no exit.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dos/dos.h"

namespace launcher {

extern const char kUsage[];  // what --help prints

struct Options {
  std::vector<std::pair<char, std::string>> drives;  // --drive X=FOLDER, letters upper case, each once, in order
  std::optional<char> home;                            // --home X
  std::optional<std::string> line;                     // -c LINE
  bool saver = false;                                  // --saver: the screen saver until a key
  bool listDrives = false;                             // --drives: print the drive map in force
};

struct Arguments {
  enum class Action { Run, ShowHelp, ShowVersion, UsageError, Menu };
  Action action = Action::Run;
  Options options;     // for Run and Menu
  std::vector<std::string> menuArguments;  // for Menu: what follows the word "menu"
  std::string error;   // for UsageError: "unknown argument '--x'"
};

// The arguments after the program's name. A --drive folder that starts with "~" gets
// `homeDirectory` ($HOME) in its place, as not every shell expands a '~' after "X="; an empty
// homeDirectory leaves it. Reading stops at the first --help, --version or error; "--" ends the
// options, and as the launcher takes no operands, nothing may follow it. --version stands last.
// The word "menu" ends the launcher's options too: the rest are the text commands' (menu_commands.h).
Arguments parseArguments(const std::vector<std::string>& args, const std::string& homeDirectory);

struct DriveChoice {
  dos::DriveMap drives;
  std::string error;  // a usage error ("the home drive D: is not mapped"); empty when none
};

// The drive map the options ask for: their --drive letters, the first of them the home drive, or,
// without any, `inherited` (the map of an enclosing plixa, else the drive map file); then --home.
DriveChoice chooseDrives(const Options& options, const dos::DriveMap& inherited);

// Whether a program started under `argv0` is the menu program: its file name, without a ".exe"
// and in any case, is plixaobj. Every other name starts the launcher.
bool isMenuProgramName(const std::string& argv0);

}  // namespace launcher
