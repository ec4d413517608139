#pragma once
// Start-up, the first run and the menu cycle of the menu program.
#include <exception>
#include <string>

#include "forms/system.h"

namespace app {

inline constexpr const char* kConfigurationError =
    "CONFIGURATION FILES NOT FOUND. PLEASE CHANGE TO THE ROOT DIRECTORY OF THE DRIVE THAT CONTAINS PLIXA AND "
    "TYPE PLIXA.";
inline constexpr const char* kFirstRunMessage =
    "This is the first time you have run the PLIXA menu system. "
    "You need to choose an administrator password that "
    "is under 20 characters long. When you have decided upon one, "
    "write it down and press O.K.";
inline constexpr const char* kViewPasswordQuestion = "Would you like to view your administrator password?";
inline constexpr const char* kAdminPrompt = "Input administrator password now";

enum class StartResult {
  Ready,               // the menu cycle may begin
  ConfigurationError,  // the data files could not be opened; the message was shown
  Cancelled,           // the first-run password was not given
};

// Opens the data files through the current drive, creates the administrator password on the
// first run, keeps its stored form in adminPassword and reads configRecord.
StartResult startUp(System& sys);

// Shows the main menu until it closes with a chosen command or the exit request.
void menuCycle(System& sys);

// The text of the run-time error report for an error that ended the run: its message, and for a
// file error the file's DOS name, "Access denied (C:\plixa\menucnfg.dat)".
std::string runTimeErrorText(std::exception_ptr error);

// The whole run: start-up, the menu cycle and the launch batch file. Returns the exit status:
// 0 after writing plixa.bat or a cancelled first run, 1 after the configuration error.
int runMenuProgram(System& sys);

}  // namespace app
