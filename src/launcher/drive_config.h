#pragma once
// Which drive map a start of plixa uses, and where each of its letters came from: the --drive
// options; else the map of the plixa this one runs under (PLIXA_DRIVES); else the user's drive map
// file, which the first start writes with a new user's map.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dos/dos.h"
#include "launcher/options.h"

namespace launcher {

// What the choice depends on outside the command line.
struct DriveSources {
  std::string inheritedDrives;  // PLIXA_DRIVES, "" when unset
  std::string inheritedHome;    // PLIXA_HOME
  std::string filePath;         // the drive map file (driveFilePath())
  std::string homeFolder;       // the user's home folder, for "~" and H:
  std::string homeDriveFolder;  // where a new user's C: lives (DriveMap::defaultHomeFolder())
};

// The sources of this process: its environment, $XDG_CONFIG_HOME/plixa/drives (when that is an
// absolute path) else ~/.config/plixa/drives.
DriveSources driveSourcesOfProcess();

// A new user's map: C: the home drive's folder, H: the home folder, Z: the host's root (the
// letter Wine gives it).
std::vector<std::pair<char, std::string>> newUserDrives(const DriveSources& sources);

struct DrivesInForce {
  dos::DriveMap drives;
  std::map<char, std::string> origins;  // "--drive", "/home/u/.config/plixa/drives, line 3", ...
  std::string error;       // why this start cannot go on, one message a line; empty when it can
  bool usageError = false;  // the error is the command line's (status 2)
  std::string note;        // something done that the user should hear of once ("wrote ...")
};

// The map for these options. A drive map file that is missing is written (its folder made); one
// that cannot be read, or that has a line that cannot be read, is an error naming the file and
// the line, as is --home naming a letter that is not mapped.
DrivesInForce drivesInForce(const Options& options, const DriveSources& sources);

// The lines of inForce.error, each to be said on a line of its own.
std::vector<std::string> errorLines(const DrivesInForce& inForce);

// What `plixa --drives` prints: a line per letter with its folder and where it came from.
std::string drivesReport(const DrivesInForce& inForce);

}  // namespace launcher
