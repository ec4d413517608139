// plixaobj: the menu program. Started by line 3 of plixa.bat; it shows the menu, writes the next
// plixa.bat for the user's choice and ends, so the chosen program runs with the menu out of memory.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "app/fsview.h"
#include "app/startup.h"
#include "dos/dos.h"
#include "forms/dirview/dirview.h"
#include "forms/editcom/editcom.h"
#include "forms/mainmenu/mainmenu.h"
#include "forms/password/password.h"
#include "forms/titleedit/titleedit.h"
#include "toolkit/terminal/cp437.h"
#include "toolkit/terminal/terminal_backend.h"
#include "toolkit/toolkit.h"

namespace {

// Everything that uses the terminal lives in here, so that the terminal is restored by the time
// an error is reported.
int run() {
  dos::Machine machine = dos::Machine::fromEnvironment();
  app::DosFileSystemView disks(machine);
  tk::TerminalBackend terminal;
  tk::Toolkit ui(terminal);
  ui.fileSystem = &disks;

  System sys;
  sys.ui = &ui;
  sys.machine = &machine;
  definePasswordForm(ui, sys);
  defineMainMenu(ui, sys);
  defineEditor(ui, sys);
  defineBrowser(ui, sys);
  defineTitleEditor(ui, sys);
  return app::runMenuProgram(sys);
}

// Input that reached the terminal before the menu let go of it (the release half of the click
// that chose a button, say) belongs to the menu: the next program must not read it as typing.
void dropPendingInput() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace

int main() {
  std::string failure;
  try {
    const int status = run();
    dropPendingInput();
    return status;
  } catch (...) {
    failure = app::runTimeErrorText(std::current_exception());
  }
  dropPendingInput();
  // A non-zero status tells the launcher not to run the previous choice again.
  std::fprintf(stderr, "PLIXA: run-time error: %s\n", tk::cp437::toConsoleUtf8(failure).c_str());
  return 1;
}
