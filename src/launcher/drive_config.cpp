#include "launcher/drive_config.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "dos/drivefile.h"
#include "launcher/read_to_end.h"

namespace launcher {

namespace {

std::string envOr(const char* name, const std::string& otherwise) {
  const char* v = std::getenv(name);
  return v ? v : otherwise;
}

std::string userHomeFolder() {
  std::string home = envOr("HOME", "");
  if (home.empty())
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  return home;
}

enum class Read { Done, Missing, Failed };

// A whole file with POSIX calls (the launcher keeps no iostream); `error` says why it failed.
Read readWhole(const std::string& path, std::string& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Read::Missing;
    error = std::strerror(errno);
    return Read::Failed;
  }
  bytes.clear();  // a read again, after a write that found the file made meanwhile, holds only the file
  const int failure = readToEnd(fd, bytes);
  ::close(fd);
  if (failure != 0) error = std::strerror(failure);
  return failure == 0 ? Read::Done : Read::Failed;
}

// Writes a new file only where there is none; `error` says why not.
bool writeNew(const std::string& path, const std::string& bytes, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  const bool whole = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  if (!whole) error = std::strerror(errno);
  if (::close(fd) != 0 && whole) error = std::strerror(errno);
  if (!error.empty()) ::unlink(path.c_str());
  return error.empty();
}

// The map of the drive map file, written first when it is missing.
void fromDriveFile(const DriveSources& sources, DrivesInForce& d) {
  const std::string& path = sources.filePath;
  std::string text, error;
  switch (readWhole(path, text, error)) {
    case Read::Done:
      break;
    case Read::Failed:
      d.error = "cannot read the drive map " + path + ": " + error;
      return;
    case Read::Missing: {
      std::vector<std::pair<char, std::string>> fresh = newUserDrives(sources);
      text = dos::driveFileText(fresh);
      if (writeNew(path, text, error)) {
        d.note = "wrote a new drive map in " + path + " (plixa --drives shows it)";
      } else if (readWhole(path, text, error) != Read::Done) {
        // Used for this run all the same; the next start tries again.
        text = dos::driveFileText(fresh);
        d.note = "cannot write the drive map " + path + " (" + error + "); using a new user's map for this run";
      }
      break;
    }
  }
  const dos::DriveFile file = dos::readDriveFile(text, sources.homeFolder);
  for (const std::string& e : file.errors) d.error += (d.error.empty() ? "" : "\n") + path + ", " + e;
  if (d.error.empty() && file.drives.empty()) d.error = "the drive map " + path + " maps no drive";
  if (!d.error.empty()) return;
  for (const dos::DriveFileLine& line : file.drives) {
    d.drives.map(line.letter, line.folder);
    d.origins[line.letter] = path + ", line " + std::to_string(line.line);
  }
  d.drives.setHome(d.drives.isMapped('C') ? 'C' : file.drives.front().letter);
}

}  // namespace

DriveSources driveSourcesOfProcess() {
  DriveSources s;
  s.inheritedDrives = envOr(dos::kDrivesVariable, "");
  s.inheritedHome = envOr(dos::kHomeVariable, "");
  s.homeFolder = userHomeFolder();
  const std::string config = envOr("XDG_CONFIG_HOME", "");
  s.filePath = (!config.empty() && config[0] == '/' ? config : s.homeFolder + "/.config") + "/plixa/drives";
  s.homeDriveFolder = dos::DriveMap::defaultHomeFolder();
  return s;
}

std::vector<std::pair<char, std::string>> newUserDrives(const DriveSources& sources) {
  std::vector<std::pair<char, std::string>> drives = {{'C', sources.homeDriveFolder}};
  if (!sources.homeFolder.empty()) drives.emplace_back('H', sources.homeFolder);
  drives.emplace_back('Z', "/");
  return drives;
}

DrivesInForce drivesInForce(const Options& options, const DriveSources& sources) {
  DrivesInForce d;
  if (options.drives.empty() && !sources.inheritedDrives.empty()) {
    d.drives = dos::DriveMap::parse(sources.inheritedDrives, sources.inheritedHome);
    for (char letter : d.drives.letters()) d.origins[letter] = std::string(dos::kDrivesVariable) + " (the plixa this one runs under)";
  }
  if (options.drives.empty() && d.drives.letters().empty()) {
    fromDriveFile(sources, d);
    if (!d.error.empty()) return d;
  }
  DriveChoice choice = chooseDrives(options, d.drives);
  if (!choice.error.empty()) {
    d.error = choice.error;
    d.usageError = true;
    return d;
  }
  d.drives = std::move(choice.drives);
  for (const auto& [letter, folder] : options.drives) d.origins[letter] = "--drive";
  return d;
}

std::vector<std::string> errorLines(const DrivesInForce& d) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at <= d.error.size();) {
    const std::size_t end = std::min(d.error.find('\n', at), d.error.size());
    lines.push_back(d.error.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

std::string drivesReport(const DrivesInForce& d) {
  std::string out;
  for (char letter : d.drives.letters()) {
    out += std::string(1, letter) + ": " + d.drives.hostRoot(letter) + "  (";
    if (letter == d.drives.home()) out += "home drive; ";
    if (!d.drives.isReady(letter)) out += "not ready; ";
    const auto origin = d.origins.find(letter);
    out += "from " + (origin == d.origins.end() ? std::string("?") : origin->second) + ")\n";
  }
  return out;
}

}  // namespace launcher
