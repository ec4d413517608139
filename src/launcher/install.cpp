#include "launcher/install.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "menu/pages.h"

namespace launcher {

namespace detail {
extern const char kHelpFile[];
extern const std::size_t kHelpFileSize;
}  // namespace detail

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isHostProgram(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(hostPath.c_str(), X_OK) == 0;
}

struct Sample {
  const char* title;
  const char* program;
  bool askParameters;
  bool pause;
};

// Commands found on every POSIX system, so a new menu does something at once.
const Sample kSamples[] = {
    {"DATE AND TIME", "date", false, true},
    {"DISK SPACE", "df -k", false, true},
    {"LIST FILES", "ls -l", true, true},
    {"SYSTEM NAME", "uname -a", false, true},
    {"HOST SHELL", "sh", false, false},
};

const char* const kPageNames[] = {"ONE",        "TWO",          "THREE",        "FOUR",         "FIVE",
                                  "SIX",        "SEVEN",        "EIGHT",        "NINE",         "TEN",
                                  "ELEVEN",     "TWELVE",       "THIRTEEN",     "FOURTEEN",     "FIFTEEN",
                                  "SIXTEEN",    "SEVENTEEN",    "EIGHTEEN",     "NINETEEN",     "TWENTY",
                                  "TWENTY-ONE", "TWENTY-TWO",   "TWENTY-THREE", "TWENTY-FOUR",  "TWENTY-FIVE"};
static_assert(std::size(kPageNames) == menu::kPageCount);

}  // namespace

std::vector<data::MenuRecord> freshMenuStore(char drive) {
  const std::string root = std::string(1, upper(drive)) + ":\\";
  // Every record not protected, the administrator's too: the first run creates its password.
  std::vector<data::MenuRecord> records(static_cast<std::size_t>(data::kMenuRecordCount), data::emptyButtonRecord());
  for (std::size_t i = 0; i < std::size(kSamples); ++i) {
    const Sample& s = kSamples[i];
    records[i] = data::buttonRecord(s.title, root, s.program, s.askParameters, s.pause);
  }
  return records;
}

data::ConfigRecord freshMenuConfig(char drive) {
  data::ConfigRecord r;
  r.backChoice = data::numberAsText(3);
  r.foreChoice = data::numberAsText(1);
  r.saverSwitch = 'y';
  r.driveLetter = upper(drive);
  r.lastPage = 1;
  return r;
}

std::vector<data::PageTitleRecord> freshPageTitles() {
  std::vector<data::PageTitleRecord> titles;
  for (const char* name : kPageNames) {
    data::PageTitleRecord t;
    t.title = data::centrePageTitle(std::string("PAGE ") + name);
    titles.push_back(t);
  }
  return titles;
}

std::string freshLaunchBatch(char drive) {
  const std::string d(1, upper(drive));
  const char* const lines[] = {"echo off", ":recall", nullptr, "cls",  "REM",      "REM",
                               "REM",      "REM",     nullptr, "cd\\", "goto end", ":end"};
  std::string bytes;
  for (int i = 0; i < 12; ++i) {
    if (i == 2)
      bytes += d + ":\\plixa\\plixaobj.exe";
    else if (i == 8)
      bytes += d + ":\\";
    else
      bytes += lines[i];
    bytes += "\r\n";
  }
  return bytes;
}

std::string helpFileText() { return std::string(detail::kHelpFile, detail::kHelpFileSize); }

std::string homeDriveProblem(const dos::DriveMap& drives, bool defaultDrives) {
  const char home = drives.home();
  const std::string root = drives.hostRoot(home);
  if (drives.isReady(home)) return "";
  std::error_code ec;
  if (defaultDrives && root == dos::DriveMap::defaultHomeFolder()) std::filesystem::create_directories(root, ec);
  if (drives.isReady(home)) return "";
  return "drive " + std::string(1, home) + ": is not ready: " +
         (std::filesystem::exists(root, ec) ? root + " is not a folder" : "the folder " + root + " does not exist");
}

std::vector<std::string> installHomeDrive(const dos::Machine& machine, char drive) {
  const char d = upper(drive);
  std::vector<std::string> created;
  const std::string folder = std::string(1, d) + ":\\plixa";
  const dos::HostEntry entry = machine.hostEntry(folder);
  const std::string& hostFolder = entry.path;
  if (!entry.isFolder()) {
    if (::mkdir(hostFolder.c_str(), 0777) != 0 && errno != EEXIST)
      throw errno == EACCES || errno == EROFS ? dos::DosError(dos::ErrorCode::AccessDenied) : dos::DosError::fromHost(errno);
    created.push_back(folder);
  }
  // A file's fresh contents are made only when it is missing: on a drive in use all of them exist,
  // and this runs before every start of the menu.
  const struct {
    std::string path;
    std::string (*bytes)(char drive);
  } files[] = {
      {data::menuStorePath(d), [](char c) { return data::recordFileBytes(freshMenuStore(c)); }},
      {data::menuConfigPath(d), [](char c) { return freshMenuConfig(c).toBytes(); }},
      {data::pageConfigPath(d), [](char) { return data::recordFileBytes(freshPageTitles()); }},
      {data::helpFilePath(d), [](char) { return helpFileText(); }},
      {data::launchBatchPath(d), [](char c) { return freshLaunchBatch(c); }},
      // A drive installed before salts were made gets its own at its next start.
      {data::passwordSaltPath(d), [](char) { return data::freshPasswordSalt(); }},
  };
  for (const auto& f : files) {
    if (machine.hostEntry(f.path).found) continue;
    if (dos::createFileExclusively(machine, f.path, f.bytes(d))) created.push_back(machine.absolute(f.path));
  }
  return created;
}

bool linkMenuProgram(const dos::Machine& machine, char drive, const std::string& hostMenuProgram) {
  if (hostMenuProgram.empty() || !isHostProgram(hostMenuProgram)) return false;
  const std::string link = machine.hostPath(std::string(1, upper(drive)) + ":\\plixa\\plixaobj");
  struct stat st;
  if (::lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return false;  // a program of the user's own
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == hostMenuProgram) return false;
  }
  // A new link beside the old one, then a rename over it: the name is never missing.
  // Named as every new file of ours is, so that one left by a launcher killed here is cleared.
  const std::string temp = dos::temporaryName(link.substr(0, link.rfind('/')));
  ::unlink(temp.c_str());
  if (::symlink(hostMenuProgram.c_str(), temp.c_str()) != 0) throw dos::DosError::fromHost(errno);
  if (::rename(temp.c_str(), link.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw dos::DosError::fromHost(error);
  }
  return true;
}

namespace {

// A text file of blank lines alone (up to its end or its Ctrl+Z) runs nothing.
bool onlyBlankLines(int fd) {
  char buffer[4096];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == '\x1a') return true;
      if (buffer[i] != ' ' && buffer[i] != '\t' && buffer[i] != '\r' && buffer[i] != '\n') return false;
    }
    at += n;
  }
}

}  // namespace

std::string launchBatchProblem(const dos::Machine& machine, char drive) {
  std::string host;
  try {
    host = machine.hostPath(data::launchBatchPath(upper(drive)));
  } catch (const dos::DosError& e) {
    return e.what();
  }
  const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    struct stat link;
    if (error == ENOENT && ::lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode))
      return "it is a symbolic link to a file that does not exist";
    if (error == ENOENT) return "the file does not exist";
    return std::string("it cannot be read: ") + std::strerror(error);
  }
  struct stat st;
  std::string problem;
  char first = 0;
  if (::fstat(fd, &st) != 0)
    problem = std::string("it cannot be read: ") + std::strerror(errno);
  else if (S_ISDIR(st.st_mode))
    problem = "it is a folder, not a file";
  else if (S_ISFIFO(st.st_mode))
    problem = "it is a FIFO (a named pipe), not a file";
  else if (!S_ISREG(st.st_mode))
    problem = "it is not a regular file";
  else if (const ssize_t n = ::pread(fd, &first, 1, 0); n < 0)
    problem = std::string("it cannot be read: ") + std::strerror(errno);
  else if (n == 0 || first == '\x1a')  // Ctrl+Z ends a DOS text file
    problem = "the file is empty";
  else if (onlyBlankLines(fd))
    problem = "the file holds only blank lines";
  ::close(fd);
  return problem;
}

std::string menuProgramOf(const std::string& launcherPath) {
  const std::filesystem::path folder = std::filesystem::path(launcherPath).parent_path();
  const std::string beside = (folder / "plixaobj").string();
  if (isHostProgram(beside)) return beside;
  return (folder / PLIXA_MENU_PROGRAM_FROM_BIN).lexically_normal().string();
}

std::string menuProgramOfLauncher() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  return menuProgramOf(std::string(self, static_cast<std::size_t>(n)));
}

}  // namespace launcher
