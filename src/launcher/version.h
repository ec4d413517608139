#pragma once
// What `plixa --version` prints: the version and which of the parts that live outside the
// launcher this installation found.
#include <string>
#include <vector>

namespace launcher {

struct OptionalParts {
  std::string menuProgram;  // host path of the menu program; "" when there is none
  std::string consoleFont;  // host path of the saver's console font; "" when there is none
};

// The parts of the running launcher: its menu program and the first of `fontCandidates` that exists.
OptionalParts findOptionalParts(const std::vector<std::string>& fontCandidates);

// Who holds the copyright and what the licence is, as the package's copyright file says.
extern const char kCopyrightLine[];
extern const char kLicenceLine[];

// The report: "plixa VERSION", the copyright and the licence, then one part a line.
std::string versionText(const std::string& version, const OptionalParts& parts);

}  // namespace launcher
