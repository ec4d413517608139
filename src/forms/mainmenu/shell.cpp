#include "forms/mainmenu/shell.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "saver/printat.h"

namespace mainmenu {

namespace {

constexpr std::uint8_t kShellFill = 255, kMenuFill = 176;

// DOS's upper case: the letters a to z only.
std::string upperCase(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// A line that names the menu program would start a second menu inside the first.
bool namesTheMenu(const std::string& line) { return upperCase(line).find("PLIXA") != std::string::npos; }

void runLine(tk::Toolkit& ui, const std::string& line) {
  if (!ui.runCommand) throw std::runtime_error("Cannot start the command interpreter");
  ui.runCommand(line);
}

}  // namespace

void commandShell(System& sys, tk::Form& menu) {
  tk::Toolkit& ui = *sys.ui;
  bool hidden = false;
  try {
    std::string first = ui.inputBox(std::string(kShellPromptFirst) + "\r\r" + kShellPromptSecond, kShellTitle);
    if (namesTheMenu(first)) first.clear();
    if (first.empty()) return;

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
    saver::printAt(ui, -1, 0, kShellReturnLine);
    for (;;) {
      ui.beep();
      saver::printAt(ui, -1, 0, kShellPathLine + machine.currentDirectory());
      std::string line = ui.consoleReadLine(kShellCommandPrompt);
      if (namesTheMenu(line)) line = "EXIT";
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
