// DOS paths over a drive map, from any bytes. What must hold for every path that resolves:
// - it never leaves its drive's root: the host path, as the host reads it (up to a NUL byte), is
//   the drive's folder or below it, with no ".." step;
// - its absolute DOS form is "X:\" and names, with no "." or ".." step, and resolves to the same
//   host path again;
// - after cd to it, the current directory of its drive is that absolute form.
// Input: lines; "cd PATH" changes the directory, "X:" the drive, any other line is a path to check.
// The same bytes are read as a drive map file too: every drive it gives has a letter A..Z of its
// own and an absolute folder without a NUL or a line break, the map travels whole in PLIXA_DRIVES,
// and every line it cannot read is named by a line number the input has.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/drivefile.h"
#include "fuzz_support.h"

using fuzzsupport::check;

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// The drives: C: and D: hold a few folders (names in mixed case), N: is mapped to a folder that
// does not exist (a drive that is not ready).
const dos::DriveMap& drives() {
  static const dos::DriveMap map = [] {
    const std::string root = fuzzsupport::scratchFolder();
    for (const char* folder : {"C/Games/Level1", "C/PLIXA", "C/a b/c", "D/Data/Old", "D/x"})
      std::filesystem::create_directories(root + "/" + folder);
    dos::DriveMap m;
    m.map('C', root + "/C");
    m.map('D', root + "/D");
    m.map('N', root + "/missing");
    m.setHome('C');
    return m;
  }();
  return map;
}

void checkPath(const dos::Machine& machine, const std::string& path) {
  std::string absolute, host;
  try {
    absolute = machine.absolute(path);
    host = machine.hostPath(path);
  } catch (const dos::DosError&) {
    return;  // an invalid drive or one that is not ready
  }
  const std::string detail = "path: " + path + "\nabsolute: " + absolute + "\nhost: " + host;
  check(absolute.size() >= 3 && absolute[0] >= 'A' && absolute[0] <= 'Z' && absolute[1] == ':' && absolute[2] == '\\',
        "an absolute path starts with its drive's root", detail);
  if (absolute.size() > 3)
    for (const std::string& step : split(absolute.substr(3), '\\'))
      check(!step.empty() && step != "." && step != "..", "an absolute path has no empty, . or .. step", detail);

  const std::string root = machine.drives().hostRoot(absolute[0]);
  const std::string seen = host.c_str();  // what a host call is given
  check(seen == root || seen.compare(0, root.size() + 1, root + "/") == 0, "a host path lies on its drive's folder",
        detail);
  if (seen.size() > root.size())
    for (const std::string& step : split(seen.substr(root.size() + 1), '/'))
      check(step != "..", "a host path never climbs above its drive's folder", detail);

  check(machine.hostPath(absolute) == host, "the absolute path resolves to the same host path", detail);
}

void checkDriveFile(const std::string& text) {
  const dos::DriveFile file = dos::readDriveFile(text, "/home/fuzz");
  const std::size_t lines = split(text, '\n').size();
  std::string letters;
  dos::DriveMap map;
  for (const dos::DriveFileLine& d : file.drives) {
    const std::string detail = std::string("letter: ") + d.letter + "\nfolder: " + d.folder;
    check(d.letter >= 'A' && d.letter <= 'Z' && letters.find(d.letter) == std::string::npos,
          "a drive map file gives each letter A..Z once", detail);
    letters += d.letter;
    check(!d.folder.empty() && d.folder[0] == '/' && d.folder.find_first_of(std::string("\0\n", 2)) == std::string::npos,
          "a drive's folder is an absolute host path of one line", detail);
    check(d.line >= 1 && static_cast<std::size_t>(d.line) <= lines, "a drive names a line the file has", detail);
    map.map(d.letter, d.folder);  // never refused
  }
  // The map reaches child programs whole through PLIXA_DRIVES.
  const dos::DriveMap back = dos::DriveMap::parse(map.toEnvironment(), "");
  check(back.letters() == map.letters(), "the drive map travels in PLIXA_DRIVES with every letter", map.toEnvironment());
  for (char letter : map.letters())
    check(back.isMapped(letter) && back.hostRoot(letter) == map.hostRoot(letter),
          "the drive map travels in PLIXA_DRIVES with every folder",
          map.toEnvironment());
  for (const std::string& e : file.errors) {
    const std::size_t number = e.rfind("line ", 0) == 0 ? std::strtoul(e.c_str() + 5, nullptr, 10) : 0;
    check(number >= 1 && number <= lines, "an error names a line the file has", e);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = fuzzsupport::bytesOf(data, size);
  checkDriveFile(input);
  dos::Machine machine(drives());
  for (const std::string& line : split(input, '\n')) {
    try {
      if (line.rfind("cd ", 0) == 0) {
        const std::string target = line.substr(3);
        const std::string absolute = machine.absolute(target);  // before cd: a relative path is from here
        machine.changeDirectory(target);
        check(machine.currentDirectory(absolute[0]) == absolute, "cd makes the path its drive's current directory",
              "path: " + target + "\nabsolute: " + absolute + "\ncurrent: " + machine.currentDirectory(absolute[0]));
      } else if (line.size() == 2 && line[1] == ':') {
        machine.changeDrive(line[0]);
      } else {
        checkPath(machine, line);
      }
    } catch (const dos::DosError&) {
      // "Path not found", "Invalid drive specification", "Drive not ready": each a clear answer
    }
  }
  checkPath(machine, machine.currentDirectory());
  return 0;
}
