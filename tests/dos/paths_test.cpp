// Drive map and DOS path translation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "dos/dos.h"
#include "scratch.h"

using dostest::Scratch;
using dostest::errorOf;

namespace {

struct PathCase {
  const char* dosPath;
  const char* absolute;                  // "" for an error
  const char* host;                      // below the scratch folder; "" for an error
  std::optional<dos::ErrorCode> error{};  // what an error case throws
};

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch.mkdir("C/Plixa/Sub");
    scratch.write("C/Plixa/MenuStor.dat", "");
    scratch.mkdir("D/Work");
    machine.changeDirectory("plixa");  // matched without regard to case
  }
  Scratch scratch;
  dos::Machine machine = dostest::machineOver(scratch);
};

TEST_F(PathsTest, TranslatesDosPathsToHostPaths) {
  const PathCase cases[] = {
      {"menustor.dat", "C:\\Plixa\\MenuStor.dat", "C/Plixa/MenuStor.dat"},
      {"C:\\PLIXA\\SUB", "C:\\Plixa\\Sub", "C/Plixa/Sub"},
      {"c:/plixa/sub/../MENUSTOR.DAT", "C:\\Plixa\\MenuStor.dat", "C/Plixa/MenuStor.dat"},
      {"\\..\\..\\plixa", "C:\\Plixa", "C/Plixa"},
      {"..\\..\\..", "C:\\", "C"},
      {"C:\\..\\New.Txt", "C:\\New.Txt", "C/New.Txt"},
      {"sub\\.\\New Folder\\A.b", "C:\\Plixa\\Sub\\New Folder\\A.b", "C/Plixa/Sub/New Folder/A.b"},
      {"D:work", "D:\\Work", "D/Work"},
      {"d:\\WORK\\x.TXT", "D:\\Work\\x.TXT", "D/Work/x.TXT"},
      {"N:\\x", "", "", dos::ErrorCode::DriveNotReady},
      {"q:x", "", "", dos::ErrorCode::InvalidDrive},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.dosPath);
    if (*c.host) {
      EXPECT_EQ(machine.absolute(c.dosPath), c.absolute);
      EXPECT_EQ(machine.hostPath(c.dosPath), scratch.at(c.host));
    } else {
      EXPECT_EQ(errorOf([&] { machine.absolute(c.dosPath); }), c.error);
      EXPECT_EQ(errorOf([&] { machine.hostPath(c.dosPath); }), c.error);
    }
  }
  // A path ends at a NUL byte, where the host stops reading it: "..<NUL>" is not a name.
  EXPECT_EQ(machine.hostPath(std::string("\\..\0\\x", 6)), scratch.at("C"));
  EXPECT_EQ(machine.absolute(std::string("sub\0\\..", 6)), "C:\\Plixa\\Sub");
}

TEST_F(PathsTest, KeepsACurrentDirectoryPerDrive) {
  machine.changeDirectory("D:\\work");  // another drive: only its directory changes
  EXPECT_EQ(machine.currentDrive(), 'C');
  EXPECT_EQ(machine.currentDirectory(), "C:\\Plixa");
  EXPECT_EQ(machine.currentDirectory('d'), "D:\\Work");
  machine.changeDrive('d');
  EXPECT_EQ(machine.currentDirectory(), "D:\\Work");
  EXPECT_EQ(machine.hostCurrentDirectory(), scratch.at("D/Work"));
  EXPECT_EQ(machine.hostPath("C:sub"), scratch.at("C/Plixa/Sub"));
  machine.changeDirectory("\\");
  EXPECT_EQ(machine.currentDirectory(), "D:\\");
  EXPECT_EQ(machine.currentDirectory('C'), "C:\\Plixa");
}

TEST_F(PathsTest, RefusesDirectoriesAndDrivesThatAreNotThere) {
  EXPECT_EQ(errorOf([&] { machine.changeDirectory("nowhere"); }), dos::ErrorCode::PathNotFound);
  EXPECT_EQ(errorOf([&] { machine.changeDirectory("menustor.dat"); }), dos::ErrorCode::PathNotFound);
  EXPECT_EQ(errorOf([&] { machine.changeDrive('N'); }), dos::ErrorCode::DriveNotReady);
  EXPECT_EQ(errorOf([&] { machine.changeDrive('Q'); }), dos::ErrorCode::InvalidDrive);
  EXPECT_EQ(errorOf([&] { machine.currentDirectory('N'); }), dos::ErrorCode::DriveNotReady);
  EXPECT_EQ(machine.currentDirectory(), "C:\\Plixa");  // nothing changed
}

TEST(DriveMapTest, TravelsThroughTheEnvironmentValue) {
  dos::DriveMap map;
  map.map('d', "/srv/data;old");  // a ';' inside a folder name survives
  map.map('C', "/home/u/C/");
  map.setHome('D');
  EXPECT_EQ(map.toEnvironment(), "C=/home/u/C;D=/srv/data;old");
  const dos::DriveMap back = dos::DriveMap::parse(map.toEnvironment(), "D");
  EXPECT_EQ(back.letters(), "CD");
  EXPECT_EQ(back.hostRoot('D'), "/srv/data;old");
  EXPECT_EQ(back.home(), 'D');
  // A home letter that is not mapped falls back to C:, else the first drive.
  EXPECT_EQ(dos::DriveMap::parse("C=/a;E=/b", "Z").home(), 'C');
  EXPECT_EQ(dos::DriveMap::parse("E=/b;F=/c", "").home(), 'E');
  EXPECT_EQ(errorOf([&] { map.hostRoot('Q'); }), dos::ErrorCode::InvalidDrive);
}

TEST(DriveMapTest, DefaultHomeFolderFollowsXdgDataHome) {
  const char* saved = std::getenv("XDG_DATA_HOME");
  const std::string keep = saved ? saved : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(dos::DriveMap::defaultHomeFolder(), "/xdg/data/plixa/C");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(dos::DriveMap::defaultHomeFolder(), "/home/someone/.local/share/plixa/C");
  if (saved)
    ::setenv("XDG_DATA_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", home.c_str(), 1);
}

TEST(MachineTest, AChildRebuildsItsDirectoryFromTheWorkingFolder) {
  Scratch scratch;
  scratch.mkdir("C/Plixa/Sub");
  scratch.mkdir("C/Plixa/Sub/Nested");
  scratch.mkdir("elsewhere");
  char previous[4096];
  ASSERT_TRUE(::getcwd(previous, sizeof previous));
  // D: lies inside C:'s folder; the closer root wins.
  ::setenv(dos::kDrivesVariable, ("C=" + scratch.at("C") + ";D=" + scratch.at("C/Plixa/Sub")).c_str(), 1);
  ::setenv(dos::kHomeVariable, "C", 1);

  ASSERT_EQ(::chdir(scratch.at("C/Plixa").c_str()), 0);
  EXPECT_EQ(dos::Machine::fromEnvironment().currentDirectory(), "C:\\Plixa");
  ASSERT_EQ(::chdir(scratch.at("C/Plixa/Sub/Nested").c_str()), 0);
  EXPECT_EQ(dos::Machine::fromEnvironment().currentDirectory(), "D:\\Nested");
  ASSERT_EQ(::chdir(scratch.at("elsewhere").c_str()), 0);
  const dos::Machine outside = dos::Machine::fromEnvironment();
  EXPECT_EQ(outside.currentDirectory(), "C:\\");

  ASSERT_EQ(::chdir(previous), 0);
  ::unsetenv(dos::kDrivesVariable);
  ::unsetenv(dos::kHomeVariable);
}

}  // namespace
