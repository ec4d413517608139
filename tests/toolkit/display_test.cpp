// Drawing, multi-line text, the display's hiding and the services of the toolkit.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

using tk::ControlSpec;
using tk::FormSpec;
using tk::Kind;
using ::testing::ElementsAre;

struct Display : ::testing::Test {
  tk::HeadlessBackend be;
  tk::Toolkit ui{be};
  void run(tk::Form& f) {
    be.checkpoint([&f] { f.unload(); });
    f.show();
  }
};

TEST_F(Display, DesktopFramesButtonsAndFocusLook) {
  ui.setDesktop(176, 7, 0);
  ui.setButtonCaptionColour(4);
  tk::Form& f = ui.addForm(FormSpec{"F", 2, 3, 10, 40, 8, 0});
  f.add({"Frame1", Kind::Frame, 0, 0, 5, 30, 5, {.caption = "PAGE NUMBER", .fore = 15}});
  f.add({"Command1", Kind::CommandButton, 0, 0, 3, 10, 0, {.container = "Frame1", .caption = "&OK"}});
  f.add({"Command2", Kind::CommandButton, 6, 0, 1, 12, 1, {.caption = "Edit &Title"}});
  be.checkpoint([&] {
    EXPECT_EQ(be.cell(0, 0).ch, 176);
    EXPECT_EQ(be.cell(0, 0).back, 7);
    EXPECT_EQ(be.cell(2, 2).ch, 176);  // just left of the form
    // The frame: single lines, caption in the top border.
    EXPECT_EQ(be.text(2, 3, 16), "\xDA PAGE NUMBER \xC4\xC4");
    EXPECT_EQ(be.cell(3, 3).ch, 0xB3);
    EXPECT_EQ(be.cell(6, 32).ch, 0xD9);
    EXPECT_EQ(be.cell(2, 3).fore, 15);
    // The focused box button sits inside the frame and has double lines.
    EXPECT_EQ(be.text(3, 4, 10), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(be.text(4, 4, 10), "\xBA   OK   \xBA");
    EXPECT_EQ(be.cell(4, 8).fore, ui.accessKeyColour);
    EXPECT_EQ(be.cell(4, 9).fore, 4);
    // The one-row button: caption centred, no focus marks.
    EXPECT_EQ(be.text(8, 3, 12), " Edit Title ");
  });
  be.key(tk::KeyTab).checkpoint([&] {
    EXPECT_EQ(be.text(3, 4, 10), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
    EXPECT_EQ(be.text(8, 3, 12), "\x10" "Edit Title\x11");
  });
  run(f);
}

TEST_F(Display, LabelsWrapWordsInsideTheirBorder) {
  tk::Form& f = ui.addForm(FormSpec{"F", 0, 0, 10, 40, 7, 0});
  f.add({"Label2", Kind::Label, 0, 0, 5, 16, 0,
         {.caption = "Use the scroll bar to select page", .doubleBorder = true}});
  f.add({"Label3", Kind::Label, 6, 0, 1, 8, 1, {.caption = "cut off here"}});
  be.checkpoint([&] {
    EXPECT_EQ(be.text(0, 0, 16), "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB");
    EXPECT_EQ(be.text(1, 1, 14), "Use the scroll");
    EXPECT_EQ(be.text(2, 1, 14), "bar to select ");
    EXPECT_EQ(be.text(3, 1, 14), "page          ");
    EXPECT_EQ(be.text(6, 0, 9), "cut off  ");  // a one-row label cuts its caption
  });
  run(f);
}

TEST_F(Display, MultiLineTextBoxBreaksAtCode13WrapsAndScrolls) {
  tk::Form& f = ui.addForm(FormSpec{"F", 0, 0, 10, 40, 7, 0});
  f.add({"helptext", Kind::TextBox, 0, 0, 3, 11, 0,
         {.text = "TOPIC\r  one two three\r\rlast", .multiLine = true, .scrollBar = true}});
  tk::Control& box = f.control("helptext");
  // Visual lines: "TOPIC", "  one two", "three", "", "last" in 10 columns.
  be.checkpoint([&] {
    EXPECT_EQ(be.text(0, 0, 10), "TOPIC     ");
    EXPECT_EQ(be.text(1, 0, 10), "  one two ");
    EXPECT_EQ(be.text(2, 0, 10), "three     ");
    EXPECT_EQ(be.cell(0, 10).ch, 30);
    EXPECT_EQ(be.cell(2, 10).ch, 31);
  });
  be.key(tk::KeyDown).key(tk::KeyEnd).checkpoint([&] { EXPECT_EQ(box.selStart(), 15); });
  be.key(tk::KeyDown).checkpoint([&] { EXPECT_EQ(box.selStart(), 21); });  // "three" is shorter
  be.key(tk::KeyPageDown).checkpoint([&] {
    EXPECT_EQ(box.selStart(), static_cast<int>(box.text().size()));
    EXPECT_EQ(be.text(2, 0, 10), "last      ");
  });
  be.key(tk::KeyHome).type("A").key(tk::KeyEnter).checkpoint([&] {
    EXPECT_EQ(box.text(), "TOPIC\r  one two three\r\rA\rlast");
  });
  be.key(tk::KeyPageUp).key(tk::KeyPageUp).key(tk::KeyPageUp).checkpoint([&] {
    EXPECT_EQ(box.selStart(), 0);
    EXPECT_EQ(be.text(0, 0, 5), "TOPIC");
  });
  be.wheel(1, 3, false).checkpoint([&] {
    EXPECT_EQ(be.text(1, 0, 10), "A         ");
    EXPECT_EQ(be.text(2, 0, 10), "last      ");
  });
  run(f);
}

TEST_F(Display, PictureBoxPrintsAtItsPositionAndTakesTheFocus) {
  tk::Form& f = ui.addForm(FormSpec{"F", 0, 0, 10, 40, 7, 0});
  f.add({"Picture1", Kind::PictureBox, 5, 1, 1, 8, 5, {.tabStop = false}});
  for (int i = 1; i <= 2; ++i) {
    f.add({"fcolbuttn", Kind::PictureBox, 0, i * 2, 1, 1, i,
           {.index = i, .container = "Picture1", .back = i, .fore = 15}});
  }
  f.on("fcolbuttn").gotFocus = [&](int i) { f.control("fcolbuttn", i).print("X"); };
  f.on("fcolbuttn").lostFocus = [&](int i) { f.control("fcolbuttn", i).cls(); };
  be.checkpoint([&] {
    EXPECT_EQ(be.text(5, 1, 6), "  X   ");
    EXPECT_EQ(be.cell(5, 3).back, 1);
  });
  be.key(tk::KeyTab).checkpoint([&] { EXPECT_EQ(be.text(5, 1, 6), "    X "); });
  run(f);
}

TEST_F(Display, PresentsOnlyWhenTheScreenChanges) {
  tk::Form& f = ui.addForm(FormSpec{"F", 0, 0, 10, 40, 7, 0});
  f.add({"Timer1", Kind::Timer, 0, 0, 0, 0, 0, {.interval = 1000}});
  f.add({"Label1", Kind::Label, 0, 0, 1, 20});
  int ticks = 0;
  f.on("Timer1").timer = [&](int) {
    ++ticks;
    if (ticks > 100) f.control("Label1").setCaption(std::to_string(ticks));
  };
  int framesAt100 = 0;
  be.wait(100).checkpoint([&] { framesAt100 = be.frames(); }).wait(10).resize();
  run(f);
  EXPECT_EQ(framesAt100, 1);
  EXPECT_EQ(be.frames(), 12);  // ten new captions, then the whole screen again after the resize
}

TEST_F(Display, HiddenDisplayIsAConsoleAndShowingItRedrawsEverything) {
  tk::Form& f = ui.addForm(FormSpec{"F", 0, 0, 10, 40, 1, 15});
  f.add({"Command1", Kind::CommandButton, 0, 0, 1, 10, 0, {.caption = "Shell"}});
  std::string typed;
  f.on("Command1").click = [&](int) {
    ui.hideDisplay();
    ui.consoleWriteLine("TYPE EXIT TO RETURN.");
    typed = ui.consoleReadLine("COMMAND \xC4> ");
    EXPECT_EQ(ui.msgBox("still readable", tk::MsgButtons::Ok, "PLIXA"), tk::MsgOk);
    EXPECT_TRUE(ui.displayHidden());
    ui.showDisplay();
  };
  int framesBefore = 0;
  be.checkpoint([&] { framesBefore = be.frames(); }).key(tk::KeyEnter);
  be.consoleLine("exit");
  be.checkpoint([&] {
    EXPECT_TRUE(be.find("still readable"));
    EXPECT_FALSE(be.suspended());  // a message box brings the display back for itself
  });
  be.key(tk::KeyEnter).checkpoint([&] {
    EXPECT_FALSE(be.suspended());
    EXPECT_GT(be.frames(), framesBefore + 1);  // the message box, then the full redraw
  });
  run(f);
  EXPECT_EQ(typed, "exit");
  EXPECT_THAT(be.consoleOutput(), ElementsAre("TYPE EXIT TO RETURN.", "COMMAND \xC4> exit"));
  EXPECT_THROW(ui.consoleReadLine("more? "), tk::ScriptExhausted);
}

TEST_F(Display, EachSideOfTheBackendMayComeFromItsOwnObject) {
  // A console of its own beside the headless cells, input and clock: the toolkit steps aside to
  // it and back without the cells hearing of it, except for the full frame on coming back.
  struct LineConsole : tk::Console {
    bool suspended = false;
    std::vector<std::string> written;
    void suspend() override { suspended = true; }
    void resume() override { suspended = false; }
    void consoleWrite(const std::string& cp437) override { written.push_back(cp437); }
    void consoleReadKeys(const std::function<bool(int)>& take) override {
      for (int k : {int{'d'}, int{'i'}, int{'r'}, int{tk::KeyEnter}})
        if (!take(k)) return;
    }
    void consoleClear() override {}
    int consoleColumns() override { return 80; }
    int consoleCursorColumn() override { return 4; }
    void consoleMoveCursor(int, int) override {}
    void consoleMoveTo(int, int) override {}
  } console;
  tk::Toolkit split(tk::Devices{be, console, be, be});  // and no pixel screen
  tk::Form& f = split.addForm(FormSpec{"F", 0, 0, 5, 20, 1, 15});
  f.add({"Label1", Kind::Label, 0, 0, 1, 10, 0, {.caption = "forms"}});
  f.load();
  split.refresh();
  EXPECT_EQ(be.frames(), 1);
  split.hideDisplay();
  EXPECT_EQ(split.screenMode(), tk::Toolkit::ScreenMode::Console);
  EXPECT_TRUE(console.suspended);
  split.consoleWriteLine("HELLO");
  EXPECT_EQ(split.consoleReadLine("C:\\>"), "dir");
  split.refresh();  // nothing is presented while the console has the screen
  EXPECT_EQ(be.frames(), 1);
  split.showDisplay();
  EXPECT_FALSE(console.suspended);
  EXPECT_EQ(be.frames(), 2);  // the same cells again: everything is presented anew
  EXPECT_FALSE(be.suspended());
  EXPECT_THAT(console.written, ElementsAre("HELLO\r\n", "C:\\>", "d", "i", "r", "\r\n"));
}

TEST_F(Display, LongDateAndTimeOfDay) {
  struct Case {
    int y, m, d;
    const char* expected;
  };
  for (const Case& c : {Case{1995, 3, 8, "Wednesday,  March 08,  1995"}, Case{2000, 2, 29, "Tuesday,  February 29,  2000"},
                        Case{1999, 12, 31, "Friday,  December 31,  1999"}}) {
    be.setLocalTime(c.y, c.m, c.d, 9, 5, 7);
    EXPECT_EQ(ui.longDate(), c.expected);
  }
  be.setLocalTime(1995, 3, 8, 23, 59, 59);
  int h = 0, m = 0, s = 0;
  ui.timeOfDay(h, m, s);
  EXPECT_EQ(h * 10000 + m * 100 + s, 235959);
  EXPECT_DOUBLE_EQ(ui.timer(), 86399.0);
  ui.pause(1.5);  // over midnight: the clock starts the day again
  EXPECT_DOUBLE_EQ(ui.timer(), 0.5);
  EXPECT_EQ(ui.longDate(), "Thursday,  March 09,  1995");
  std::tm t{};
  t.tm_wday = 0;
  t.tm_mon = 0;
  t.tm_mday = 1;
  t.tm_year = 100;
  EXPECT_EQ(tk::Toolkit::formatLongDate(t), "Sunday,  January 01,  2000");
}

TEST_F(Display, PauseBlocksEventsAndTimersWhileTimePasses) {
  tk::Form& f = ui.addForm(FormSpec{"F", 0, 0, 10, 40, 7, 0});
  f.add({"Timer1", Kind::Timer, 0, 0, 0, 0, 0, {.interval = 500}});
  f.add({"Command1", Kind::CommandButton, 0, 0, 1, 10, 0, {.caption = "Go"}});
  std::vector<std::string> log;
  f.on("Timer1").timer = [&](int) { log.push_back("tick"); };
  f.on("Command1").click = [&](int) {
    log.push_back("pause");
    f.control("Command1").setCaption("Wait");
    ui.pause(2);
    log.push_back("resume");
  };
  be.key(tk::KeyEnter).key('x').checkpoint([&] { log.push_back("next"); });
  be.wait(0.4);
  run(f);
  // The caption was on screen during the pause; one late tick follows, not four.
  EXPECT_THAT(log, ElementsAre("pause", "resume", "tick", "next"));
  EXPECT_EQ(be.elapsedMs(), 2400);
}

TEST_F(Display, RandomNumbersAreInRangeAndReseedFromTheClock) {
  for (int i = 0; i < 1000; ++i) {
    double r = ui.rnd();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  be.setLocalTime(1995, 3, 8, 10, 0, 0);
  ui.randomize();
  double a = ui.rnd();
  ui.randomize();
  EXPECT_EQ(ui.rnd(), a);
  be.setLocalTime(1995, 3, 8, 10, 0, 1);
  ui.randomize();
  EXPECT_NE(ui.rnd(), a);
}

}  // namespace
