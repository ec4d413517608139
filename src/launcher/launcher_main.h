#pragma once
// The launcher's entry: what runs when the program is started as plixa.
#include "dos/forked.h"

namespace launcher {

// Parses the command line, then runs one command line (-c), the screen saver (--saver) or the
// launch cycle of plixa.bat. `menuProgram` is the menu program's entry, which this executable
// also holds: where plixa.bat starts this same file, it runs in a forked child without an exec.
int launcherMain(int argc, char** argv, dos::OwnProgram menuProgram);

}  // namespace launcher
