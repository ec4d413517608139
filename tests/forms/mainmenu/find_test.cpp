// Finding a button by typing in the main menu, and the arrow and page keys in its grid of run
// buttons, through the headless backend on a temporary drive.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/menu_session.h"

namespace {

using testsupport::DriveOptions;
using testsupport::MenuSession;

// Buttons on pages 1, 9 and 17 (records 3, 128 and 244).
DriveOptions threePages() {
  DriveOptions o;
  o.records[3] = testsupport::button("CALCULATOR", "C:\\TOOLS", "bc");
  o.records[128] = testsupport::button("MAIL", "C:\\MAIL", "mutt");
  o.records[244] = testsupport::button("CALENDAR", "C:\\TOOLS", "cal");
  o.records[245] = testsupport::button("LOCAL NEWS", "C:\\NEWS", "slrn");
  return o;
}

bool focusedRunButton(MenuSession& s, int slot) { return s.c("Mainmenu", "runbutton", slot).hasFocus(); }
bool findShown(MenuSession& s) { return s.c("Mainmenu", "findlabel").visible(); }

// Tab, Tab: from the next-page button (the first tab stop) to run button 1.
void toFirstButton(MenuSession& s) { s.script.key(tk::KeyTab).key(tk::KeyTab); }

TEST(MainMenuFind, TypingOnARunButtonListsTheMatchesAndEnterGoesToTheChosenOne) {
  MenuSession s(threePages());
  toFirstButton(s);
  s.script.type("cal");
  s.check([&] {
    EXPECT_TRUE(findShown(s));
    EXPECT_TRUE(s.script.find(" Find: cal"));
    // The titles that start with the text first, then one that holds it, page and slot order.
    EXPECT_EQ(s.c("Mainmenu", "findlist").listCount(), 3);
    EXPECT_TRUE(s.script.find("PAGE  1  BUTTON  3  CALCULATOR"));
    int row = 0;
    ASSERT_TRUE(s.script.find("PAGE 17  BUTTON  4  CALENDAR" + std::string(14, ' ') + "cal", &row));
    EXPECT_EQ(row, 4);  // the second row inside the frame
    EXPECT_TRUE(s.script.find("PAGE 17  BUTTON  5  LOCAL NEWS"));
    EXPECT_TRUE(focusedRunButton(s, 1));  // the focus stays until a match is taken
  });
  s.script.key(tk::KeyDown).key(tk::KeyEnter);
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_EQ(s.sys.currentPage, 17);
    EXPECT_EQ(s.sys.currentButton, 4);
    EXPECT_TRUE(focusedRunButton(s, 4));
    EXPECT_EQ(s.drive.config().lastPage, 17);
    EXPECT_TRUE(s.script.find("PAGE 17"));
    EXPECT_TRUE(s.sys.runDirectory.empty());  // found, not run
  });
  s.script.key(tk::KeyEnter);  // a second Enter runs it
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.sys.runDirectory, "C:\\TOOLS");
  EXPECT_EQ(s.sys.runProgram, "cal");
}

TEST(MainMenuFind, EscapeLeavesPageAndFocusAsTheyWereAndBackspaceEdits) {
  DriveOptions o = threePages();
  o.config.lastPage = 9;
  MenuSession s(o);
  s.script.key(tk::KeyTab).key(tk::KeyTab).key(tk::KeyDown);  // run button 2
  s.script.type("mx");
  s.check([&] {
    EXPECT_TRUE(s.script.find(" Find: mx "));
    EXPECT_EQ(s.c("Mainmenu", "findlist").list(0), "no match");
    EXPECT_EQ(s.c("Mainmenu", "findlist").listIndex(), -1);  // nothing to choose
  });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_EQ(s.script.beeps(), 1);
    EXPECT_TRUE(findShown(s));
    EXPECT_EQ(s.sys.currentPage, 9);
  });
  s.script.key(tk::KeyBackspace);
  s.check([&] {
    EXPECT_TRUE(s.script.find(" Find: m "));
    EXPECT_EQ(s.c("Mainmenu", "findlist").listCount(), 1);  // MAIL
  });
  s.script.key(tk::KeyEscape);
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_EQ(s.sys.currentPage, 9);
    EXPECT_TRUE(focusedRunButton(s, 2));
  });
  EXPECT_FALSE(s.run());
}

TEST(MainMenuFind, CtrlFFromAnyControlAndAClickOnAMatch) {
  MenuSession s(threePages());
  s.script.key(6).type("mail");  // Ctrl+F on the next-page button
  s.check([&] { EXPECT_TRUE(s.script.find("PAGE  9  BUTTON  8  MAIL")); });
  s.click(testsupport::controlCell("findlist"));  // the list's first row
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_EQ(s.sys.currentPage, 9);
    EXPECT_TRUE(focusedRunButton(s, 8));
  });
  EXPECT_FALSE(s.run());
}

// The first press of a double click takes the match and the list goes; the second press would
// land on whatever the page shows there now: here run button 1, which would run.
TEST(MainMenuFind, ADoubleClickOnAMatchTakesItOnceAndPressesNothingBeneath) {
  DriveOptions o;
  for (int slot = 1; slot <= 7; ++slot)
    o.records[slot] = testsupport::button("TOOL " + std::string(1, static_cast<char>('A' + slot - 1)), "C:\\", "x");
  MenuSession s(o);
  s.script.key(6).type("tool");
  const testsupport::Cell first = testsupport::controlCell("findlist");
  s.doubleClick({first.row + 6, first.col});  // TOOL G, over run button 1 once the list goes
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_TRUE(focusedRunButton(s, 7));
  });
  EXPECT_FALSE(s.run());
  EXPECT_TRUE(s.sys.runDirectory.empty());
}

TEST(MainMenuFind, AClickElsewhereClosesTheFindAndActsAsBefore) {
  MenuSession s(threePages());
  s.script.key(6).type("cal");
  s.click(testsupport::controlCell("saverbuttn"));  // below the list
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_EQ(s.drive.config().saverSwitch, 'n');
    EXPECT_EQ(s.sys.currentPage, 1);
  });
  EXPECT_FALSE(s.run());
}

// The find line lies over the edit hint: a click on it is a click on the find line, which stays
// open, and never opens the page title editor hidden beneath it.
TEST(MainMenuFind, AClickOnTheFindLineKeepsItAndReachesNothingBeneath) {
  MenuSession s(threePages());
  s.click(testsupport::kEditCommandCell);  // edit mode on: the hint is under the find line
  s.script.type("cal");
  s.click(testsupport::controlCell("findlabel"));
  s.check([&] {
    EXPECT_TRUE(findShown(s));
    EXPECT_FALSE(s.ui.isShowing("Titleedit"));
  });
  s.script.key(tk::KeyEnter);
  s.check([&] { EXPECT_EQ(s.sys.currentPage, 1); });  // CALCULATOR, in the editor
  EXPECT_FALSE(s.run());
}

TEST(MainMenuFind, InEditModeEnterOpensTheMatchInTheEditor) {
  MenuSession s(threePages());
  s.click(testsupport::kEditCommandCell);  // edit mode on; the focus goes to run button 1
  s.script.type("calen").key(tk::KeyEnter);
  s.check([&] {
    EXPECT_TRUE(s.form("Editcom").isVisible());
    EXPECT_EQ(s.c("Editcom", "Text1").text(), "CALENDAR");
    EXPECT_EQ(s.sys.currentPage, 17);
  });
  EXPECT_FALSE(s.run());
}

TEST(MainMenuFind, TypingIsActivityForTheIdleCount) {
  MenuSession s(threePages());
  int saverRuns = 0;
  s.sys.runScreenSaver = [&] { ++saverRuns; };
  s.script.key(6).wait(400.0).type("c").wait(400.0).type("a").wait(400.0);
  s.check([&] { EXPECT_EQ(saverRuns, 0); });
  EXPECT_FALSE(s.run());
}

TEST(MainMenuFind, DamagedStoresGiveNoMatchOrWhatCanBeReadAndAreNotWritten) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short", testsupport::button("CAL", "C:\\", "cal").toBytes().substr(0, 100)},
      {"NUL bytes", std::string(376 * 255, '\0')},
      {"0xFF bytes", std::string(376 * 255, '\xFF')},
      {"spaces", std::string(376 * 255, ' ')},
  };
  for (const auto& c : cases) {
    MenuSession s;
    s.drive.writeFile("plixa/menustor.dat", c.bytes);
    s.script.key(6).type("ca");
    s.check([&] {
      // The 100 bytes of the short file hold the title (and a directory cut short).
      EXPECT_EQ(s.script.find("no match"), c.bytes.size() != 100) << c.name;
      EXPECT_EQ(s.script.find("PAGE  1  BUTTON  1  CAL"), c.bytes.size() == 100) << c.name;
    });
    s.script.key(tk::KeyEscape);
    EXPECT_FALSE(s.run());
    EXPECT_EQ(s.drive.readFile("plixa/menustor.dat"), c.bytes) << c.name;
  }
}

TEST(MainMenuFind, ADriveThatIsNotReadySaysSoOnceAndNoFindOpens) {
  MenuSession s(threePages());
  const std::string plixa = s.drive.hostPath("plixa");
  s.check([&] { std::filesystem::rename(plixa, plixa + ".away"); });
  s.script.key(6);
  s.check([&] { EXPECT_TRUE(s.script.find("MENUSTOR.DAT")); });
  s.script.key(tk::KeyEnter).type("c");
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_FALSE(s.script.find("MENUSTOR.DAT"));
    std::filesystem::rename(plixa + ".away", plixa);
  });
  EXPECT_FALSE(s.run());
}

// The buttons are read as the find opens; the keys after that search what was read.
TEST(MainMenuFind, TheStoreIsReadOncePerFind) {
  MenuSession s(threePages());
  const std::string plixa = s.drive.hostPath("plixa");
  s.script.key(6).type("c");
  s.check([&] { std::filesystem::rename(plixa, plixa + ".away"); });
  s.script.type("ale");
  s.check([&] {
    EXPECT_TRUE(s.script.find("PAGE 17  BUTTON  4  CALENDAR"));
    EXPECT_FALSE(s.script.find("MENUSTOR.DAT"));
    std::filesystem::rename(plixa + ".away", plixa);
  });
  EXPECT_FALSE(s.run());
}

TEST(MainMenuGrid, ArrowsMoveInTheGridAndStopAtItsEdges) {
  MenuSession s;
  toFirstButton(s);
  const struct {
    int key;
    int slot;
  } steps[] = {{tk::KeyUp, 1},   {tk::KeyDown, 2},   {tk::KeyRight, 7}, {tk::KeyRight, 12}, {tk::KeyRight, 12},
               {tk::KeyDown, 13}, {tk::KeyEnd, 15},  {tk::KeyDown, 15}, {tk::KeyLeft, 10},  {tk::KeyHome, 1},
               {tk::KeyLeft, 1}};
  for (const auto& step : steps) {
    s.script.key(step.key);
    s.check([&s, step] {
      EXPECT_TRUE(focusedRunButton(s, step.slot)) << step.slot;
      EXPECT_EQ(s.sys.currentButton, step.slot);
    });
  }
  EXPECT_FALSE(s.run());
}

TEST(MainMenuGrid, PageKeysStepPagesAndBeepAtTheEnds) {
  MenuSession s;
  toFirstButton(s);
  s.script.key(tk::KeyDown).key(tk::KeyPageUp);
  s.check([&] {
    EXPECT_EQ(s.script.beeps(), 1);
    EXPECT_EQ(s.sys.currentPage, 1);
  });
  s.script.key(tk::KeyPageDown).key(tk::KeyPageDown);
  s.check([&] {
    EXPECT_EQ(s.sys.currentPage, 3);
    EXPECT_EQ(s.drive.config().lastPage, 3);
    EXPECT_TRUE(focusedRunButton(s, 2));
    EXPECT_EQ(s.c("Mainmenu", "Combo1").listIndex(), 2);
  });
  EXPECT_FALSE(s.run());
}

// A grid key while the find line is open closes it and then moves in the grid, as it would have
// done with the find line shut: not through the Tab order.
TEST(MainMenuGrid, GridKeysCloseTheFindAndThenMoveInTheGrid) {
  MenuSession s(threePages());
  toFirstButton(s);
  s.script.key(tk::KeyRight).type("c").key(tk::KeyLeft);  // from button 6, back across to button 1
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_TRUE(focusedRunButton(s, 1));
  });
  s.script.type("c").key(tk::KeyPageDown);
  s.check([&] {
    EXPECT_FALSE(findShown(s));
    EXPECT_EQ(s.sys.currentPage, 2);
  });
  s.script.type("c").key(tk::KeyEnd);
  s.check([&] { EXPECT_TRUE(focusedRunButton(s, 15)); });
  EXPECT_FALSE(s.run());
}

}  // namespace
