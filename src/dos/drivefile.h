#pragma once
// The drive map a user keeps: a text file of one "X = folder" line per drive. A line whose first
// character after any blanks is '#' is a comment, and blank lines are nothing; a '#' later in a line
// belongs to the folder's name. A folder is an absolute host path, or starts with "~" for the
// user's home folder.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dos {

struct DriveFileLine {
  char letter;         // upper case
  std::string folder;  // as written, "~" put in its place
  int line;            // 1-based
};

struct DriveFile {
  std::vector<DriveFileLine> drives;  // in the file's order, each letter once
  std::vector<std::string> errors;    // "line 3: ..." for each line that cannot be read
};

// The lines of a drive map file's text. `homeFolder` takes the place of a leading "~"; a line
// that cannot be read (no '=', no single letter before it, no folder, a relative folder, a letter
// given twice) maps nothing and is named in errors.
DriveFile readDriveFile(std::string_view text, const std::string& homeFolder);

// A drive map file's text for the drives given, letter and folder, with a comment on the format.
std::string driveFileText(const std::vector<std::pair<char, std::string>>& drives);

}  // namespace dos
