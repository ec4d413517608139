#include "dos/folders.h"

#include <sys/stat.h>

#include <cstdlib>

#include "dos/commandline.h"
#include "dos/hostfs.h"
#include "dos/names.h"

namespace dos {

TypedDirectory directoryOfTyped(const Machine& machine, const std::string& typed) {
  TypedDirectory result{typed};
  const bool home = typed == "~" || typed.rfind("~/", 0) == 0;
  if (typed.rfind("./", 0) == 0 || typed.rfind("../", 0) == 0) {
    result.problem = TypedDirectory::Problem::Relative;
    return result;
  }
  if (!home && typed.rfind('/', 0) != 0) return result;  // a DOS path
  const char* homeFolder = std::getenv("HOME");
  // The typed text is DOS text (code page 437); the host spells its names in UTF-8.
  const std::string host = home ? std::string(homeFolder ? homeFolder : "") + hostTextOf(typed.substr(1)) : hostTextOf(typed);
  struct stat st;
  if ((home && (!homeFolder || !*homeFolder)) || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    result.problem = TypedDirectory::Problem::Missing;
    return result;
  }
  const std::optional<std::string> dos = machine.dosPathOf(host);
  if (!dos) {
    result.problem = TypedDirectory::Problem::Unreachable;
    return result;
  }
  result.dos = batchLiteral(detail::upperCase(*dos));  // the launch batch file reads "%%" as '%'
  return result;
}

std::optional<DosError> directoryFailure(const Machine& machine, const std::string& directory) {
  // A '%' is expanded by the batch file ("%TEMP%", "%%"), which a check here cannot foresee.
  if (directory.empty() || directory.find('%') != std::string::npos) return std::nullopt;
  Machine trial = machine;
  const char home = machine.drives().home();
  try {
    trial.changeDrive(home);
    trial.changeDirectory("\\");
  } catch (const DosError& e) {
    return e;
  }
  if (directory[0] != home && directory[0] != ' ') {
    try {
      trial.changeDrive(directory[0]);
    } catch (const DosError&) {
      // The batch file says so and goes on, on the home drive.
    }
  }
  try {
    trial.changeDirectory(directory);
  } catch (const DosError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace dos
