// The drive map file and which map a start of plixa uses.
#include "launcher/drive_config.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "dos/drivefile.h"
#include "dos/scratch.h"

namespace {

using dostest::Scratch;

TEST(DriveFileTest, ReadsOneDriveALineAndNamesEachLineItCannotRead) {
  const dos::DriveFile f = dos::readDriveFile(
      "# my drives\r\n"
      "C = ~/dos\r\n"
      "\n"
      "  d=/mnt/data # and more\n"
      "E = relative\n"
      "c = /again\n"
      "CD = /x\n"
      "just words\n"
      "F =\n"
      "G = /a;B=/b\n"
      "H = ~",
      "/home/me");
  ASSERT_EQ(f.drives.size(), 3u);
  EXPECT_EQ(f.drives[0].letter, 'C');
  EXPECT_EQ(f.drives[0].folder, "/home/me/dos");
  EXPECT_EQ(f.drives[0].line, 2);
  EXPECT_EQ(f.drives[1].letter, 'D');
  EXPECT_EQ(f.drives[1].folder, "/mnt/data # and more");  // a '#' inside a line is the folder's
  EXPECT_EQ(f.drives[2].letter, 'H');
  EXPECT_EQ(f.drives[2].folder, "/home/me");
  EXPECT_EQ(f.errors, (std::vector<std::string>{
                          "line 5: the folder \"relative\" is not an absolute path (start it with / or ~)",
                          "line 6: C: is mapped already on line 2",
                          "line 7: \"CD\" is not a drive letter (A to Z)",
                          "line 8: \"just words\" is not of the form X = folder",
                          "line 9: no folder for F:",
                          "line 10: the folder \"/a;B=/b\" holds \";X=\", which PLIXA_DRIVES cannot carry",
                      }));
  // What driveFileText writes reads back as it was.
  const dos::DriveFile back = dos::readDriveFile(dos::driveFileText({{'C', "/a b"}, {'Z', "/"}}), "");
  EXPECT_TRUE(back.errors.empty());
  ASSERT_EQ(back.drives.size(), 2u);
  EXPECT_EQ(back.drives[0].folder, "/a b");
  EXPECT_EQ(back.drives[1].folder, "/");
}

struct DrivesInForceTest : ::testing::Test {
  Scratch s;
  launcher::DriveSources sources;
  void SetUp() override {
    sources.filePath = s.at("config/plixa/drives");
    sources.homeFolder = s.at("home");
    sources.homeDriveFolder = s.at("home/.local/share/plixa/C");
    s.mkdir("home");
  }
  launcher::DrivesInForce choose(std::vector<std::string> args = {}) {
    const launcher::Arguments a = launcher::parseArguments(args, sources.homeFolder);
    return launcher::drivesInForce(a.options, sources);
  }
};

TEST_F(DrivesInForceTest, AFirstStartWritesANewUsersMapAndLaterStartsReadIt) {
  const launcher::DrivesInForce first = choose();
  EXPECT_EQ(first.error, "");
  EXPECT_NE(first.note.find("wrote a new drive map in " + sources.filePath), std::string::npos);
  EXPECT_EQ(first.drives.letters(), "CHZ");
  EXPECT_EQ(first.drives.home(), 'C');
  EXPECT_EQ(first.drives.hostRoot('C'), sources.homeDriveFolder);
  EXPECT_EQ(first.drives.hostRoot('H'), s.at("home"));
  EXPECT_EQ(first.drives.hostRoot('Z'), "/");
  EXPECT_EQ(launcher::drivesReport(first),
            "C: " + sources.homeDriveFolder + "  (home drive; not ready; from " + sources.filePath + ", line 6)\n" +
                "H: " + s.at("home") + "  (from " + sources.filePath + ", line 7)\n" +
                "Z: /  (from " + sources.filePath + ", line 8)\n");

  // The user's own map: read at the next start, C: home when it is there.
  s.write("config/plixa/drives", "D = /srv\nC = " + s.at("c") + "\n");
  launcher::DrivesInForce again = choose();
  EXPECT_EQ(again.note, "");
  EXPECT_EQ(again.drives.letters(), "CD");
  EXPECT_EQ(again.drives.home(), 'C');
  s.write("config/plixa/drives", "D = /srv\n");
  EXPECT_EQ(choose().drives.home(), 'D');
  EXPECT_EQ(choose({"--home", "Q"}).error, "the home drive Q: is not mapped");
}

TEST_F(DrivesInForceTest, DriveOptionsAndAnEnclosingPlixaComeBeforeTheFile) {
  s.write("config/plixa/drives", "C = /from/file\n");
  const launcher::DrivesInForce given = choose({"--drive", "D=/given"});
  EXPECT_EQ(given.drives.letters(), "D");
  EXPECT_EQ(launcher::drivesReport(given), "D: /given  (home drive; not ready; from --drive)\n");
  sources.inheritedDrives = "C=/outer;E=/e";
  sources.inheritedHome = "E";
  const launcher::DrivesInForce inner = choose();
  EXPECT_EQ(inner.drives.letters(), "CE");
  EXPECT_EQ(inner.drives.home(), 'E');
  EXPECT_EQ(inner.origins.at('C'), "PLIXA_DRIVES (the plixa this one runs under)");
}

TEST_F(DrivesInForceTest, AFileThatCannotBeReadStopsTheStartWithItsName) {
  s.write("config/plixa/drives", "C = /ok\nC: = /x\n");
  EXPECT_EQ(choose().error, sources.filePath + ", line 2: \"C:\" is not a drive letter (A to Z)");
  s.write("config/plixa/drives", "C: = /x\nC = /ok\nD: = /y\n");
  EXPECT_EQ(launcher::errorLines(choose()),
            (std::vector<std::string>{sources.filePath + ", line 1: \"C:\" is not a drive letter (A to Z)",
                                      sources.filePath + ", line 3: \"D:\" is not a drive letter (A to Z)"}));
  s.write("config/plixa/drives", "# nothing\n");
  EXPECT_EQ(choose().error, "the drive map " + sources.filePath + " maps no drive");
  ::chmod(sources.filePath.c_str(), 0);
  if (::geteuid() != 0) {
    EXPECT_EQ(choose().error, "cannot read the drive map " + sources.filePath + ": Permission denied");
  }
  ::chmod(sources.filePath.c_str(), 0644);
  // A map that cannot be written is used for the run all the same, and said so.
  s.write("config2", "a file where a folder should be");
  sources.filePath = s.at("config2/plixa/drives");
  const launcher::DrivesInForce unwritten = choose();
  EXPECT_EQ(unwritten.drives.letters(), "CHZ");
  EXPECT_NE(unwritten.note.find("cannot write the drive map"), std::string::npos) << unwritten.note;
}

}  // namespace
