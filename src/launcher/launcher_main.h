#pragma once
// The launcher's entry: what runs when the program is started as plixa.
#include <array>

#include "dos/forked.h"

namespace launcher {

// The launcher's own exit statuses. With -c it exits with the line's ERRORLEVEL instead, and after
// SIGTERM or SIGHUP by that signal. The manual page's EXIT STATUS names each.
inline constexpr int kExitDone = 0;        // the menu system ended; --help, --version
inline constexpr int kExitFailed = 1;      // the home drive cannot be used, or the menu program failed
inline constexpr int kExitUsage = 2;       // the command line was wrong
inline constexpr std::array kExitStatuses = {kExitDone, kExitFailed, kExitUsage};

// Parses the command line, then runs one command line (-c), the screen saver (--saver) or the
// launch cycle of plixa.bat. `menuProgram` is the menu program's entry, which this executable
// also holds: where plixa.bat starts this same file, it runs in a forked child without an exec.
int launcherMain(int argc, char** argv, dos::OwnProgram menuProgram);

}  // namespace launcher
