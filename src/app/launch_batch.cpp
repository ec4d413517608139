#include "app/launch_batch.h"

#include <algorithm>
#include <cctype>

#include "menu/buttons.h"

namespace app {

namespace {

std::string oneLine(std::string text) {
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return text;
}

// The last three characters say it; of a name in quotes ("my tool.bat", as the browser stores a
// name with a blank), those before the closing quote.
bool isBatchProgram(const std::string& program) {
  const std::size_t end = program.size() >= 2 && program.back() == '"' ? program.size() - 1 : program.size();
  std::string upper = program.substr(end < 3 ? 0 : end - 3, std::min<std::size_t>(end, 3));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == "BAT";
}

}  // namespace

LaunchLines launchBatchLines(const ChosenCommand& choice, char homeDrive, const std::string& parameters) {
  const std::string home(1, homeDrive);
  const bool exiting = choice.exitFlag == 1;
  const std::string& dir = choice.runDirectory;

  const std::string lastCommand = exiting ? "goto end" : "goto recall";
  const std::string dirPrefix = exiting ? "echo THANK YOU FOR USING PLIXA" : "cd ";
  const std::string callPrefix = isBatchProgram(choice.runProgram) ? "call " : "";
  const std::string program = choice.runProgram.empty() ? "REM" : choice.runProgram;
  const std::string driveLine =
      dir.empty() || dir[0] == homeDrive || dir[0] == ' ' ? "REM" : std::string(1, dir[0]) + ":\\";
  const std::string params = menu::asksForParameters(choice.runPrompt) ? " " + parameters : "";
  const std::string pauseLine = menu::pauses(static_cast<std::int16_t>(choice.pauseFlag)) ? "pause" : "REM";

  LaunchLines lines = {
      "echo off",
      ":recall",
      home + ":\\plixa\\plixaobj.exe",
      "cls",
      driveLine,
      dirPrefix + dir,
      callPrefix + program + params,
      pauseLine,
      home + ":\\",
      "cd\\",
      lastCommand,
      ":end",
  };
  for (auto& line : lines) line = oneLine(line);
  return lines;
}

std::string launchBatchBytes(const LaunchLines& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

bool writeLaunchBatch(System& sys) {
  const ChosenCommand choice{sys.exitFlag, sys.runDirectory, sys.runProgram, sys.runPrompt, sys.pauseFlag};
  std::string parameters;
  if (menu::asksForParameters(choice.runPrompt)) {
    tk::InputClose closedBy = tk::InputClose::Ok;
    parameters = sys.ui->inputBox(kParameterPrompt, kParameterTitle, "", &closedBy);
    // Escape runs the program without parameters, as the prompt says; a button labelled Cancel
    // runs nothing.
    if (closedBy == tk::InputClose::Cancel) return false;
  }
  const char home = sys.drive();
  dos::writeFileAtomically(*sys.machine, data::launchBatchPath(home),
                           launchBatchBytes(launchBatchLines(choice, home, parameters)));
  return true;
}

}  // namespace app
