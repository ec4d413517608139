#include "dos/install.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/hostfs.h"

namespace dos {

namespace detail {
extern const char kHelpSource[];
extern const std::size_t kHelpSourceSize;
}  // namespace detail

namespace {

const std::string kMarker(20, 'x');

std::string field(const std::string& text, std::size_t width) {
  std::string f = text.substr(0, width);
  f.resize(width, ' ');
  return f;
}

// A run button's title as the command editor stores it: centred in 19, the left pad rounded down,
// then one space; an empty title is 19 NUL bytes and the space.
std::string buttonTitle(const std::string& text) {
  if (text.empty()) return std::string(19, '\0') + " ";
  const std::size_t left = (19 - text.size()) / 2;
  return field(std::string(left, ' ') + text, 19) + " ";
}

// A page title: centred in 19, the left pad rounded half to even.
std::string pageTitle(const std::string& text) {
  const std::size_t room = 19 - text.size();
  std::size_t left = room / 2;
  if (room % 2 == 1 && left % 2 == 1) ++left;
  return field(std::string(left, ' ') + text, 19);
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

std::string buttonRecord(const std::string& title, const std::string& directory, const std::string& program,
                         bool askParameters, bool pause) {
  std::string r = buttonTitle(title);
  r += field(directory, 80);
  r += field(program, 128);
  r += field(askParameters ? "yes" : "", 5);
  r += pause ? std::string("\xff\xff", 2) : std::string(2, '\0');
  r += kMarker;
  return r;
}

const char* const kPageNames[] = {"ONE",        "TWO",          "THREE",        "FOUR",         "FIVE",
                                  "SIX",        "SEVEN",        "EIGHT",        "NINE",         "TEN",
                                  "ELEVEN",     "TWELVE",       "THIRTEEN",     "FOURTEEN",     "FIFTEEN",
                                  "SIXTEEN",    "SEVENTEEN",    "EIGHTEEN",     "NINETEEN",     "TWENTY",
                                  "TWENTY-ONE", "TWENTY-TWO",   "TWENTY-THREE", "TWENTY-FOUR",  "TWENTY-FIVE"};

// The code page 437 byte of a Unicode character the help source uses beyond ASCII.
int cp437Of(unsigned code) {
  static const struct {
    unsigned unicode;
    int byte;
  } table[] = {{0x2500, 196}, {0x2502, 179}, {0x2550, 205}, {0x2551, 186}, {0x250C, 218}, {0x2510, 191},
               {0x2514, 192}, {0x2518, 217}, {0x25BA, 16},  {0x25C4, 17},  {0x2192, 26},  {0x2190, 27},
               {0x2022, 7},   {0x00B7, 250}, {0x2591, 176}, {0x2588, 219}, {0x00E9, 130}};
  for (const auto& e : table)
    if (e.unicode == code) return e.byte;
  return '?';
}

}  // namespace

std::string freshMenuStore(char drive) {
  const std::string home = std::string(1, detail::upper(drive)) + ":\\";
  std::string bytes;
  bytes.reserve(376 * 255);
  for (int n = 1; n <= 376; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    if (i < std::size(kSamples)) {
      const Sample& s = kSamples[i];
      bytes += buttonRecord(s.title, home, s.program, s.askParameters, s.pause);
    } else {
      bytes += buttonRecord("", "", "", false, false);
    }
  }
  return bytes;
}

std::string freshMenuConfig(char drive) {
  std::string r = " 3 1y";
  r += detail::upper(drive);
  r += std::string("\x01\x00", 2);
  return r;
}

std::string freshPageTitles() {
  std::string bytes;
  for (const char* name : kPageNames) bytes += pageTitle(std::string("PAGE ") + name);
  return bytes;
}

std::string freshLaunchBatch(char drive) {
  const std::string d(1, detail::upper(drive));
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

std::string helpFileText() {
  const auto* s = reinterpret_cast<const unsigned char*>(detail::kHelpSource);
  const std::size_t n = detail::kHelpSourceSize;
  std::string out;
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    if (c == '\r') {
      ++i;
    } else if (c == '\n') {
      out += "\r\n";
      ++i;
    } else if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
    } else {
      // One UTF-8 sequence of the source becomes one byte of the code page.
      unsigned code = 0;
      std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      code = len == 1 ? c : c & (0x7Fu >> len);
      for (std::size_t k = 1; k < len && i + k < n; ++k) code = (code << 6) | (s[i + k] & 0x3Fu);
      out += static_cast<char>(cp437Of(code));
      i += len;
    }
  }
  return out;
}

std::vector<std::string> installHomeDrive(const Machine& machine, char drive) {
  const std::string d(1, detail::upper(drive));
  std::vector<std::string> created;
  const std::string folder = d + ":\\plixa";
  const std::string hostFolder = machine.hostPath(folder);
  if (!detail::isHostDirectory(hostFolder)) {
    if (::mkdir(hostFolder.c_str(), 0777) != 0 && errno != EEXIST)
      throw errno == EACCES || errno == EROFS ? DosError(ErrorCode::AccessDenied) : DosError::fromHost(errno);
    created.push_back(folder);
  }
  const struct {
    std::string path;
    std::string bytes;
  } files[] = {
      {d + ":\\plixa\\menustor.dat", freshMenuStore(drive)},
      {d + ":\\plixa\\menucnfg.dat", freshMenuConfig(drive)},
      {d + ":\\plixa\\pgecnfg.dat", freshPageTitles()},
      {d + ":\\plixa\\plixahlp.txt", helpFileText()},
      {d + ":\\plixa.bat", freshLaunchBatch(drive)},
  };
  for (const auto& f : files)
    if (createFileExclusively(machine, f.path, f.bytes)) created.push_back(machine.absolute(f.path));
  return created;
}

bool linkMenuProgram(const Machine& machine, char drive, const std::string& hostMenuProgram) {
  if (hostMenuProgram.empty() || !detail::isHostExecutable(hostMenuProgram)) return false;
  const std::string link = machine.hostPath(std::string(1, detail::upper(drive)) + ":\\plixa\\plixaobj");
  struct stat st;
  if (::lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) return false;  // a program of the user's own
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n >= 0 && std::string(target, static_cast<std::size_t>(n)) == hostMenuProgram) return false;
  }
  // A new link beside the old one, then a rename over it: the name is never missing.
  const std::string temp = link.substr(0, link.rfind('/')) + "/.plixaobj-link-" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  if (::symlink(hostMenuProgram.c_str(), temp.c_str()) != 0) throw DosError::fromHost(errno);
  if (::rename(temp.c_str(), link.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    throw DosError::fromHost(error);
  }
  return true;
}

std::string menuProgramBesideLauncher() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  const std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/')) + "/plixaobj";
}

}  // namespace dos
