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
// Why a command that would start the menu again is not run: in a message box for the first
// command, as a line (then a key) for one typed at the prompt, which then ends the shell as EXIT;
// as a line for one in a batch file the shell runs, which then goes on.
inline constexpr const char* kShellMenuRunning = "PLIXA IS ALREADY RUNNING: THAT COMMAND WOULD START IT AGAIN.";
inline constexpr const char* kShellMenuRunningKey = "PRESS A KEY.";

// The click of shellbuttn on `menu`. An empty or cancelled first command changes nothing, nor does
// one that would start the menu again, beyond a message saying so.
// Otherwise the menu is hidden (its modal showing ends, and the start-up cycle shows it again as it
// was) and the shell runs until EXIT; a run-time error ends it with its message.
void commandShell(System& sys, tk::Form& menu);

}  // namespace mainmenu
