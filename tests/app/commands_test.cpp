// The menu program's interpreter on the toolkit's plain console: output through the console, and
// Ctrl+C stopping the line that runs instead of the program.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "forms/mainmenu/shell.h"
#include "support/temp_drive.h"

namespace {

// A console that presses Ctrl+C (raises SIGINT) once it has shown a text `after` times.
class InterruptingBackend : public tk::HeadlessBackend {
 public:
  std::string text;
  int after = 0;
  void consoleWrite(const std::string& cp437) override {
    tk::HeadlessBackend::consoleWrite(cp437);
    if (!text.empty() && cp437.find(text) != std::string::npos && --after == 0) std::raise(SIGINT);
  }
};

struct Commands {
  testsupport::TempDrive drive;
  InterruptingBackend console;
  tk::Toolkit ui{console};
  app::CommandRunner runner{ui, drive.machine()};
  Commands() { ui.hideDisplay(); }
  int count(const std::string& line) const {
    int n = 0;
    for (const std::string& l : console.consoleOutput()) n += l == line;
    return n;
  }
};

TEST(CommandRunner, CtrlCEndsARunningBatchFileAndTheProgramGoesOn) {
  Commands c;
  c.drive.writeFile("LOOP.BAT", "@echo off\r\n:top\r\necho round\r\ngoto top\r\n");
  c.console.text = "round";
  c.console.after = 3;
  c.runner.run("loop");
  EXPECT_EQ(c.count("round"), 3);
  EXPECT_EQ(c.count("^C"), 1);
  // The next line runs as usual: nothing of the stop is left over.
  c.runner.run("echo next");
  EXPECT_EQ(c.count("next"), 1);
  EXPECT_EQ(c.count("^C"), 1);
}

TEST(CommandRunner, AFileWithoutALastLineEndLeavesTheNextLineOnALineOfItsOwn) {
  Commands c;
  c.drive.writeFile("NOEND.TXT", "first\r\nlast");
  c.runner.run("type noend.txt");
  c.runner.run("echo next");
  EXPECT_EQ(c.count("last"), 1);
  EXPECT_EQ(c.count("next"), 1);
}

TEST(CommandRunner, ChoiceTakesItsDefaultWhenTheTimeRunsOutAndAKeyBeforeIt) {
  Commands c;
  c.console.wait(4).key('y').wait(10).key('y');
  EXPECT_EQ(c.runner.run("choice /c:yn /t:n,5 Sure"), 1);  // the key came after 4 of the 5 seconds
  EXPECT_EQ(c.count("Sure[Y,N]?Y"), 1);
  EXPECT_EQ(c.runner.run("choice /c:yn /t:n,5 Again"), 2);  // 5 seconds of the 10 passed: no key
  EXPECT_EQ(c.count("Again[Y,N]?N"), 1);
  EXPECT_FALSE(c.console.scriptDone());  // the late key is still there
}

TEST(CommandRunner, CtrlCWhileAKeyIsAwaitedStopsTheBatchFile) {
  Commands c;
  c.drive.writeFile("ASK.BAT", "@echo off\r\npause\r\necho after\r\n");
  c.console.key(3);
  c.runner.run("ask");
  EXPECT_EQ(c.count("after"), 0);
  EXPECT_EQ(c.count("Press any key to continue . . .^C"), 1);
  c.console.key('x');
  c.runner.run("ask");
  EXPECT_EQ(c.count("after"), 1);
}

TEST(CommandRunner, SigintOutsideALineIsTheProgramsOwnAgain) {
  Commands c;
  struct sigaction seen {};
  c.runner.run("ver");
  sigaction(SIGINT, nullptr, &seen);
  EXPECT_EQ(seen.sa_handler, SIG_DFL);
}

TEST(CommandRunner, AProgramGetsCtrlCItselfWhileTheShellWaits) {
  Commands c;
  // The child ends itself and its parent with SIGINT, as Ctrl+C on the terminal reaches both:
  // only the child ends, and the stop shows once (this console echoes no control keys).
  const int level = c.runner.run("sh -c \"kill -INT $PPID; kill -INT $$\"");
  EXPECT_EQ(level, 128 + SIGINT);
  EXPECT_EQ(c.count("^C"), 1);
  EXPECT_EQ(c.console.consoleCursorCol(), 0);
}

// A program ended by Ctrl+C ends the batch files around it, however CALL and FOR nest them, and the
// stop shows once; the next line typed runs as usual.
TEST(CommandRunner, AProgramEndedByCtrlCEndsEveryBatchFileOfTheLine) {
  const std::string interrupted = "sh -c \"kill -INT $$\"";
  const struct {
    const char* line;
    std::vector<std::string> shown;
    std::vector<std::string> notShown;
    const char* itemsRun = "";  // what the programs FOR started left in ITEMS.TXT
  } cases[] = {
      {"seq", {"one"}, {"two-after", "three"}},
      {"outer", {"outer-start", "one"}, {"two-after", "outer-after"}},
      {"loop", {"one"}, {"two-after", "loop-after"}},
      {"for %a in (1 2 3) do sh -c \"echo %a >> ITEMS.TXT; kill -INT $$\"", {}, {}, "1\n"},
  };
  for (const auto& k : cases) {
    Commands c;
    c.drive.writeFile("SEQ.BAT", "@echo off\r\necho one\r\n" + interrupted + "\r\necho two-after\r\necho three\r\n");
    c.drive.writeFile("OUTER.BAT", "@echo off\r\necho outer-start\r\ncall seq\r\necho outer-after\r\n");
    c.drive.writeFile("LOOP.BAT", "@echo off\r\nfor %%a in (1 2 3) do call seq\r\necho loop-after\r\n");
    c.runner.run(k.line);
    for (const std::string& l : k.shown) EXPECT_EQ(c.count(l), 1) << k.line << ": " << l;
    for (const std::string& l : k.notShown) EXPECT_EQ(c.count(l), 0) << k.line << ": " << l;
    EXPECT_EQ(c.count("^C"), 1) << k.line;
    EXPECT_EQ(c.drive.readFile("ITEMS.TXT"), k.itemsRun) << k.line;
    c.runner.run("echo next");
    EXPECT_EQ(c.count("next"), 1) << k.line;
  }
}

// A batch file run from the shell that starts this program again (the menu program, under any
// name or link) would start a second menu inside the first: that line is refused and said so,
// and the batch file goes on.
TEST(CommandRunner, ABatchLineThatStartsThisProgramAgainIsRefused) {
  Commands c;
  std::filesystem::create_directory(c.drive.hostPath("plixa"));
  std::filesystem::create_symlink(std::filesystem::read_symlink("/proc/self/exe"), c.drive.hostPath("plixa/plixaobj"));
  // Run, this program would leave RAN.JSON behind (and run no test).
  c.drive.writeFile("AGAIN.BAT", "@echo off\r\necho before\r\n"
                                 "c:\\plixa\\plixaobj --gtest_filter=NONE --gtest_output=json:RAN.JSON\r\n"
                                 "echo after\r\n");
  c.runner.run("again");
  EXPECT_EQ(c.count(mainmenu::kShellMenuRunning), 1);
  EXPECT_EQ(c.count("before"), 1);
  EXPECT_EQ(c.count("after"), 1);
  EXPECT_FALSE(std::filesystem::exists(c.drive.hostPath("RAN.JSON")));
}

// DIR /P fills a screen but the line it was typed on and its own prompt: 23 lines on 25 rows, 22
// when the terminal shows 24, so the first page never pushes the command line off the top.
TEST(CommandRunner, DirPausesAfterAScreenfulOfTheRowsShown) {
  for (const int rows : {25, 24}) {
    Commands c;
    c.console.setRowsShown(rows);
    for (int i = 0; i < 30; ++i) c.drive.writeFile("P/F" + std::to_string(100 + i), "");
    c.console.key('x');
    c.runner.run("dir /b /p p");
    const std::vector<std::string> out = c.console.consoleOutput();
    const auto pause = std::find(out.begin(), out.end(), "Press any key to continue . . .");
    ASSERT_NE(pause, out.end()) << rows;
    EXPECT_EQ(std::count_if(out.begin(), pause, [](const std::string& l) { return l.rfind("F1", 0) == 0; }),
              rows - 2)
        << rows;
  }
}

}  // namespace
