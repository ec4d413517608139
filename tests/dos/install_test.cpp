// Installation of a home drive.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "dos/install.h"
#include "dos/programs.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

const std::string kMarker(20, 'x');
const std::string kEmptyButton = std::string(19, '\0') + " " + std::string(80 + 128 + 5, ' ') + std::string(2, '\0') + kMarker;

dos::Machine driveE(const Scratch& s) {
  s.mkdir("E");
  dos::DriveMap map;
  map.map('E', s.at("E"));
  map.setHome('E');
  return dos::Machine(map);
}

TEST(InstallTest, AFreshDriveHoldsTheFilesTheMenuExpects) {
  Scratch s;
  const dos::Machine machine = driveE(s);
  const std::vector<std::string> created = dos::installHomeDrive(machine, 'E');
  EXPECT_EQ(created, (std::vector<std::string>{"E:\\plixa", "E:\\plixa\\menustor.dat", "E:\\plixa\\menucnfg.dat",
                                               "E:\\plixa\\pgecnfg.dat", "E:\\plixa\\plixahlp.txt", "E:\\plixa.bat"}));

  const std::string store = s.read("E/plixa/menustor.dat");
  ASSERT_EQ(store.size(), 376u * 255u);
  for (std::size_t r = 0; r < 376; ++r) EXPECT_EQ(store.substr(r * 255 + 235, 20), kMarker) << "record " << r + 1;
  EXPECT_EQ(store.substr(375 * 255), kEmptyButton);  // record 376: the first run happens
  EXPECT_EQ(store.substr(5 * 255, 255), kEmptyButton);
  // A sample button, as the command editor stores one: centred title, directory on the home drive.
  const std::string first = store.substr(0, 255);
  EXPECT_EQ(first.substr(0, 20), "   DATE AND TIME    ");
  EXPECT_EQ(first.substr(20, 80), "E:\\" + std::string(77, ' '));
  EXPECT_EQ(first.substr(100, 128), "date" + std::string(124, ' '));
  EXPECT_EQ(first.substr(228, 5), "     ");
  EXPECT_EQ(first.substr(233, 2), "\xff\xff");
  EXPECT_EQ(store.substr(2 * 255 + 228, 5), "yes  ");  // LIST FILES asks for parameters

  EXPECT_EQ(s.read("E/plixa/menucnfg.dat"), std::string(" 3 1yE\x01\x00", 8));

  const std::string titles = s.read("E/plixa/pgecnfg.dat");
  ASSERT_EQ(titles.size(), 25u * 19u);
  EXPECT_EQ(titles.substr(0, 19), "      PAGE ONE     ");          // 8 letters: pad 5.5 -> 6
  EXPECT_EQ(titles.substr(1 * 19, 19), "      PAGE TWO     ");
  EXPECT_EQ(titles.substr(24 * 19, 19), "  PAGE TWENTY-FIVE ");     // 16 letters: pad 1.5 -> 2

  EXPECT_EQ(s.read("E/plixa.bat"),
            "echo off\r\n:recall\r\nE:\\plixa\\plixaobj.exe\r\ncls\r\nREM\r\nREM\r\nREM\r\nREM\r\nE:\\\r\ncd\\\r\n"
            "goto end\r\n:end\r\n");
}

TEST(InstallTest, TheHelpFileIsCodePage437WithTopicsBodiesAndSeparators) {
  const std::string help = dos::helpFileText();
  ASSERT_GE(help.size(), 2u);
  EXPECT_EQ(help.substr(help.size() - 2), "\r\n");
  int topics = 0, separators = 0;
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = help.substr(start, end - start);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_LE(line.size(), 70u) << line;  // fits the viewer's text box
    if (!line.empty()) {
      const auto first = static_cast<unsigned char>(line[0]);
      if (first >= 128) {
        EXPECT_EQ(line, std::string(line.size(), '\xc4'));  // box-drawing lines, byte 196
        ++separators;
      } else if (first > 32) {
        EXPECT_LE(line.size(), 40u) << line;  // fits the topic list
        ++topics;
      } else {
        EXPECT_EQ(line.substr(0, 2), "  ") << line;
        for (unsigned char c : line) EXPECT_LT(c, 128) << line;  // no UTF-8 left over
      }
    }
    start = end + 2;
  }
  EXPECT_GE(topics, 10);
  EXPECT_GT(separators, topics);
}

TEST(InstallTest, InstallingAgainNeverOverwritesAnExistingDrive) {
  Scratch s;
  const dos::Machine machine = driveE(s);
  s.write("E/PLIXA/MENUSTOR.DAT", "the user's buttons");
  s.write("E/PLIXA/menucnfg.dat", " 5 2nE\x07\x00");
  s.write("E/plixa.bat", "written by the menu\r\n");
  const std::vector<std::string> created = dos::installHomeDrive(machine, 'E');
  // Only what was missing is added, in the folder that is there.
  EXPECT_EQ(created, (std::vector<std::string>{"E:\\PLIXA\\pgecnfg.dat", "E:\\PLIXA\\plixahlp.txt"}));
  EXPECT_EQ(s.read("E/PLIXA/MENUSTOR.DAT"), "the user's buttons");
  EXPECT_EQ(s.read("E/PLIXA/menucnfg.dat"), " 5 2nE\x07");
  EXPECT_EQ(s.read("E/plixa.bat"), "written by the menu\r\n");
  EXPECT_FALSE(s.exists("E/plixa"));
  EXPECT_TRUE(dos::installHomeDrive(machine, 'E').empty());
}

TEST(InstallTest, LinksTheMenuProgramSoLineThreeFindsIt) {
  Scratch s;
  const dos::Machine machine = driveE(s);
  dos::installHomeDrive(machine, 'E');
  s.script("build/plixaobj", "");
  s.script("other/plixaobj", "");
  char target[PATH_MAX] = {};
  auto linkTarget = [&] {
    const ssize_t n = ::readlink(s.at("E/plixa/plixaobj").c_str(), target, sizeof target - 1);
    return std::string(target, n < 0 ? 0 : static_cast<std::size_t>(n));
  };

  EXPECT_FALSE(dos::linkMenuProgram(machine, 'E', s.at("build/missing")));
  EXPECT_TRUE(dos::linkMenuProgram(machine, 'E', s.at("build/plixaobj")));
  EXPECT_EQ(linkTarget(), s.at("build/plixaobj"));
  EXPECT_FALSE(dos::linkMenuProgram(machine, 'E', s.at("build/plixaobj")));  // up to date
  EXPECT_TRUE(dos::linkMenuProgram(machine, 'E', s.at("other/plixaobj")));   // stale: replaced
  EXPECT_EQ(linkTarget(), s.at("other/plixaobj"));

  const auto found = dos::findProgram(machine, "E:\\plixa\\plixaobj.exe", "", "");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->hostPath, s.at("E/plixa/plixaobj"));

  std::filesystem::remove(s.at("E/plixa/plixaobj"));
  s.script("E/plixa/plixaobj", "# the user's own");
  EXPECT_FALSE(dos::linkMenuProgram(machine, 'E', s.at("build/plixaobj")));
  EXPECT_EQ(s.read("E/plixa/plixaobj"), "#!/bin/sh\n# the user's own\n");
}

}  // namespace
