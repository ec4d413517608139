#include "app/launch_batch.h"

#include <gtest/gtest.h>

namespace {

using app::ChosenCommand;

// Lines 5 to 8 and 11 are the ones a choice changes; the rest are fixed for a home drive.
struct Case {
  const char* what;
  ChosenCommand choice;
  char home;
  std::string parameters;
  std::string drive, directory, program, pause, last;
};

const Case kCases[] = {
    {"exit button", {1, " ", "", "", 0}, 'C', "", "REM", "echo THANK YOU FOR USING PLIXA ", "REM", "REM", "goto end"},
    {"home-drive command", {0, "C:\\GAMES", "doom.exe", "", 0}, 'C', "", "REM", "cd C:\\GAMES", "doom.exe", "REM",
     "goto recall"},
    {"another drive", {0, "D:\\TOOLS\\BIN", "pkzip", "", 0}, 'C', "", "D:\\", "cd D:\\TOOLS\\BIN", "pkzip", "REM",
     "goto recall"},
    {"home drive in the other case", {0, "c:\\games", "doom", "", 0}, 'C', "", "c:\\", "cd c:\\games", "doom", "REM",
     "goto recall"},
    {"batch program upper case", {0, "C:\\", "SETUP.BAT", "", 0}, 'C', "", "REM", "cd C:\\", "call SETUP.BAT", "REM",
     "goto recall"},
    {"batch program lower case", {0, "C:\\", "setup.bat", "", 0}, 'C', "", "REM", "cd C:\\", "call setup.bat", "REM",
     "goto recall"},
    {"batch in a bare name", {0, "C:\\", "combat", "", 0}, 'C', "", "REM", "cd C:\\", "call combat", "REM",
     "goto recall"},
    {"bat alone", {0, "C:\\", "Bat", "", 0}, 'C', "", "REM", "cd C:\\", "call Bat", "REM", "goto recall"},
    {"not a batch", {0, "C:\\", "batman.exe", "", 0}, 'C', "", "REM", "cd C:\\", "batman.exe", "REM", "goto recall"},
    {"batch name in quotes", {0, "C:\\MY PROGS", "\"my tool.bat\"", "", 0}, 'C', "", "REM", "cd C:\\MY PROGS",
     "call \"my tool.bat\"", "REM", "goto recall"},
    {"a lone quote", {0, "C:\\", "\"", "", 0}, 'C', "", "REM", "cd C:\\", "\"", "REM", "goto recall"},
    {"empty program", {0, "C:\\", "", "", 0}, 'C', "", "REM", "cd C:\\", "REM", "REM", "goto recall"},
    {"empty program with parameters", {0, "C:\\", "", "yes", 0}, 'C', "x", "REM", "cd C:\\", "REM x", "REM",
     "goto recall"},
    {"parameters typed with spaces", {0, "C:\\DOCS", "edit.com", "yes", 0}, 'C', "  a.txt  b.txt ", "REM",
     "cd C:\\DOCS", "edit.com   a.txt  b.txt ", "REM", "goto recall"},
    {"parameters escaped", {0, "C:\\DOCS", "edit.com", "yes", 0}, 'C', "", "REM", "cd C:\\DOCS", "edit.com ", "REM",
     "goto recall"},
    {"parameters not asked", {0, "C:\\DOCS", "edit.com", "YES", 0}, 'C', "ignored", "REM", "cd C:\\DOCS",
     "edit.com", "REM", "goto recall"},
    {"pause -1", {0, "C:\\", "mem", "", -1}, 'C', "", "REM", "cd C:\\", "mem", "pause", "goto recall"},
    {"pause 1 is no pause", {0, "C:\\", "mem", "", 1}, 'C', "", "REM", "cd C:\\", "mem", "REM", "goto recall"},
    {"directory starting with a space", {0, " \\X", "mem", "", 0}, 'C', "", "REM", "cd  \\X", "mem", "REM",
     "goto recall"},
    {"other home drive", {0, "D:\\WORK", "run.bat", "", -1}, 'D', "", "REM", "cd D:\\WORK", "call run.bat", "pause",
     "goto recall"},
    {"line breaks in fields", {0, "C:\\A\rB", "x\r\ny", "yes", 0}, 'C', "p\nq", "REM", "cd C:\\A B", "x  y p q",
     "REM", "goto recall"},
};

TEST(LaunchBatch, TwelveLinesForEachChoice) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const app::LaunchLines lines = app::launchBatchLines(c.choice, c.home, c.parameters);
    const std::string h(1, c.home);
    const app::LaunchLines expected = {"echo off", ":recall", h + ":\\plixa\\plixaobj.exe", "cls", c.drive, c.directory,
                                       c.program, c.pause, h + ":\\", "cd\\", c.last, ":end"};
    EXPECT_EQ(lines, expected);
  }
}

TEST(LaunchBatch, BytesEndEveryLineWithCrLf) {
  const auto lines = app::launchBatchLines({1, " ", "", "", 0}, 'C', "");
  EXPECT_EQ(app::launchBatchBytes(lines),
            "echo off\r\n:recall\r\nC:\\plixa\\plixaobj.exe\r\ncls\r\nREM\r\n"
            "echo THANK YOU FOR USING PLIXA \r\nREM\r\nREM\r\nC:\\\r\ncd\\\r\ngoto end\r\n:end\r\n");
  // Whatever the fields hold, the file has exactly 12 lines.
  const std::string bytes = app::launchBatchBytes(app::launchBatchLines({0, "C:\\\n", "a\rb\n", "yes", 0}, 'C', "\r\n"));
  std::size_t crs = 0, lfs = 0;
  for (char ch : bytes) {
    crs += ch == '\r';
    lfs += ch == '\n';
  }
  EXPECT_EQ(crs, 12u);
  EXPECT_EQ(lfs, 12u);
}

}  // namespace
