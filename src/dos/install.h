#pragma once
// Installation of a home drive: the plixa folder with its data files and help file, the first
// plixa.bat, and the menu program made reachable as X:\plixa\plixaobj.exe.
#include <string>
#include <vector>

#include "dos/dos.h"

namespace dos {

// The bytes of each freshly installed file, for a home drive letter.
std::string freshMenuStore(char drive);   // menustor.dat: 376 records of 255 bytes
std::string freshMenuConfig(char drive);  // menucnfg.dat: " 3", " 1", "y", the letter, page 1
std::string freshPageTitles();            // pgecnfg.dat: 25 centred titles of 19 bytes
std::string freshLaunchBatch(char drive);  // plixa.bat: 12 CR LF lines that end the batch cleanly
std::string helpFileText();               // plixahlp.txt in code page 437, CR LF lines

// Creates whatever of the installation is missing on a drive (the plixa folder, each file),
// leaving every existing file as it is. Returns the DOS paths it created.
std::vector<std::string> installHomeDrive(const Machine& machine, char drive);

// Makes X:\plixa\plixaobj a symbolic link to the menu program when it is missing or a link that
// points elsewhere; a regular file of that name is left alone. False when nothing changed.
bool linkMenuProgram(const Machine& machine, char drive, const std::string& hostMenuProgram);

// The menu program built beside the running executable: <folder of /proc/self/exe>/plixaobj.
std::string menuProgramBesideLauncher();

}  // namespace dos
