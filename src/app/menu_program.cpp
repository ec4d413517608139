// plixaobj: the menu program. Started by line 3 of plixa.bat; it shows the menu, writes the next
// plixa.bat for the user's choice and ends, so the chosen program runs with the menu out of memory.
// `plixaobj --saver` (what `plixa --saver` runs) shows the screen saver until a key, and ends.
#include "app/menu_program.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "app/fsview.h"
#include "app/screen_saver.h"
#include "app/startup.h"
#include "dos/dos.h"
#include "cp437/cp437.h"
#include "forms/all/forms.h"
#include "saver/font_file.h"
#include "saver/saver.h"
#include "saver/toolkit_screen.h"
#include "toolkit/terminal/terminal_backend.h"
#include "toolkit/toolkit.h"

namespace {

// The saver on its own: no form is open, and it ends on the plain console rather than bringing
// back a forms display that has nothing to show.
struct PreviewForms : app::SaverForms {
  using app::SaverForms::SaverForms;
  void showDisplay() override {}
};

// The saver's font, its notes kept in `notes`.
std::shared_ptr<const tk::Font> saverFont(std::string& notes) {
  std::ostringstream out;
  auto font = saver::saverFont(out);
  notes += out.str();
  return font;
}

// Everything that uses the terminal lives in here, so that the terminal is restored by the time
// an error is reported. Notes that arise while the terminal is the menu's go out after it has been
// given back. No iostream here: its standard streams and locale cost a start 0.1 ms before anything
// is shown.
int run(bool saverOnly, std::string& lateNotes) {
  // Notes go out before the terminal is taken over, where the user can still read them.
  std::string problem;
  const int idleSeconds = app::saverIdleSeconds(std::getenv(app::kIdleVariable), problem);
  if (!problem.empty()) std::fprintf(stderr, "plixaobj: %s\n", problem.c_str());
  // The saver's font is read and unpacked when the saver first runs, not at every start of the
  // menu; a start only makes sure there is one to read, so a missing font is still told here.
  const bool fontLater = !saverOnly && saver::anyReadable(saver::kConsoleFonts);
  std::shared_ptr<const tk::Font> font;
  if (!fontLater) {
    std::string notes;
    font = saverFont(notes);
    std::fputs(notes.c_str(), stderr);
  }

  dos::Machine machine = dos::Machine::fromEnvironment();
  app::DosFileSystemView disks(machine);
  tk::TerminalBackend terminal;
  tk::Toolkit ui(terminal);
  ui.fileSystem = &disks;
  app::CommandRunner commands(ui, machine);
  ui.runCommand = [&commands](const std::string& line) { return commands.run(line); };

  System sys;
  sys.ui = &ui;
  sys.machine = &machine;
  sys.saverTicks = static_cast<std::int16_t>(idleSeconds);
  sys.runScreenSaver = [&sys, &lateNotes, font, fontLater] {
    app::runScreenSaver(sys, fontLater ? saverFont(lateNotes) : font);
  };
  if (saverOnly) {
    PreviewForms forms(sys);
    saver::ToolkitScreen screen(ui);
    saver::runScreenSaver(forms, screen, font);
    return 0;
  }
  defineMenuForms(ui, sys);
  return app::runMenuProgram(sys);
}

// Input that reached the terminal before the menu let go of it (the release half of the click
// that chose a button, say) belongs to the menu: the next program must not read it as typing.
void dropPendingInput() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace

namespace app {

int menuProgramMain(int argc, char** argv) {
  // DOS has no job control: Ctrl+Z never stops the menu. Ignored before curses starts, so curses
  // sets up no suspend of its own either (which would stop the menu, and paint a stale screen
  // over the console when it went on). The programs it starts get the default back.
  std::signal(SIGTSTP, SIG_IGN);
  bool saverOnly = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--saver") == 0) {
      saverOnly = true;
    } else {
      std::fprintf(stderr, "plixaobj: unknown argument '%s'; the menu program takes none but --saver\n", argv[i]);
      return 2;
    }
  }
  std::string failure;
  std::string lateNotes;
  try {
    const int status = run(saverOnly, lateNotes);
    dropPendingInput();
    std::fputs(lateNotes.c_str(), stderr);
    return status;
  } catch (...) {
    failure = app::runTimeErrorText(std::current_exception());
  }
  dropPendingInput();
  std::fputs(lateNotes.c_str(), stderr);
  // A non-zero status tells the launcher not to run the previous choice again.
  std::fprintf(stderr, "PLIXA: run-time error: %s\n", cp437::toConsoleUtf8(failure).c_str());
  return 1;
}

}  // namespace app
