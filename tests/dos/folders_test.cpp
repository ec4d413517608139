// Host folders typed as a button's directory, and directories checked before their program runs.
#include "dos/folders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "dos/names.h"
#include "scratch.h"

using dostest::Scratch;
using Problem = dos::TypedDirectory::Problem;

namespace {

// C: and D: over the scratch folder, H: the home folder, Z: the host's root.
dos::Machine machineWithHost(const Scratch& s) {
  s.mkdir("C");
  s.mkdir("D");
  s.mkdir("home/src");
  dos::DriveMap map;
  map.map('C', s.at("C"));
  map.map('D', s.at("D"));
  map.map('H', s.at("home"));
  map.map('Z', "/");
  map.setHome('C');
  return dos::Machine(map);
}

struct HomeIs {
  std::string saved;
  explicit HomeIs(const std::string& folder) : saved(std::getenv("HOME") ? std::getenv("HOME") : "") {
    ::setenv("HOME", folder.c_str(), 1);
  }
  ~HomeIs() { ::setenv("HOME", saved.c_str(), 1); }
};

TEST(FoldersTest, AHostFolderBecomesItsDosFormOnTheDriveThatHoldsItMostClosely) {
  Scratch s;
  const dos::Machine machine = machineWithHost(s);
  const HomeIs home(s.at("home"));
  s.mkdir("D/Games/Old");
  s.mkdir("outside");
  s.mkdir("D/100%");
  s.write("C/file.txt", "");
  ::symlink(s.at("D/Games").c_str(), s.at("C/link").c_str());
  const std::string scratchOnZ = [&] {
    std::string z = "Z:";
    for (char c : s.path()) z += c == '/' ? '\\' : dos::upperDos(c);
    return z;
  }();
  const struct {
    std::string typed, dos;
    Problem problem;
  } cases[] = {
      {"C:\\GAMES", "C:\\GAMES", Problem::None},  // a DOS path stays as typed
      {"games", "games", Problem::None},
      {s.at("D/Games/Old"), "D:\\GAMES\\OLD", Problem::None},
      {s.at("D/Games/Old/"), "D:\\GAMES\\OLD", Problem::None},
      {s.at("D"), "D:\\", Problem::None},
      {s.at("C/link"), "C:\\LINK", Problem::None},  // a link on a drive stays on it
      {"~/src", "H:\\SRC", Problem::None},
      {"~", "H:\\", Problem::None},
      {s.at("outside"), scratchOnZ + "\\OUTSIDE", Problem::None},
      {s.at("D/100%"), "D:\\100%%", Problem::None},  // as the launch batch file reads it
      {"./x", "./x", Problem::Relative},
      {"../x", "../x", Problem::Relative},
      {s.at("missing"), s.at("missing"), Problem::Missing},
      {s.at("C/file.txt"), s.at("C/file.txt"), Problem::Missing},  // no folder
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const dos::TypedDirectory got = dos::directoryOfTyped(machine, c.typed);
    EXPECT_EQ(got.problem, c.problem);
    EXPECT_EQ(got.dos, c.dos);
  }
  // Without Z: the rest of the host is out of reach.
  dos::DriveMap confined;
  confined.map('C', s.at("C"));
  EXPECT_EQ(dos::directoryOfTyped(dos::Machine(confined), s.at("outside")).problem, Problem::Unreachable);
  // A link off the drives that leads onto one is taken where it leads.
  s.mkdir("C/sub");
  ::symlink(s.at("C/sub").c_str(), s.at("outside/toC").c_str());
  EXPECT_EQ(dos::directoryOfTyped(dos::Machine(confined), s.at("outside/toC")).dos, "C:\\SUB");
}

TEST(FoldersTest, ADirectoryIsCheckedAsTheLaunchBatchFileWouldChangeToIt) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.mkdir("C/GAMES");
  s.mkdir("D/DOCS");
  s.mkdir("C/DATA");
  machine.changeDrive('D');  // where the command shell left the menu does not count
  const struct {
    std::string directory;
    std::optional<dos::ErrorCode> failure;
  } cases[] = {
      {"", std::nullopt},
      {"C:\\GAMES", std::nullopt},
      {"c:\\games", std::nullopt},
      {"D:\\DOCS", std::nullopt},
      {"GAMES", std::nullopt},  // no drive G: to change to, so from the root of C:
      {"C:\\MISSING", dos::ErrorCode::PathNotFound},
      {"D:\\GAMES", dos::ErrorCode::PathNotFound},
      {"N:\\", dos::ErrorCode::DriveNotReady},
      {"Q:\\X", dos::ErrorCode::InvalidDrive},
      {"DATA", dos::ErrorCode::PathNotFound},
      {"%TEMP%", std::nullopt},  // the batch file expands it: not foreseen  // its first letter changes to D:, which has no DATA
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.directory);
    const std::optional<dos::DosError> failure = dos::directoryFailure(machine, c.directory);
    EXPECT_EQ(failure ? std::optional(failure->code()) : std::nullopt, c.failure);
  }
  EXPECT_EQ(machine.currentDirectory(), "D:\\");  // the check changes nothing
}

}  // namespace
