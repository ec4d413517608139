// The main menu through the headless backend, on a temporary drive with the data files.
#include "forms/mainmenu/mainmenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/password/password.h"
#include "support/menu_session.h"
#include "support/temp_drive.h"

namespace {

using testsupport::DriveOptions;

// Screen cells of the controls: the form sits at row 0, column 3; Frame1's inside starts at
// row 3, column 4.
struct At {
  int row, col;
};
At runButton(int i) {
  const testsupport::Cell c = testsupport::runButtonCell(i);
  return {c.row, c.col};
}
At cellOf(const std::string& name, int index = -1) {
  const testsupport::Cell c = testsupport::controlCell(name, index);
  return {c.row, c.col};
}
const At kEdit = cellOf("Command13");
const At kExit = cellOf("Command14");
const At kPrev = cellOf("pagebuttn", 1);
const At kNext = cellOf("pagebuttn", 2);
const At kSaver = cellOf("saverbuttn");
const At kPageList = cellOf("Combo1");
At backSwatch(int offset) { return {7, 66 + offset}; }
At foreSwatch(int offset) { return {7, 4 + offset}; }

struct Menu {
  testsupport::TempDrive drive;
  std::unique_ptr<testsupport::HeadlessUi> hui = testsupport::makeHeadlessUi();
  System sys;
  tk::HeadlessBackend& script = hui->backend;
  tk::Toolkit& ui = hui->ui;

  explicit Menu(const DriveOptions& options = {}, const std::string& admin = "")
      : drive(withAdmin(options, admin)), sys(testsupport::startedSystem(drive, *hui)) {
    definePasswordForm(ui, sys);
    defineMainMenu(ui, sys);
  }
  static DriveOptions withAdmin(DriveOptions o, const std::string& admin) {
    if (!admin.empty()) o.adminPassword = admin;
    return o;
  }

  tk::Form& form() { return ui.form("Mainmenu"); }
  tk::Control& c(const std::string& name, int index = -1) { return form().control(name, index); }
  Menu& click(At at) {
    script.click(at.row, at.col);
    return *this;
  }
  Menu& check(std::function<void()> fn) {
    script.checkpoint(std::move(fn));
    return *this;
  }
  // Shows the menu: true when it closed, false when the script ran dry with the menu still up.
  // Either way every step of the script must have run, so no checkpoint is skipped unseen.
  bool show() {
    bool closed = true;
    try {
      form().show();
    } catch (const tk::ScriptExhausted&) {
      closed = false;
    }
    EXPECT_TRUE(script.scriptDone()) << "steps left after the menu closed";
    return closed;
  }
  std::string configBytes() const { return drive.readFile("plixa/menucnfg.dat"); }
};

DriveOptions onPage(int page) {
  DriveOptions o;
  o.config.lastPage = static_cast<std::int16_t>(page);
  return o;
}

DriveOptions titledRecords(int first, int last, DriveOptions o = {}) {
  for (int n = first; n <= last; ++n) o.records[n] = testsupport::button("REC " + std::to_string(n), "", "");
  return o;
}

TEST(MainMenuLayout, DrawsBannerFramePageButtonsAndSwatches) {
  Menu m;
  m.check([&] {
    const auto& s = m.script;
    int row = -1, col = -1;
    ASSERT_TRUE(s.find(" PLIXA MENU SYSTEM  VERSION 2.2", &row, &col));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 3);
    EXPECT_TRUE(s.find("EXIT"));
    EXPECT_TRUE(s.find("<" + std::string(5, '\xC4')));
    EXPECT_TRUE(s.find(std::string(5, '\xC4') + ">"));
    EXPECT_TRUE(s.find("Screen Saver  ON"));
    EXPECT_TRUE(s.find("Command Shell"));
    // Swatches paint the colour they select, left to right as on the screen.
    const int backRow[8] = {15, 7, 8, 11, 3, 1, 4, 0};
    const int foreRow[8] = {0, 4, 12, 1, 9, 2, 14, 15};
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(s.cell(7, 66 + i).back, backRow[i]) << "background swatch " << i;
      EXPECT_EQ(s.cell(7, 4 + i).back, foreRow[i]) << "foreground swatch " << i;
    }
    // The frame and the run buttons take the chosen grey background; the banner stays on black.
    EXPECT_EQ(s.cell(runButton(1).row, runButton(1).col).back, 8);
    EXPECT_EQ(s.cell(0, 3).back, 0);
    EXPECT_EQ(s.cell(0, 3).fore, 15);
  });
  EXPECT_FALSE(m.show());
}

TEST(MainMenuPages, LastPageSevenShowsRecords91To105AndItsListEntry) {
  DriveOptions o = titledRecords(91, 105, onPage(7));
  o.pageTitles[7] = "GAMES";
  Menu m(o);
  m.check([&] {
    for (int i = 1; i <= 15; ++i) EXPECT_EQ(m.c("runbutton", i).caption(), "REC " + std::to_string(90 + i));
    EXPECT_EQ(m.c("Combo1").listIndex(), 6);
    EXPECT_EQ(m.c("Combo1").list(6), "PAGE 7 " + data::centrePageTitle("GAMES"));
    EXPECT_EQ(m.sys.pageTitles[7], "GAMES");
    EXPECT_EQ(m.sys.pageBase, 90);
    EXPECT_TRUE(m.script.find("REC 91"));
  });
  m.show();
}

TEST(MainMenuPages, LastPageOutOfRangeIsClamped) {
  const struct {
    int stored, shown;
  } cases[] = {{0, 1}, {-3, 1}, {30, 25}};
  for (const auto& k : cases) {
    Menu m(titledRecords(1, 1, titledRecords(361, 361, onPage(k.stored))));
    m.check([&] {
      EXPECT_EQ(m.sys.currentPage, k.shown) << k.stored;
      EXPECT_EQ(m.c("runbutton", 1).caption(), k.shown == 1 ? "REC 1" : "REC 361") << k.stored;
    });
    m.show();
  }
}

TEST(MainMenuPages, NeverWrittenTitleShowsAsNulBytes) {
  Menu m;
  m.drive.writeFile("plixa/menustor.dat", std::string(255 * 376, '\0'));
  m.check([&] { EXPECT_EQ(m.c("runbutton", 2).caption(), std::string(20, '\0')); });
  m.show();
}

TEST(MainMenuPages, StepAtEitherEndBeepsAndWritesNothing) {
  for (int page : {1, 25}) {
    Menu m(onPage(page));
    std::string before;
    m.check([&] { before = m.configBytes(); });
    m.click(page == 1 ? kPrev : kNext);
    m.check([&] {
      EXPECT_EQ(m.script.beeps(), 1) << page;
      EXPECT_EQ(m.sys.currentPage, page);
      EXPECT_EQ(m.configBytes(), before) << page;
    });
    m.show();
  }
}

TEST(MainMenuPages, StepForwardAndBackStoresThePage) {
  Menu m(titledRecords(16, 16));
  m.click(kNext).check([&] {
    EXPECT_EQ(m.sys.currentPage, 2);
    EXPECT_EQ(m.c("runbutton", 1).caption(), "REC 16");
    EXPECT_EQ(m.c("Combo1").listIndex(), 1);
    EXPECT_EQ(m.drive.config().lastPage, 2);
  });
  m.click(kPrev).check([&] {
    EXPECT_EQ(m.sys.currentPage, 1);
    EXPECT_EQ(m.drive.config().lastPage, 1);
    EXPECT_EQ(m.script.beeps(), 0);
  });
  m.show();
}

TEST(MainMenuPages, TwoQuickClicksOnAPageArrowStepTwoPages) {
  Menu m(titledRecords(31, 31));
  m.script.doubleClick(kNext.row, kNext.col);
  m.check([&] {
    EXPECT_EQ(m.sys.currentPage, 3);
    EXPECT_EQ(m.c("runbutton", 1).caption(), "REC 31");
    EXPECT_EQ(m.drive.config().lastPage, 3);
  });
  m.script.doubleClick(kPrev.row, kPrev.col).doubleClick(kPrev.row, kPrev.col);  // the last two presses beep
  m.check([&] {
    EXPECT_EQ(m.sys.currentPage, 1);
    EXPECT_EQ(m.script.beeps(), 2);
  });
  m.show();
}

TEST(MainMenuPages, ListSelectionGoesStraightToThePage) {
  Menu m(titledRecords(286, 286, onPage(3)));
  std::string before;
  m.check([&] { before = m.configBytes(); });
  // Choosing the page already shown changes nothing.
  m.click(kPageList);
  m.script.key(tk::KeyEnter);
  m.check([&] {
    EXPECT_EQ(m.sys.currentPage, 3);
    EXPECT_EQ(m.configBytes(), before);
  });
  m.click(kPageList);
  for (int i = 0; i < 17; ++i) m.script.key(tk::KeyDown);
  m.script.key(tk::KeyEnter);
  m.check([&] {
    EXPECT_EQ(m.sys.currentPage, 20);
    EXPECT_EQ(m.sys.pageBase, 285);
    EXPECT_EQ(m.c("runbutton", 1).caption(), "REC 286");
    EXPECT_EQ(m.drive.config().lastPage, 20);
    EXPECT_EQ(m.script.beeps(), 0);
  });
  m.show();
}

// Choosing a page from the open list with a double click: the first press takes the entry and
// the list closes; the second would press the run button that lay beneath it.
TEST(MainMenuPages, ADoubleClickOnAListEntryChoosesThePageAndRunsNothing) {
  DriveOptions o;
  o.records[21] = testsupport::button("UNDER THE LIST", "C:\\", "x");  // page 2, button 6
  Menu m(o);
  m.click(kPageList);
  const At pageTwo{kPageList.row + 2, runButton(6).col};  // the list's second entry, over button 6
  m.script.doubleClick(pageTwo.row, pageTwo.col);
  m.check([&] { EXPECT_EQ(m.sys.currentPage, 2); });
  EXPECT_FALSE(m.show());
  EXPECT_TRUE(m.sys.runDirectory.empty());
}

TEST(MainMenuExit, HandsBackOneSpaceAndExitFlag) {
  DriveOptions o;
  o.records[1] = testsupport::button("EDITOR", "C:\\TOOLS", "ed.exe", true, true);
  Menu m(o);
  m.sys.runProgram = "left over";
  m.sys.pauseFlag = -1;
  // An edit-mode click first, its editor closed at once: it must not leak into the hand-back.
  tk::Form& editor = m.ui.addForm({.name = "Editcom"});
  editor.onLoad = [&] { editor.unload(); };
  m.click(kEdit).click(runButton(1)).click(kExit);
  EXPECT_TRUE(m.show());
  EXPECT_EQ(m.sys.runDirectory, " ");
  EXPECT_EQ(m.sys.runProgram, "");
  EXPECT_EQ(m.sys.runPrompt, "");
  EXPECT_EQ(m.sys.pauseFlag, 0);
  EXPECT_EQ(m.sys.exitFlag, 1);
  EXPECT_FALSE(m.form().isLoaded());
}

TEST(MainMenuRunButtons, AcceptedButtonHandsBackTrimmedCommandAndUnloads) {
  DriveOptions o;
  o.records[22] = testsupport::button("BUILD", "  C:\\SRC  ", "  make.bat", true, true);
  Menu m(o);
  m.click(kNext).click(runButton(7));
  EXPECT_TRUE(m.show());
  EXPECT_FALSE(m.form().isLoaded());
  EXPECT_EQ(m.sys.runDirectory, "C:\\SRC");
  EXPECT_EQ(m.sys.runProgram, "make.bat");
  EXPECT_EQ(m.sys.runPrompt, "yes");
  EXPECT_EQ(m.sys.pauseFlag, -1);
  EXPECT_EQ(m.sys.exitFlag, 0);
  EXPECT_EQ(m.sys.currentButton, 7);
}

TEST(MainMenuRunButtons, ADirectoryThatCannotBeEnteredIsSaidAndNothingRuns) {
  DriveOptions o;
  o.records[1] = testsupport::button("GONE", "C:\\GONE", "run.bat");
  Menu m(o);
  std::filesystem::remove(m.drive.hostPath("GONE"));
  m.click(runButton(1)).check([&] {
    EXPECT_TRUE(m.script.find("DIRECTORY C:\\GONE CANNOT BE ENTERED: PATH NOT FOUND"));
    EXPECT_TRUE(m.script.find(" PLIXA "));
  });
  m.script.key(tk::KeyEnter);
  m.check([&] {
    EXPECT_TRUE(m.form().isVisible());
    EXPECT_EQ(m.sys.runDirectory, "");
  });
  EXPECT_FALSE(m.show());  // the menu is still up when the script ends
  EXPECT_FALSE(m.drive.exists("GONE"));
}

TEST(MainMenuRunButtons, ProtectedButtonTakesItsOwnOrTheAdministratorPassword) {
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {
      {"  Secret  ", true},
      {" Boss ", true},
      {"SECRET", false},
      {"boss", false},
  };
  for (const auto& k : cases) {
    DriveOptions o;
    o.records[1] = testsupport::button("LOCKED", "C:\\VAULT", "open.exe", false, false, "Secret");
    Menu m(o, "Boss");
    m.click(runButton(1)).check([&] {
      EXPECT_TRUE(m.ui.form("frmPassword").isVisible());
      EXPECT_EQ(m.ui.form("frmPassword").control("LABEL1").caption(), "Input password to activate this button.");
    });
    m.script.type(k.typed).key(tk::KeyEnter);
    if (!k.accepted) {
      m.check([&] {
        // A refusal says nothing but beeps once, and leaves the menu as it was.
        EXPECT_EQ(m.script.beeps(), 1) << k.typed;
        EXPECT_TRUE(m.form().isVisible()) << k.typed;
        EXPECT_FALSE(m.ui.form("frmPassword").isVisible()) << k.typed;
      });
    }
    EXPECT_EQ(m.show(), k.accepted) << k.typed;
    EXPECT_EQ(m.sys.runDirectory, k.accepted ? "C:\\VAULT" : "") << k.typed;
  }
}

TEST(MainMenuRunButtons, NeverWrittenRecordNeedsAPasswordAndHandsBackNoCommand) {
  Menu m({}, "Boss");
  m.drive.writeFile("plixa/menustor.dat", m.drive.readFile("plixa/menustor.dat").replace(0, 255, std::string(255, '\0')));
  m.click(runButton(1));
  m.script.type("Boss").key(tk::KeyEnter);
  EXPECT_TRUE(m.show());
  ASSERT_FALSE(m.sys.runDirectory.empty());
  EXPECT_EQ(m.sys.runDirectory[0], '\0');
}

TEST(MainMenuRunButtons, ClickIsDroppedWhenTheSaverClosedTheMenuMeanwhile) {
  DriveOptions o;
  o.records[1] = testsupport::button("LOCKED", "C:\\VAULT", "open.exe", false, false, "Secret");
  Menu m(o, "Boss");
  m.sys.runScreenSaver = [&] { m.form().unload(); };
  m.click(runButton(1));
  m.script.wait(500.5).type("Secret").key(tk::KeyEnter);
  m.form().show();
  EXPECT_EQ(m.sys.runDirectory, "");
  EXPECT_FALSE(m.form().isLoaded());
}

TEST(MainMenuEditMode, SwitchCaptionsHintAndFocus) {
  Menu m;
  m.check([&] {
    EXPECT_EQ(m.c("Command13").caption(), "&Edit Command");
    EXPECT_FALSE(m.c("editlabel").visible());
  });
  m.click(kEdit).check([&] {
    EXPECT_EQ(m.c("Command13").caption(), "CANCEL &EDIT");
    EXPECT_TRUE(m.c("editlabel").visible());
    EXPECT_TRUE(m.script.find("Click command button to initiate edit"));
    EXPECT_TRUE(m.c("runbutton", 1).hasFocus());
    EXPECT_EQ(m.sys.currentButton, 1);
  });
  m.click(kEdit).check([&] {
    EXPECT_EQ(m.c("Command13").caption(), "&EDIT COMMAND");
    EXPECT_FALSE(m.c("editlabel").visible());
  });
  m.show();
}

TEST(MainMenuEditMode, ClickOpensTheEditorThenEditModeEnds) {
  DriveOptions o;
  o.records[19] = testsupport::button("NOTES", "C:\\DOC", "edit.exe");
  Menu m(o);
  tk::Form& editor = m.ui.addForm({.name = "Editcom"});
  int editorShown = 0;
  editor.onLoad = [&] { ++editorShown; };
  m.click(kNext).click(kEdit).click(runButton(4));
  m.check([&] {
    EXPECT_EQ(editorShown, 1);
    EXPECT_EQ(m.sys.currentButton, 4);
    EXPECT_EQ(m.sys.pageBase + m.sys.currentButton, 19);
    editor.unload();
  });
  m.check([&] {
    EXPECT_EQ(m.c("Command13").caption(), "&Edit Command");
    EXPECT_FALSE(m.c("editlabel").visible());
    EXPECT_TRUE(m.form().isLoaded());
    EXPECT_EQ(m.sys.runDirectory, "");
  });
  EXPECT_FALSE(m.show());
}

TEST(MainMenuEditMode, RefusedPasswordKeepsEditModeOn) {
  DriveOptions o;
  o.records[1] = testsupport::button("LOCKED", "C:\\VAULT", "open.exe", false, false, "Secret");
  Menu m(o, "Boss");
  m.click(kEdit).click(runButton(1));
  m.script.type("wrong").key(tk::KeyEnter);
  m.check([&] {
    EXPECT_EQ(m.c("Command13").caption(), "CANCEL &EDIT");
    EXPECT_TRUE(m.c("editlabel").visible());
  });
  EXPECT_FALSE(m.show());
}

TEST(MainMenuColours, BackgroundCyanIsStoredAndRepaints) {
  Menu m;
  m.click(backSwatch(4)).check([&] {  // choice 2, cyan
    EXPECT_EQ(m.drive.config().backChoice, " 2");
    EXPECT_EQ(m.sys.backColour, 3);
    const At b = runButton(1);
    EXPECT_EQ(m.script.cell(b.row, b.col).back, 3);
    EXPECT_EQ(m.c("Combo1").fore(), 3);
    EXPECT_EQ(m.c("timelabel").back(), 0);
    EXPECT_EQ(m.c("timelabel").fore(), 15);
    EXPECT_EQ(m.script.cell(1, 10).back, 0);
    EXPECT_EQ(m.script.beeps(), 0);
  });
  m.show();
}

TEST(MainMenuColours, ForegroundIsStoredAndSetsCaptionColours) {
  Menu m;
  m.click(foreSwatch(2)).check([&] {  // choice 2, light red
    EXPECT_EQ(m.drive.config().foreChoice, " 2");
    EXPECT_EQ(m.ui.buttonCaptionColour, 12);
    EXPECT_EQ(m.c("Combo1").back(), 12);
    EXPECT_EQ(m.ui.accessKeyColour, 15);
  });
  m.show();
}

TEST(MainMenuColours, EqualColoursBeepAndChangeNothing) {
  const struct {
    const char* back;
    const char* fore;
    At swatch;
  } cases[] = {
      {" 3", " 5", backSwatch(0)},  // bright white background onto a bright white foreground
      {" 7", " 1", foreSwatch(7)},  // bright white foreground onto a bright white background
  };
  for (const auto& k : cases) {
    DriveOptions o;
    o.config.backChoice = k.back;
    o.config.foreChoice = k.fore;
    Menu m(o);
    std::string before;
    int back = 0;
    m.check([&] {
      before = m.configBytes();
      back = m.sys.backColour;
    });
    m.click(k.swatch).check([&] {
      EXPECT_EQ(m.script.beeps(), 1);
      EXPECT_EQ(m.configBytes(), before);
      EXPECT_EQ(m.sys.backColour, back);
    });
    m.show();
  }
}

TEST(MainMenuColours, AccessKeysFollowTheColourPair) {
  DriveOptions o;
  o.config.backChoice = " 7";  // bright white
  o.config.foreChoice = " 1";  // black
  Menu m(o);
  m.check([&] { EXPECT_EQ(m.ui.accessKeyColour, 2); });
  m.click(foreSwatch(5)).check([&] { EXPECT_EQ(m.ui.accessKeyColour, 9); });  // green
  m.show();
}

TEST(MainMenuColours, UnreadableBackChoiceIsReplacedAtLoad) {
  for (const char* stored : {"  ", "ab"}) {
    DriveOptions o;
    o.config.backChoice = stored;
    Menu m(o);
    m.check([&] {
      EXPECT_EQ(m.drive.config().backChoice, " 3") << stored;
      EXPECT_EQ(m.sys.backColour, 8);
      EXPECT_EQ(m.script.beeps(), 0);
    });
    m.show();
  }
}

TEST(MainMenuColours, DamagedChoicesKeepTheDesignColours) {
  DriveOptions o;
  o.config.backChoice = " 9";
  o.config.foreChoice = " 9";
  Menu m(o);
  m.check([&] {
    EXPECT_EQ(m.script.beeps(), 1);  // the refused background
    EXPECT_EQ(m.sys.backColour, 8);
    EXPECT_EQ(m.sys.foreColour, 0);
    EXPECT_EQ(m.c("Combo1").back(), 8);
    EXPECT_EQ(m.drive.config().backChoice, " 9");
  });
  m.show();
}

// A stored pair that cannot be read (equal, or a damaged foreground on black) leaves the load's
// beep, if any, and a readable pair in force and in the file; the password form paints with it,
// and the equal pair stays refused.
TEST(MainMenuColours, UnusableStoredPairLeavesAReadablePairInForce) {
  const struct {
    const char* back;
    const char* fore;
    int beeps, backColour, foreColour;
    const char* storedFore;
    At equalSwatch;  // the foreground swatch that would equal the background
  } cases[] = {
      {" 7", " 5", 1, 15, 0, " 1", foreSwatch(7)},  // bright white on bright white
      {" 8", " 1", 1, 0, 15, " 5", foreSwatch(0)},  // black on black
      {" 6", " 4", 1, 4, 0, " 1", foreSwatch(1)},   // red on red
      {" 1", " 7", 1, 1, 0, " 1", foreSwatch(3)},   // blue on blue
      {" 8", " 9", 0, 0, 15, " 5", foreSwatch(0)},  // a damaged foreground on black
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.back) + "/" + k.fore);
    DriveOptions o;
    o.config.backChoice = k.back;
    o.config.foreChoice = k.fore;
    o.records[1] = testsupport::button("LOCKED", "C:\\VAULT", "open.exe", false, false, "Secret");
    Menu m(o);
    std::string stored;
    m.check([&] {
      EXPECT_EQ(m.script.beeps(), k.beeps);
      EXPECT_EQ(m.sys.backColour, k.backColour);
      EXPECT_EQ(m.sys.foreColour, k.foreColour);
      EXPECT_EQ(m.ui.buttonCaptionColour, k.foreColour);
      EXPECT_EQ(m.drive.config().foreChoice, k.storedFore);
      EXPECT_EQ(m.drive.config().backChoice, k.back);
      stored = m.configBytes();
    });
    m.click(k.equalSwatch).check([&] {
      EXPECT_EQ(m.script.beeps(), k.beeps + 1);
      EXPECT_EQ(m.sys.foreColour, k.foreColour);
      EXPECT_EQ(m.configBytes(), stored);
    });
    m.click(runButton(1)).check([&] {
      tk::Control& label = m.ui.form("frmPassword").control("Label1");
      EXPECT_EQ(label.back(), k.backColour);
      EXPECT_EQ(label.fore(), k.foreColour);
    });
    m.script.key(tk::KeyEscape);
    m.show();
  }
}

TEST(MainMenuColours, TabShowsTheFocusMarkAndEnterChooses) {
  Menu m;
  m.check([&] { m.c("Picture1").setFocus(); });
  m.script.key(tk::KeyTab);  // onto fcolbuttn(1), the leftmost
  m.check([&] {
    EXPECT_EQ(m.script.cell(7, 4).ch, 'X');
    EXPECT_EQ(m.script.cell(7, 4).fore, 15);
  });
  m.script.key(tk::KeyTab);  // onto fcolbuttn(4), red, second from the left
  m.check([&] {
    EXPECT_EQ(m.script.cell(7, 4).ch, ' ');
    EXPECT_EQ(m.script.cell(7, 5).ch, 'X');
  });
  m.script.key(tk::KeyEnter);
  m.check([&] {
    EXPECT_EQ(m.drive.config().foreChoice, " 4");
    EXPECT_EQ(m.sys.foreColour, 4);
  });
  // Space presses a swatch as Enter does, in either row.
  m.script.key(tk::KeyTab).key(' ');  // fcolbuttn(2), light red
  m.check([&] { EXPECT_EQ(m.sys.foreColour, 12); });
  m.check([&] { m.c("colorbuttn", 2).setFocus(); });
  m.script.key(' ');
  m.check([&] {
    EXPECT_EQ(m.sys.backColour, 3);
    EXPECT_EQ(m.drive.config().backChoice, " 2");
    EXPECT_EQ(m.script.beeps(), 0);
  });
  m.show();
}

TEST(MainMenuSaver, UpperCaseYLoadsAsOffAndAClickStoresLowerCase) {
  DriveOptions o;
  o.config.saverSwitch = 'Y';
  Menu m(o);
  m.check([&] { EXPECT_EQ(m.c("saverbuttn").caption(), "&Screen Saver OFF"); });
  m.click(kSaver).check([&] {
    EXPECT_EQ(m.c("saverbuttn").caption(), "&Screen Saver  ON");
    EXPECT_EQ(m.drive.config().saverSwitch, 'y');
  });
  m.click(kSaver).check([&] { EXPECT_EQ(m.drive.config().saverSwitch, 'n'); });
  m.show();
}

TEST(MainMenuIdle, SaverStartsAfterExactly500IdleSeconds) {
  Menu m;
  int saverRuns = 0;
  m.sys.runScreenSaver = [&] { ++saverRuns; };
  m.script.wait(499.5);
  m.check([&] { EXPECT_EQ(saverRuns, 0); });
  m.script.wait(1.0);
  m.check([&] {
    EXPECT_EQ(saverRuns, 1);
    EXPECT_EQ(m.sys.idleTicks, 1);
  });
  m.show();
}

TEST(MainMenuIdle, UserActionRestartsTheCount) {
  Menu m;
  int saverRuns = 0;
  m.sys.runScreenSaver = [&] { ++saverRuns; };
  m.script.wait(300.5);
  m.click(kNext);
  m.script.wait(300.0);
  m.check([&] { EXPECT_EQ(saverRuns, 0); });
  m.show();
}

// Every key and click counts, the ones whose handlers do nothing with the count too: the edit
// mode switch, and keys typed into the password form.
TEST(MainMenuIdle, AnyKeyOrClickRestartsTheCount) {
  DriveOptions o;
  o.records[1] = testsupport::button("GAMES", "C:\\GAMES", "doom.exe", false, false, "secret");
  Menu m(o);
  int saverRuns = 0;
  m.sys.runScreenSaver = [&] { ++saverRuns; };
  m.script.wait(300.5);
  m.click(kEdit);
  m.script.wait(300.0);
  m.click(runButton(1));
  m.script.wait(300.0).type("a");
  m.script.wait(300.0);
  m.check([&] {
    EXPECT_EQ(saverRuns, 0);
    EXPECT_TRUE(m.ui.form("frmPassword").isVisible());
  });
  m.show();
}

TEST(MainMenuIdle, SaverSwitchedOffNeverStarts) {
  DriveOptions o;
  o.config.saverSwitch = 'n';
  Menu m(o);
  int saverRuns = 0;
  m.sys.runScreenSaver = [&] { ++saverRuns; };
  m.script.wait(2000.5);
  m.check([&] { EXPECT_EQ(saverRuns, 0); });
  m.show();
}

TEST(MainMenuIdle, SaverThatUnloadsTheMenuEndsItsDisplay) {
  Menu m;
  m.sys.runScreenSaver = [&] { m.form().unload(); };
  m.script.wait(500.5);
  m.form().show();  // returns: the saver closed it (the rest of the wait is left unused)
  EXPECT_FALSE(m.form().isLoaded());  // the tick that ran the saver did not load it again
  EXPECT_EQ(m.sys.runDirectory, "");
}

TEST(MainMenuClock, LineAppearsOneSecondAfterLoad) {
  Menu m;
  m.script.setLocalTime(1995, 3, 8, 14, 5, 8);
  m.check([&] { EXPECT_EQ(m.c("timelabel").caption(), ""); });
  m.script.wait(1.0);
  m.check([&] {
    const std::string line =
        " 02:05:09 P.M.      " + std::string(14, ' ') + "Wednesday,  March 08,  1995";
    EXPECT_EQ(m.c("timelabel").caption(), line);
    EXPECT_EQ(m.script.text(1, 3, static_cast<int>(line.size())), line);
  });
  m.show();
}

}  // namespace
