#include "dos/drivefile.h"

#include <cctype>

#include "dos/hostfs.h"

namespace dos {

namespace {

std::string lineError(int line, const std::string& text) { return "line " + std::to_string(line) + ": " + text; }

// PLIXA_DRIVES separates its entries at a ';' followed by a letter and '=', so a folder that
// holds one would reach child programs as two drives.
bool travelsBadly(const std::string& folder) {
  for (std::size_t i = 0; i + 2 < folder.size(); ++i)
    if (folder[i] == ';' && std::isalpha(static_cast<unsigned char>(folder[i + 1])) && folder[i + 2] == '=') return true;
  return false;
}

}  // namespace

DriveFile readDriveFile(std::string_view text, const std::string& homeFolder) {
  DriveFile file;
  int number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = detail::trimBlanks(line);
    if (line.empty() || line[0] == '#') continue;
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
      file.errors.push_back(lineError(number, "\"" + line + "\" is not of the form X = folder"));
      continue;
    }
    const std::string letter = detail::trimBlanks(line.substr(0, equals));
    std::string folder = detail::trimBlanks(line.substr(equals + 1));
    const char up = letter.size() == 1 ? detail::upper(letter[0]) : 0;
    if (up < 'A' || up > 'Z') {
      file.errors.push_back(lineError(number, "\"" + letter + "\" is not a drive letter (A to Z)"));
      continue;
    }
    if (folder.empty()) {
      file.errors.push_back(lineError(number, std::string("no folder for ") + up + ":"));
      continue;
    }
    if (folder.find('\0') != std::string::npos) {
      file.errors.push_back(lineError(number, std::string("the folder for ") + up + ": holds a NUL byte"));
      continue;
    }
    if (folder == "~" || folder.rfind("~/", 0) == 0) {
      if (homeFolder.empty()) {
        file.errors.push_back(lineError(number, "\"~\" stands for the home folder, and HOME names none"));
        continue;
      }
      folder = homeFolder + folder.substr(1);
    }
    if (travelsBadly(folder)) {
      file.errors.push_back(lineError(number, "the folder \"" + folder + "\" holds \";X=\", which PLIXA_DRIVES cannot carry"));
      continue;
    }
    if (folder[0] != '/') {
      file.errors.push_back(lineError(number, "the folder \"" + folder + "\" is not an absolute path (start it with / or ~)"));
      continue;
    }
    bool twice = false;
    for (const DriveFileLine& d : file.drives)
      if (d.letter == up) {
        file.errors.push_back(lineError(number, std::string(1, up) + ": is mapped already on line " + std::to_string(d.line)));
        twice = true;
      }
    if (!twice) file.drives.push_back({up, folder, number});
  }
  return file;
}

std::string driveFileText(const std::vector<std::pair<char, std::string>>& drives) {
  std::string text =
      "# PLIXA's drives: one line per drive letter, X = host folder (an absolute path, or ~ for your\n"
      "# home folder). Read at every start of plixa; plixa --drive X=FOLDER replaces the map for one run.\n"
      "# C: is the home drive, which holds the menu's files, when it is mapped. A folder that does not\n"
      "# exist is a drive that is not ready. Z: = / opens the whole host to the menu and its commands:\n"
      "# leave it out to keep them in the folders mapped here.\n";
  for (const auto& [letter, folder] : drives) text += std::string(1, letter) + " = " + folder + "\n";
  return text;
}

}  // namespace dos
