#pragma once
// Installation of a home drive: the plixa folder with its data files and help file, the first
// plixa.bat, and the menu program made reachable as X:\plixa\plixaobj.exe.
#include <string>
#include <vector>

#include "data/records.h"
#include "dos/dos.h"

namespace launcher {

// What a fresh drive holds, for a home drive letter.
std::vector<data::MenuRecord> freshMenuStore(char drive);  // a few sample buttons on page 1, the rest empty
data::ConfigRecord freshMenuConfig(char drive);            // background 3, text 1, saver on, page 1
std::vector<data::PageTitleRecord> freshPageTitles();       // "PAGE ONE" .. "PAGE TWENTY-FIVE"
std::string freshLaunchBatch(char drive);  // plixa.bat: 12 CR LF lines that start the menu and end cleanly
std::string helpFileText();                // plixahlp.txt in code page 437, CR LF lines

// Why the home drive's folder cannot be used ("drive C: is not ready: the folder /x does not
// exist"); empty when it can. The default home folder (defaultDrives) is made on first use; a
// folder named by --drive must exist.
std::string homeDriveProblem(const dos::DriveMap& drives, bool defaultDrives);

// Creates whatever of the installation is missing on a drive (the plixa folder, each file),
// leaving every existing file as it is. Returns the DOS paths it created.
std::vector<std::string> installHomeDrive(const dos::Machine& machine, char drive);

// Makes X:\plixa\plixaobj a symbolic link to the menu program when it is missing or a link that
// points elsewhere; a regular file of that name is left alone. False when nothing changed.
bool linkMenuProgram(const dos::Machine& machine, char drive, const std::string& hostMenuProgram);

// Why the launch batch file on a drive cannot start the cycle ("the file is empty", "it is a
// folder, not a file", "it cannot be read: Permission denied"); empty when it can. Opening it
// never waits, not even on a FIFO.
std::string launchBatchProblem(const dos::Machine& machine, char drive);

// The menu program that belongs to the launcher at `launcherPath`: the plixaobj beside it (the build
// folder), else the one where an installed tree keeps it (bin/plixa finds libexec/plixa/plixaobj),
// whichever is a program first; the installed place when neither is.
std::string menuProgramOf(const std::string& launcherPath);
// menuProgramOf the running executable (/proc/self/exe); "" when that cannot be read.
std::string menuProgramOfLauncher();

}  // namespace launcher
