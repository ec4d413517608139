#pragma once
// The main menu's command shell: DOS commands typed on the plain console while the menu program
// stays in memory, run through the command interpreter (Toolkit::runCommand) until EXIT.
#include "forms/system.h"

namespace mainmenu {

inline constexpr const char* kShellPromptFirst =
    "Type DOS commands here, then press O.K. Type CLS to enter shell without commands.";
inline constexpr const char* kShellPromptSecond =
    "Do not run large programs from this shell, as PLIXA is residing in memory during this session.";
inline constexpr const char* kShellTitle = "PLIXA COMMAND SHELL";
inline constexpr const char* kShellReturnLine = "TYPE EXIT TO RETURN TO PLIXA.";
inline constexpr const char* kShellPathLine = "PATH =  ";
inline constexpr const char* kShellCommandPrompt = "COMMAND \xC4> ";

// The click of shellbuttn on `menu`. An empty, cancelled or refused first command changes nothing.
// Otherwise the menu is hidden (its modal showing ends, and the start-up cycle shows it again as it
// was) and the shell runs until EXIT; a run-time error ends it with its message.
void commandShell(System& sys, tk::Form& menu);

}  // namespace mainmenu
