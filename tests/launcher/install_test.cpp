// Installation of a home drive, checked by reading the fresh files back as the menu reads them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "data/records.h"
#include "dos/programs.h"
#include "dos/scratch.h"
#include "launcher/install.h"

using dostest::Scratch;

namespace {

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
  const std::vector<std::string> created = launcher::installHomeDrive(machine, 'e');
  EXPECT_EQ(created, (std::vector<std::string>{"E:\\plixa", "E:\\plixa\\menustor.dat", "E:\\plixa\\menucnfg.dat",
                                               "E:\\plixa\\pgecnfg.dat", "E:\\plixa\\plixahlp.txt", "E:\\plixa.bat",
                                               "E:\\plixa\\menusalt.dat"}));
  // A salt of the drive's own: 32 random hexadecimal digits, another on every install.
  const std::string salt = data::readPasswordSalt(machine, 'E');
  EXPECT_EQ(salt.size(), 32u);
  EXPECT_EQ(s.read("E/plixa/menusalt.dat"), salt + "\r\n");
  Scratch other;
  const dos::Machine otherMachine = driveE(other);
  launcher::installHomeDrive(otherMachine, 'E');
  EXPECT_NE(data::readPasswordSalt(otherMachine, 'E'), salt);

  // Whole records only, as many as the menu reads.
  EXPECT_EQ(dos::RecordFile(machine, data::menuStorePath('E'), data::MenuRecord::kSize).recordCount(),
            data::kMenuRecordCount);
  EXPECT_EQ(dos::RecordFile(machine, data::pageConfigPath('E'), data::PageTitleRecord::kSize).recordCount(),
            data::kPageCount);
  EXPECT_EQ(dos::RecordFile(machine, data::menuConfigPath('E'), data::ConfigRecord::kSize).recordCount(), 1);

  const std::vector<data::MenuRecord> store = data::readMenuRecords(machine, 'E', 1, data::kMenuRecordCount);
  for (long n = 1; n <= data::kMenuRecordCount; ++n)  // the administrator's too: the first run happens
    EXPECT_EQ(store[static_cast<std::size_t>(n - 1)].password, data::kNoPasswordMarker) << "record " << n;

  // The samples of page 1, as the command editor stores a button; the rest hold no command.
  const struct {
    long record;
    const char* title;  // trimmed, as the menu shows it
    const char* program;
    const char* askParameters;
    bool pause;
  } samples[] = {
      {1, "DATE AND TIME", "date", "", true},   {2, "DISK SPACE", "df -k", "", true},
      {3, "LIST FILES", "ls -l", "yes", true},  {4, "SYSTEM NAME", "uname -a", "", true},
      {5, "HOST SHELL", "sh", "", false},
  };
  for (const auto& c : samples) {
    SCOPED_TRACE(c.title);
    const data::MenuRecord& r = store[static_cast<std::size_t>(c.record - 1)];
    EXPECT_EQ(r.title, data::centreButtonTitle(c.title) + " ");
    EXPECT_EQ(data::trimSpaces(r.title), c.title);
    EXPECT_EQ(data::trimSpaces(r.directory), "E:\\");
    EXPECT_EQ(data::trimSpaces(r.program), c.program);
    EXPECT_EQ(data::trimSpaces(r.askParameters), c.askParameters);
    EXPECT_EQ(r.pauseAfterRun, c.pause ? data::kPauseAfterRun : 0);
  }
  for (long n : {6L, 15L, 16L, 375L, 376L}) {
    SCOPED_TRACE(n);
    const data::MenuRecord& r = store[static_cast<std::size_t>(n - 1)];
    EXPECT_EQ(r.title, std::string(19, '\0') + " ");  // an empty title
    EXPECT_EQ(data::trimSpaces(r.directory), "");     // no command
    EXPECT_EQ(data::trimSpaces(r.program), "");
    EXPECT_EQ(data::trimSpaces(r.askParameters), "");
    EXPECT_EQ(r.pauseAfterRun, 0);
  }

  const data::ConfigRecord config = data::readConfigRecord(machine, 'E');
  EXPECT_EQ(data::numberFromText(config.backChoice), 3);
  EXPECT_EQ(data::numberFromText(config.foreChoice), 1);
  EXPECT_EQ(config.backChoice, " 3");  // with the leading space of a number stored as text
  EXPECT_EQ(config.saverSwitch, 'y');
  EXPECT_EQ(config.driveLetter, 'E');
  EXPECT_EQ(config.lastPage, 1);

  const std::vector<data::PageTitleRecord> titles = data::readPageTitles(machine, 'E', 1, data::kPageCount);
  EXPECT_EQ(titles[0].title, "      PAGE ONE     ");        // 8 letters: pad 5.5 -> 6
  EXPECT_EQ(titles[1].title, "      PAGE TWO     ");
  EXPECT_EQ(titles[12].title, data::centrePageTitle("PAGE THIRTEEN"));
  EXPECT_EQ(titles[24].title, "  PAGE TWENTY-FIVE ");        // 16 letters: pad 1.5 -> 2

  EXPECT_EQ(dos::readFileBytes(machine, data::launchBatchPath('E')),
            "echo off\r\n:recall\r\nE:\\plixa\\plixaobj.exe\r\ncls\r\nREM\r\nREM\r\nREM\r\nREM\r\nE:\\\r\ncd\\\r\n"
            "goto end\r\n:end\r\n");
  EXPECT_EQ(dos::readFileBytes(machine, data::helpFilePath('E')), launcher::helpFileText());
}

TEST(InstallTest, TheHelpFileIsCodePage437WithTopicsBodiesAndSeparators) {
  const std::string help = launcher::helpFileText();
  ASSERT_GE(help.size(), 2u);
  EXPECT_EQ(help.substr(help.size() - 2), "\r\n");
  int topics = 0, separators = 0;
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string line = help.substr(start, end - start);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_LE(line.size(), 69u) << line;  // fits the viewer's text box inside its border and scroll bar
    if (!line.empty()) {
      const auto first = static_cast<unsigned char>(line[0]);
      if (first >= 128) {
        EXPECT_TRUE(first == 0xC4 || first == 0xCD) << line;  // box-drawing lines, single or double
        EXPECT_EQ(line, std::string(line.size(), line[0]));
        ++separators;
      } else if (first > 32) {
        EXPECT_LE(line.size(), 40u) << line;  // fits the topic list
        ++topics;
      } else {
        EXPECT_EQ(line.substr(0, 2), "  ") << line;
        // Code page 437 throughout: the one line-drawing character of the texts, no UTF-8 left over.
        for (unsigned char c : line) EXPECT_TRUE(c < 128 || c == 0xC4) << line;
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
  const std::vector<std::string> created = launcher::installHomeDrive(machine, 'E');
  // Only what was missing is added, in the folder that is there.
  EXPECT_EQ(created, (std::vector<std::string>{"E:\\PLIXA\\pgecnfg.dat", "E:\\PLIXA\\plixahlp.txt",
                                               "E:\\PLIXA\\menusalt.dat"}));
  EXPECT_EQ(s.read("E/PLIXA/MENUSTOR.DAT"), "the user's buttons");
  EXPECT_EQ(s.read("E/PLIXA/menucnfg.dat"), " 5 2nE\x07");
  EXPECT_EQ(s.read("E/plixa.bat"), "written by the menu\r\n");
  EXPECT_FALSE(s.exists("E/plixa"));
  EXPECT_TRUE(launcher::installHomeDrive(machine, 'E').empty());
}

TEST(InstallTest, LinksTheMenuProgramSoLineThreeFindsIt) {
  Scratch s;
  const dos::Machine machine = driveE(s);
  launcher::installHomeDrive(machine, 'E');
  s.script("build/plixaobj", "");
  s.script("other/plixaobj", "");
  s.mkdir("build/folder");
  char target[PATH_MAX] = {};
  auto linkTarget = [&] {
    const ssize_t n = ::readlink(s.at("E/plixa/plixaobj").c_str(), target, sizeof target - 1);
    return std::string(target, n < 0 ? 0 : static_cast<std::size_t>(n));
  };

  EXPECT_FALSE(launcher::linkMenuProgram(machine, 'E', s.at("build/missing")));
  EXPECT_FALSE(launcher::linkMenuProgram(machine, 'E', s.at("build/folder")));  // not a program
  EXPECT_TRUE(launcher::linkMenuProgram(machine, 'E', s.at("build/plixaobj")));
  EXPECT_EQ(linkTarget(), s.at("build/plixaobj"));
  EXPECT_FALSE(launcher::linkMenuProgram(machine, 'E', s.at("build/plixaobj")));  // up to date
  EXPECT_TRUE(launcher::linkMenuProgram(machine, 'E', s.at("other/plixaobj")));   // stale: replaced
  EXPECT_EQ(linkTarget(), s.at("other/plixaobj"));

  const auto found = dos::findProgram(machine, "E:\\plixa\\plixaobj.exe", "", "");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->hostPath, s.at("E/plixa/plixaobj"));

  std::filesystem::remove(s.at("E/plixa/plixaobj"));
  s.script("E/plixa/plixaobj", "# the user's own");
  EXPECT_FALSE(launcher::linkMenuProgram(machine, 'E', s.at("build/plixaobj")));
  EXPECT_EQ(s.read("E/plixa/plixaobj"), "#!/bin/sh\n# the user's own\n");
}

// The build folder holds plixa and plixaobj side by side; an installed tree keeps the menu program
// under libexec. Either way the launcher finds the one that came with it.
TEST(InstallTest, FindsTheMenuProgramBesideTheLauncherOrInTheInstalledTree) {
  Scratch s;
  s.script("build/plixa", "");
  s.script("build/plixaobj", "");
  s.script("usr/bin/plixa", "");
  s.script("usr/libexec/plixa/plixaobj", "");
  s.script("both/bin/plixa", "");
  s.script("both/bin/plixaobj", "");
  s.script("both/libexec/plixa/plixaobj", "");
  s.script("bare/bin/plixa", "");
  s.mkdir("dir/bin/plixaobj");  // not a program
  s.script("dir/libexec/plixa/plixaobj", "");

  EXPECT_EQ(launcher::menuProgramOf(s.at("build/plixa")), s.at("build/plixaobj"));
  EXPECT_EQ(launcher::menuProgramOf(s.at("usr/bin/plixa")), s.at("usr/libexec/plixa/plixaobj"));
  EXPECT_EQ(launcher::menuProgramOf(s.at("both/bin/plixa")), s.at("both/bin/plixaobj"));
  EXPECT_EQ(launcher::menuProgramOf(s.at("dir/bin/plixa")), s.at("dir/libexec/plixa/plixaobj"));
  // Neither: the installed place, so that a message names where it should be.
  EXPECT_EQ(launcher::menuProgramOf(s.at("bare/bin/plixa")), s.at("bare/libexec/plixa/plixaobj"));
}

}  // namespace
