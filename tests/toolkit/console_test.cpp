// The plain console: a DOS screen of glyphs that scrolls at the bottom, and the line editor of a
// DOS prompt, through the headless backend.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

using ::testing::ElementsAre;

struct Console : ::testing::Test {
  tk::HeadlessBackend be;
  tk::Toolkit ui{be};
  Console() { ui.hideDisplay(); }
};

TEST_F(Console, OnlyFiveControlsActAndTheScreenScrollsAtTheBottom) {
  // ESC, NUL and form feed are glyphs; TAB goes to the next eighth column; BS steps back; BEL beeps.
  ui.consoleWrite(std::string("a\x1B[2J\x0C", 6) + "\tb\bc\a\r\n");
  EXPECT_EQ(be.consoleRow(0), "a\x1B[2J\x0C  c");
  EXPECT_EQ(be.beeps(), 1);
  for (int i = 1; i <= 30; ++i) ui.consoleWriteLine("line " + std::to_string(i));
  EXPECT_EQ(be.consoleRow(0), "line 7");  // six lines went off the top
  EXPECT_EQ(be.consoleRow(23), "line 30");
  EXPECT_EQ(be.consoleCursorRow(), 24);
  EXPECT_EQ(be.consoleOutput().size(), 31u);  // what scrolled off is kept for the test to read
  // A full row leaves the cursor in its last cell; the next character wraps.
  ui.consoleWrite(std::string(80, 'x') + "y");
  EXPECT_EQ(be.consoleRow(23), std::string(80, 'x'));
  EXPECT_EQ(be.consoleRow(24), "y");
  ui.consoleClear();
  EXPECT_EQ(be.consoleRow(0), "");
  EXPECT_EQ(be.consoleCursorRow(), 0);
}

// Keys typed after a prompt: the line read back, and the console row it left.
TEST_F(Console, LineEditingKeys) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // Enter follows
    std::string line;
  };
  using namespace tk;
  const std::vector<Case> cases = {
      {"typing", {'d', 'i', 'r'}, "dir"},
      {"backspace", {'d', 'i', 'x', KeyBackspace, 'r'}, "dir"},
      {"insert in the middle", {'d', 'r', KeyLeft, 'i'}, "dir"},
      {"home and delete", {'x', 'd', 'i', 'r', KeyHome, KeyDelete}, "dir"},
      {"home then end", {'i', 'r', KeyHome, 'd', KeyEnd, '.'}, "dir."},
      {"overtype", {'d', 'o', 'r', KeyLeft, KeyLeft, KeyInsert, 'i', KeyInsert, KeyEnd}, "dir"},
      {"escape clears", {'d', 'e', 'l', KeyEscape, 'v', 'e', 'r'}, "ver"},
      {"backspace at the start", {KeyBackspace, KeyLeft, 'a'}, "a"},
      {"tab and function keys are ignored", {'a', KeyTab, KeyF5, 'b'}, "ab"},
  };
  for (const Case& c : cases) {
    ui.consoleClear();
    for (int k : c.keys) be.key(k);
    be.key(KeyEnter);
    EXPECT_EQ(ui.consoleReadLine("C:\\>"), c.line) << c.name;
    EXPECT_EQ(be.consoleRow(0), "C:\\>" + c.line) << c.name;
    EXPECT_EQ(be.consoleCursorRow(), 1) << c.name;
  }
}

TEST_F(Console, F3AndF1BringBackTheLastLineAndUpRecallsEarlierOnes) {
  be.consoleLine("dir c:\\games");
  EXPECT_EQ(ui.consoleReadLine("> "), "dir c:\\games");
  be.key(tk::KeyF3).key(tk::KeyEnter);
  EXPECT_EQ(ui.consoleReadLine("> "), "dir c:\\games");
  // F3 after typed characters brings the rest from the same place; F1 and Right one at a time.
  be.type("type").key(tk::KeyF3).key(tk::KeyEnter);
  EXPECT_EQ(ui.consoleReadLine("> "), "typec:\\games");
  be.key(tk::KeyF1).key(tk::KeyRight).key(tk::KeyRight).key(tk::KeyEnter);
  EXPECT_EQ(ui.consoleReadLine("> "), "typ");
  be.key(tk::KeyUp).key(tk::KeyUp).key(tk::KeyEnter);
  EXPECT_EQ(ui.consoleReadLine("> "), "typec:\\games");
  be.key(tk::KeyUp).key(tk::KeyDown).key(tk::KeyEnter);
  EXPECT_EQ(ui.consoleReadLine("> "), "");
}

TEST_F(Console, CtrlCDropsTheLineAndTheLimitBeeps) {
  be.type("del *.*").key(3);
  EXPECT_EQ(ui.consoleReadLine("C:\\>"), "");
  EXPECT_EQ(be.consoleRow(0), "C:\\>del *.*^C");
  be.key(tk::KeyF3).key(tk::KeyEnter);  // the dropped line is no template
  EXPECT_EQ(ui.consoleReadLine("C:\\>"), "");

  be.type(std::string(tk::Toolkit::kConsoleLineMax + 3, 'a')).key(tk::KeyEnter);
  const int before = be.beeps();
  EXPECT_EQ(ui.consoleReadLine(""), std::string(tk::Toolkit::kConsoleLineMax, 'a'));
  EXPECT_EQ(be.beeps(), before + 3);
}

TEST_F(Console, EditingALineThatWrapsKeepsItsRows) {
  // The prompt ends at column 11; 75 characters run into the next row. Editing at the start moves
  // the whole line on, across the row's end, and the cursor comes back to where it was.
  const std::string prompt = "COMMAND \xC4> ";
  std::string typed(69, 'b');
  be.type(typed).key('c').key(tk::KeyHome).key('a').key(tk::KeyEnd).key('d').key(tk::KeyEnter);
  const std::string line = ui.consoleReadLine(prompt);
  EXPECT_EQ(line, "a" + typed + "cd");
  const std::string shown = prompt + line;
  EXPECT_EQ(be.consoleRow(0), shown.substr(0, 80));
  EXPECT_EQ(be.consoleRow(1), shown.substr(80));
  EXPECT_EQ(be.consoleCursorRow(), 2);

  // A line that ends exactly at the row's end, then shrinks: no character is left behind.
  ui.consoleClear();
  be.type(std::string(80 - 11, 'x')).key(tk::KeyBackspace).key(tk::KeyBackspace).key('y').key(tk::KeyEnter);
  EXPECT_EQ(ui.consoleReadLine(prompt), std::string(67, 'x') + "y");
  EXPECT_EQ(be.consoleRow(0), prompt + std::string(67, 'x') + "y");
  EXPECT_EQ(be.consoleRow(1), "");
}

TEST_F(Console, ReadKeyTakesOneKeyAndNothingShows) {
  be.key(tk::KeyF3).key('q');
  EXPECT_EQ(ui.consoleReadKey(), tk::KeyF3);
  EXPECT_EQ(ui.consoleReadKey(), 'q');
  EXPECT_THAT(be.consoleOutput(), ElementsAre());
  EXPECT_THROW(ui.consoleReadKey(), tk::ScriptExhausted);
}

}  // namespace
