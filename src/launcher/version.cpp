#include "launcher/version.h"

#include <unistd.h>

#include "launcher/install.h"

namespace launcher {

const char kCopyrightLine[] = "Copyright (C) 2026 the PLIXA developers.";
// The repository grants no licence; packaging/copyright says the same.
const char kLicenceLine[] = "No licence has been granted: all rights reserved.";

OptionalParts findOptionalParts(const std::vector<std::string>& fontCandidates) {
  OptionalParts parts;
  const std::string menu = menuProgramOfLauncher();
  if (!menu.empty() && ::access(menu.c_str(), X_OK) == 0) parts.menuProgram = menu;
  for (const std::string& font : fontCandidates)
    if (::access(font.c_str(), R_OK) == 0) {
      parts.consoleFont = font;
      break;
    }
  return parts;
}

std::string versionText(const std::string& version, const OptionalParts& parts) {
  std::string text = "plixa " + version + "\n" + kCopyrightLine + "\n" + kLicenceLine + "\n";
  text += "menu program: " + (parts.menuProgram.empty() ? "not found" : parts.menuProgram) + "\n";
  text += "console font: " +
          (parts.consoleFont.empty() ? "not found (install console-data); the screen saver draws its text as boxes"
                                     : parts.consoleFont) +
          "\n";
  // Sixel is the terminal's to offer: it is asked for at run time, not found at install time.
  text += "sixel: used by the screen saver when the terminal answers the device-attributes query with it\n";
  return text;
}

}  // namespace launcher
