// plixa and plixaobj are one executable. Started as plixa it is the launcher; started as plixaobj
// (a link to it, which line 3 of plixa.bat reaches) it is the menu program. The launcher holds the
// menu's code, so when plixa.bat starts this same file it forks and runs the menu in the child:
// no second exec, no second C library start-up, and the menu still ends before the user's program
// runs.
#include "app/menu_program.h"
#include "launcher/launcher_main.h"
#include "launcher/options.h"

int main(int argc, char** argv) {
  if (argc > 0 && launcher::isMenuProgramName(argv[0])) return app::menuProgramMain(argc, argv);
  return launcher::launcherMain(argc, argv, app::menuProgramMain);
}
