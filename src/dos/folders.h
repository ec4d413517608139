#pragma once
// Directories as a user gives them to the menu: a host path typed where a DOS directory is wanted,
// and whether a directory can be changed to when its program is about to run.
#include <optional>
#include <string>

#include "dos/dos.h"

namespace dos {

struct TypedDirectory {
  enum class Problem {
    None,
    Relative,     // "./x", "../x": a host path must start at / or ~
    Missing,      // a host folder that does not exist (or is no folder)
    Unreachable,  // a host folder that no ready drive holds
  };
  std::string dos;  // what to store: the text as typed, or a host path's DOS form
  Problem problem = Problem::None;
};

// A directory as typed. A DOS path ("C:\GAMES", "GAMES") stays as it is; a host path ("/tmp",
// "~/src", "~" for $HOME) becomes the DOS path of that folder through the drive map, in capitals
// ("Z:\TMP", "H:\SRC"; a '%' doubled, for the launch batch file), or a problem and no DOS form.
TypedDirectory directoryOfTyped(const Machine& machine, const std::string& typed);

// The failure that the launch batch file would meet changing to a button's directory -- a change
// to the directory's first letter as a drive unless that is the home drive's letter (the drive
// line; a failing one changes nothing), then "cd" and the directory, from the root of the home
// drive -- or nothing when it would get there. An empty directory changes nothing and never fails;
// nor does one with a '%', which the batch file expands.
std::optional<DosError> directoryFailure(const Machine& machine, const std::string& directory);

}  // namespace dos
