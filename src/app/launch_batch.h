#pragma once
// The launch batch file plixa.bat: the 12 lines that run the chosen command and start the menu
// program again (or end the batch after the exit button).
#include <array>
#include <string>

#include "forms/system.h"

namespace app {

inline constexpr const char* kParameterPrompt =
    "Input parameters in text box. Select ESCAPE to proceed with no parameters";
inline constexpr const char* kParameterTitle = "PLIXA PARAMETER ENTRY";

struct ChosenCommand {
  int exitFlag = 0;
  std::string runDirectory;
  std::string runProgram;
  std::string runPrompt;
  int pauseFlag = 0;
};

using LaunchLines = std::array<std::string, 12>;

// The 12 lines for a choice; parameters is what the user typed (used only when asked for).
// A CR or LF byte inside a field becomes a space, so the file always has exactly 12 lines.
LaunchLines launchBatchLines(const ChosenCommand& choice, char homeDrive, const std::string& parameters);
// The file's bytes: each line ended by CR LF, nothing after the last.
std::string launchBatchBytes(const LaunchLines& lines);

// Asks for the parameters when the command wants them, then replaces homeDrive:\plixa.bat whole.
// False, with nothing written, when the user cancelled the parameter box.
bool writeLaunchBatch(System& sys);

}  // namespace app
