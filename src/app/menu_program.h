#pragma once
// The menu program's entry: what runs when the program is started as plixaobj, by line 3 of
// plixa.bat (exec'd, or forked by the launcher that holds the same code).

namespace app {

// Shows the menu until a choice, writes plixa.bat for it and returns the exit status; with
// --saver, the screen saver alone. argv[0] is not read.
int menuProgramMain(int argc, char** argv);

}  // namespace app
