#include "forms/mainmenu/shell.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "dos/interpreter.h"
#include "toolkit/print_at.h"

namespace mainmenu {

namespace {

constexpr std::uint8_t kShellFill = 255, kMenuFill = 176;

// DOS's upper case: the letters a to z only.
std::string upperCase(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// A line that starts the menu program or the launcher (by name or by path, in any case) would start
// a second menu inside the first. Any other line may name PLIXA: "cd \plixa" is the user's business.
bool startsTheMenu(const std::string& line) {
  std::string name = upperCase(dos::programFileName(line));
  for (const char* ext : {".EXE", ".COM", ".BAT"})
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0) name.resize(name.size() - 4);
  return name == "PLIXA" || name == "PLIXAOBJ";
}

void runLine(tk::Toolkit& ui, const std::string& line) {
  if (!ui.runCommand) throw std::runtime_error("Cannot start the command interpreter");
  ui.runCommand(line);
}

}  // namespace

void commandShell(System& sys, tk::Form& menu) {
  tk::Toolkit& ui = *sys.ui;
  bool hidden = false;
  try {
    const std::string first =
        ui.inputBox(std::string(kShellPromptFirst) + "\r\r" + kShellPromptSecond, kShellTitle);
    if (first.empty()) return;
    if (startsTheMenu(first)) {
      ui.msgBox(kShellMenuRunning, tk::MsgButtons::Ok, "PLIXA");
      return;
    }

    ui.setDesktop(kShellFill, 0, 7);
    menu.hide();
    ui.hideDisplay();
    hidden = true;
    ui.consoleClear();

    dos::Machine& machine = *sys.machine;
    const char home = upperCase(std::string(1, sys.drive()))[0];
    if (machine.currentDrive() != home) machine.changeDrive(home);
    machine.changeDirectory("\\");
    runLine(ui, first);
    tk::printAt(ui, -1, 0, kShellReturnLine);
    for (;;) {
      ui.beep();
      tk::printAt(ui, -1, 0, kShellPathLine + machine.currentDirectory());
      const std::string line = ui.consoleReadLine(kShellCommandPrompt);
      if (startsTheMenu(line)) {
        tk::printAt(ui, -1, 0, std::string(kShellMenuRunning) + " " + kShellMenuRunningKey);
        ui.consoleReadKey();
        break;
      }
      if (upperCase(line) == "EXIT") break;
      runLine(ui, line);
    }
    ui.setDesktop(kMenuFill, 7, 0);
  } catch (const std::exception& e) {
    // The message is shown on the forms display, over the shell's black desktop.
    if (hidden) ui.showDisplay();
    ui.msgBox(upperCase(e.what()), tk::MsgButtons::Ok, "PLIXA");
    ui.setDesktop(kMenuFill, 7, 0);
  }
  if (hidden) ui.showDisplay();
}

}  // namespace mainmenu
