// Scenarios over the headless backend: forms, focus, keys, mouse, timers and dialogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

using tk::ControlSpec;
using tk::FormSpec;
using tk::Kind;
using ::testing::ElementsAre;

struct Fixture : ::testing::Test {
  tk::HeadlessBackend be;
  tk::Toolkit ui{be};
  std::vector<std::string> log;

  // Records focus and click events of a control as "Name Event".
  void trace(tk::Form& f, const std::string& name) {
    auto& h = f.on(name);
    h.gotFocus = [this, name](int) { log.push_back(name + " GotFocus"); };
    h.lostFocus = [this, name](int) { log.push_back(name + " LostFocus"); };
    h.click = [this, name](int) { log.push_back(name + " Click"); };
  }
  void endWith(tk::Form& f) {
    be.checkpoint([&f] { f.unload(); });
  }
};

// A form: Text1 (tab 2), Command1 (tab 0), Command2 (tab 1, no tab stop), Check1 (tab 3), hidden Command3 (tab 4).
tk::Form& sample(tk::Toolkit& ui) {
  tk::Form& f = ui.addForm(FormSpec{"Sample", 2, 5, 12, 60, 7, 0});
  f.add({"Text1", Kind::TextBox, 1, 1, 1, 20, 2});
  f.add({"Command1", Kind::CommandButton, 3, 1, 3, 12, 0, {.caption = "&Go"}});
  f.add({"Command2", Kind::CommandButton, 3, 15, 3, 12, 1, {.caption = "&Skip", .tabStop = false}});
  f.add({"Check1", Kind::CheckBox, 7, 1, 1, 20, 3, {.caption = "&Remember"}});
  f.add({"Command3", Kind::CommandButton, 8, 1, 1, 12, 4, {.caption = "Hidden", .visible = false}});
  return f;
}

TEST_F(Fixture, TabOrderFollowsTabIndexSkipsNonStopsAndWraps) {
  tk::Form& f = sample(ui);
  for (auto n : {"Text1", "Command1", "Command2", "Check1", "Command3"}) trace(f, n);
  be.key(tk::KeyTab).key(tk::KeyTab).key(tk::KeyTab).key(tk::KeyShiftTab);
  endWith(f);
  f.show();
  EXPECT_THAT(log, ElementsAre("Command1 GotFocus",                       // first tab stop at opening
                               "Command1 LostFocus", "Text1 GotFocus",    // Command2 is no tab stop
                               "Text1 LostFocus", "Check1 GotFocus",      // Command3 is hidden
                               "Check1 LostFocus", "Command1 GotFocus",   // wraps
                               "Command1 LostFocus", "Check1 GotFocus"));  // Shift+Tab wraps back
}

TEST_F(Fixture, ClickGivesFocusBeforeClickAndEnterPressesFocusedButton) {
  tk::Form& f = sample(ui);
  for (auto n : {"Text1", "Command1", "Command2"}) trace(f, n);
  // Command2 sits at form row 3, col 15 -> screen row 5, col 20.
  be.click(3, 8).click(6, 22).key(tk::KeyEnter).key(' ');
  endWith(f);
  f.show();
  EXPECT_THAT(log, ElementsAre("Command1 GotFocus", "Command1 LostFocus", "Text1 GotFocus", "Text1 LostFocus",
                               "Command2 GotFocus", "Command2 Click", "Command2 Click", "Command2 Click"));
}

// Two quick presses on a command button are two clicks. When the first opens a form, the second
// press lands on that form's button unaimed and is dropped.
TEST_F(Fixture, EveryPressOfACommandButtonIsAClickUnlessTheFirstOpenedAForm) {
  tk::Form& f = sample(ui);
  trace(f, "Command1");
  trace(f, "Command2");
  tk::Form& other = ui.addForm(FormSpec{"Other", 4, 18, 6, 20, 7, 0});
  other.add({"Command1", Kind::CommandButton, 1, 1, 3, 12, 0, {.caption = "&Yes"}});
  other.on("Command1").click = [this](int) { log.push_back("Other Click"); };
  f.on("Command2").click = [this, &other](int) {
    log.push_back("Command2 Click");
    other.show();
  };
  be.doubleClick(6, 10);  // Command1
  be.doubleClick(6, 22);  // Command2, under Other's button once Other is up
  be.checkpoint([&] {
    EXPECT_TRUE(other.isVisible());
    other.unload();
  });
  be.click(6, 10);
  endWith(f);
  f.show();
  EXPECT_THAT(log, ElementsAre("Command1 GotFocus", "Command1 Click", "Command1 Click", "Command1 LostFocus",
                               "Command2 GotFocus", "Command2 Click", "Command2 LostFocus", "Command1 GotFocus",
                               "Command1 Click"));
}

TEST_F(Fixture, AccessKeyFocusesAndClicksAndIsDrawnInItsColour) {
  tk::Form& f = sample(ui);
  trace(f, "Command2");
  trace(f, "Check1");
  ui.setAccessKeyColour(14);
  ui.setButtonCaptionColour(1);
  be.checkpoint([&] {
    int row = 0, col = 0;
    ASSERT_TRUE(be.find("Skip", &row, &col));
    EXPECT_EQ(be.cell(row, col).fore, 14);      // the access letter
    EXPECT_EQ(be.cell(row, col + 1).fore, 1);   // the rest in the button caption colour
    EXPECT_EQ(be.cell(row, col + 1).back, 7);
  });
  be.alt('s').alt('R');
  be.checkpoint([&] { EXPECT_EQ(f.control("Check1").value(), 1); });
  endWith(f);
  f.show();
  EXPECT_THAT(log, ElementsAre("Command2 GotFocus", "Command2 Click", "Command2 LostFocus", "Check1 GotFocus",
                               "Check1 Click"));
}

TEST_F(Fixture, DoubleAmpersandIsALiteralAmpersand) {
  tk::Form& f = ui.addForm(FormSpec{"Amp", 0, 0, 5, 40, 7, 0});
  f.add({"Command1", Kind::CommandButton, 0, 0, 1, 20, 0, {.caption = "Salt && &Pepper"}});
  int clicks = 0;
  f.on("Command1").click = [&](int) { ++clicks; };
  be.checkpoint([&] { EXPECT_TRUE(be.find("Salt & Pepper")); });
  be.alt('s').alt('p');
  endWith(f);
  f.show();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Fixture, AccessKeyMayBeAPunctuationMark) {
  // Page buttons marked "&<" and "&>" answer Alt+< and Alt+>.
  tk::Form& f = ui.addForm(FormSpec{"Pages", 0, 0, 5, 40, 7, 0});
  const std::string line(5, '\xC4');
  for (int i = 1; i <= 2; ++i) {
    f.add({"pagebuttn", Kind::CommandButton, 0, i * 18, 1, 16, i,
           {.index = i, .caption = i == 1 ? "&<" + line : line + "&>"}});
  }
  std::vector<int> pressed;
  f.on("pagebuttn").click = [&](int i) { pressed.push_back(i); };
  be.alt('>').alt('<').alt(',');
  endWith(f);
  f.show();
  EXPECT_THAT(pressed, ElementsAre(2, 1));
}

TEST_F(Fixture, KeyPressCanReplaceOrSwallowTheKey) {
  tk::Form& f = sample(ui);
  f.on("Text1").keyPress = [](int, int& key) {
    if (key == 'x') key = 0;            // swallowed
    else if (key >= 'a' && key <= 'z') key = 237;  // masked
  };
  int changes = 0;
  f.on("Text1").change = [&](int) { ++changes; };
  be.key(tk::KeyTab).type("abxc").key(tk::KeyBackspace).type("1");
  be.checkpoint([&] { EXPECT_EQ(f.control("Text1").text(), "\xED\xED" "1"); });
  endWith(f);
  f.show();
  EXPECT_EQ(changes, 5);
}

// The form sees keys and mouse input before its controls and may keep them; every key, click and
// wheel turn is counted once as activity, whether the form kept it or not.
TEST_F(Fixture, PreviewSeesInputFirstAndEveryInputCountsAsActivity) {
  tk::Form& f = sample(ui);
  trace(f, "Command1");
  f.on("Text1").keyPress = [this](int, int& key) { log.push_back("Text1 key " + std::to_string(key)); };
  int activity = 0;
  ui.onUserInput = [&] { ++activity; };
  f.onPreview = [this](const tk::InputEvent& e) {
    if (e.type != tk::InputEvent::Type::Key) {
      log.push_back("preview mouse");
      return e.row == 5;  // the row of Command1's box top: kept
    }
    log.push_back("preview " + std::to_string(e.key) + (e.alt ? " alt" : ""));
    return e.key == 'k';
  };
  be.key(tk::KeyTab).type("ak").alt('g').click(5, 8).click(6, 8).wheel(6, 8, true);
  endWith(f);
  f.show();
  EXPECT_THAT(log, ElementsAre("Command1 GotFocus", "preview 9", "Command1 LostFocus", "preview 97", "Text1 key 97",
                               "preview 107", "preview 103 alt", "Command1 GotFocus", "Command1 Click",
                               "preview mouse", "preview mouse", "Command1 Click", "preview mouse"));
  EXPECT_EQ(activity, 7);
}

TEST_F(Fixture, TextBoxEditingAndHorizontalScroll) {
  tk::Form& f = ui.addForm(FormSpec{"Edit", 0, 0, 3, 20, 7, 0});
  f.add({"Text1", Kind::TextBox, 0, 0, 1, 5});
  be.type("abcdefg");
  be.checkpoint([&] { EXPECT_EQ(be.text(0, 0, 5), "defg "); });  // scrolled; the caret cell after g
  be.key(tk::KeyHome).key(tk::KeyDelete).key(tk::KeyRight).type("Z").key(tk::KeyEnd).key(tk::KeyLeft).type("-");
  be.checkpoint([&] {
    EXPECT_EQ(f.control("Text1").text(), "bZcdef-g");
    EXPECT_EQ(f.control("Text1").selStart(), 7);
  });
  endWith(f);
  f.show();
}

TEST_F(Fixture, SettingValuesFromCodeRaisesTheirEventOnlyWhenTheyChange) {
  tk::Form& f = ui.addForm(FormSpec{"Values", 0, 0, 10, 40, 7, 0});
  f.add({"Text1", Kind::TextBox, 0, 0, 1, 10});
  f.add({"Check1", Kind::CheckBox, 1, 0, 1, 10, 1, {.caption = "c"}});
  f.add({"List1", Kind::ListBox, 2, 0, 4, 10, 2});
  f.add({"VScroll1", Kind::VScrollBar, 2, 20, 5, 1, 3, {.value = 1, .min = 1, .max = 25}});
  for (auto n : {"Text1", "Check1", "List1", "VScroll1"}) {
    f.on(n).change = [this, n = std::string(n)](int) { log.push_back(n + " Change"); };
    f.on(n).click = [this, n = std::string(n)](int) { log.push_back(n + " Click"); };
  }
  f.control("Text1").setText("a");
  f.control("Text1").setText("a");
  f.control("Check1").setValue(1);
  f.control("Check1").setValue(1);
  f.control("List1").addItem("one");
  f.control("List1").addItem("two");
  f.control("List1").setListIndex(1);
  f.control("List1").setListIndex(1);
  f.control("VScroll1").setValue(7);
  f.control("VScroll1").setValue(7);
  EXPECT_THAT(log, ElementsAre("Text1 Change", "Check1 Click", "List1 Click", "VScroll1 Change"));
  EXPECT_THROW(f.control("VScroll1").setValue(26), tk::RuntimeError);
  EXPECT_THROW(f.control("List1").setListIndex(2), tk::RuntimeError);
  try {
    f.control("Text1").setBack(16);
    FAIL() << "colour 16 accepted";
  } catch (const tk::RuntimeError& e) {
    EXPECT_EQ(e.text(), "Invalid property value");
    EXPECT_EQ(e.code(), tk::Error::InvalidPropertyValue);
  }
}

TEST_F(Fixture, RunTimeErrorsCarryTheirNumberAndText) {
  tk::Form& f = sample(ui);
  f.control("Check1");
  struct Case {
    std::function<void()> action;
    tk::Error code;
    std::string text;
  };
  const std::vector<Case> cases = {
      {[&] { f.control("Text1").setFore(-1); }, tk::Error::InvalidPropertyValue, "Invalid property value"},
      {[&] { f.control("Check1").setValue(2); }, tk::Error::InvalidPropertyValue, "Invalid property value"},
      {[&] { f.control("Text1").setList(0, "x"); }, tk::Error::InvalidPropertyArrayIndex,
       "Invalid property array index"},
      {[&] { f.control("Text9"); }, tk::Error::ObjectNotFound, "Control 'Text9' not found on form 'Sample'"},
      {[&] { ui.form("Nowhere"); }, tk::Error::ObjectNotFound, "Form 'Nowhere' not found"},
      {[&] { f.control("Text1", 2); }, tk::Error::ControlArrayElementMissing,
       "Control array element 'Text1' (2) doesn't exist"},
      {[&] { f.control("Text1").setDrive("c:"); }, tk::Error::DeviceUnavailable, "Device unavailable"},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const tk::RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.text;
      EXPECT_EQ(e.text(), c.text);
    }
  }
  EXPECT_EQ(tk::errorText(tk::Error::PathNotFound), "Path not found");
}

TEST_F(Fixture, HandlerForAControlTheFormLacksIsAnErrorWhenTheFormIsBuilt) {
  tk::Form& f = sample(ui);
  try {
    f.on("Comand1").click = [](int) {};
    FAIL() << "a handler for a misspelt name was taken";
  } catch (const tk::RuntimeError& e) {
    EXPECT_EQ(e.code(), tk::Error::ObjectNotFound);
    EXPECT_EQ(e.text(), "Control 'Comand1' not found on form 'Sample'");
  }
  EXPECT_FALSE(f.isLoaded());  // found out without loading the form
  // Any letter case names the control, as everywhere.
  int clicks = 0;
  f.on("COMMAND1").click = [&](int) { ++clicks; };
  be.key(tk::KeyEnter);
  endWith(f);
  f.show();
  EXPECT_EQ(clicks, 1);
}

TEST_F(Fixture, PropertyAccessLoadsTheFormButVisibilityDoesNot) {
  tk::Form& f = sample(ui);
  int loads = 0;
  f.onLoad = [&] {
    ++loads;
    // The handler's own accesses must not load the form again.
    f.control("Text1").setText("from load");
  };
  EXPECT_FALSE(f.isVisible());
  EXPECT_FALSE(f.isLoaded());
  EXPECT_EQ(ui.form("SAMPLE").control("TEXT1").text(), "from load");
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(f.isLoaded());
  EXPECT_FALSE(f.isVisible());

  // Loading again after an unload resets the controls to their design.
  f.control("Check1").setValue(1);
  f.control("Command1").setCaption("changed");
  f.unload();
  EXPECT_EQ(f.controlAt(2).caption(), "&Go");
  EXPECT_EQ(f.control("check1").value(), 0);
  EXPECT_EQ(loads, 2);
  EXPECT_THROW(f.control("Nothing"), tk::RuntimeError);
  EXPECT_THROW(ui.form("Nothing"), tk::RuntimeError);
}

// A form added with addFormLater: its builder runs at the first form() of its name, once.
TEST_F(Fixture, FormAddedLaterIsBuiltAtFirstUseAndBehavesAsOneBuiltAtStart) {
  int builds = 0, loads = 0, clicks = 0;
  ui.addFormLater(FormSpec{"Later", 2, 5, 8, 40, 7, 0}, [&](tk::Form& f) {
    ++builds;
    f.addTable({{"Text1", Kind::TextBox, 1, 1, 1, 20, 0}, {"Command1", Kind::CommandButton, 3, 1, 3, 12, 1}});
    f.onLoad = [&] {
      ++loads;
      f.control("Text1").setText("from load");
    };
    f.on("Command1").click = [&](int) { ++clicks; };
  });
  EXPECT_TRUE(ui.hasForm("LATER"));
  EXPECT_FALSE(ui.isShowing("Later"));
  EXPECT_EQ(builds, 0);

  tk::Form& f = ui.form("later");
  EXPECT_EQ(builds, 1);
  EXPECT_FALSE(f.isVisible());  // never loads
  EXPECT_FALSE(f.isLoaded());
  EXPECT_EQ(loads, 0);
  EXPECT_EQ(ui.form("Later").control("TEXT1").text(), "from load");  // a property access loads
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(f.isLoaded());

  f.control("Text1").setText("typed");
  f.unload();
  be.checkpoint([&] { EXPECT_TRUE(ui.isShowing("LATER")); });
  be.key(tk::KeyTab).key(tk::KeyEnter);
  endWith(f);
  ui.form("Later").show();
  EXPECT_FALSE(ui.isShowing("Later"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(f.control("Text1").text(), "from load");  // the reload went back to the design
  EXPECT_EQ(builds, 1);
}

TEST_F(Fixture, FormBuilderThatThrowsLeavesNoHalfBuiltFormAndItsErrorNamesTheForm) {
  struct Case {
    const char* what;
    std::function<void(tk::Form&)> fail;
    tk::Error code;
    std::string text;
  };
  const Case cases[] = {
      {"its own error", [](tk::Form&) { throw std::runtime_error("help file missing"); }, tk::Error::Unknown,
       "Form 'Later' could not be built: help file missing"},
      {"a misspelt handler", [](tk::Form& f) { f.on("Comand1"); }, tk::Error::ObjectNotFound,
       "Form 'Later' could not be built: Control 'Comand1' not found on form 'Later'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tk::HeadlessBackend backend;
    tk::Toolkit kit{backend};
    int attempts = 0;
    kit.addFormLater(FormSpec{"Later", 0, 0, 8, 40, 7, 0}, [&](tk::Form& f) {
      f.addTable({{"Text1", Kind::TextBox, 1, 1, 1, 20, 0}, {"Command1", Kind::CommandButton, 3, 1, 3, 12, 1}});
      f.onLoad = [&f] { f.control("Text1").setText("loaded"); };
      if (attempts++ == 0) c.fail(f);
    });
    try {
      kit.form("Later");
      FAIL() << "the builder's error was lost";
    } catch (const tk::RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(e.text(), c.text);
    }
    EXPECT_TRUE(kit.hasForm("Later"));
    // The next use builds it again from the start: its two controls once, not the first try's too.
    tk::Form& f = kit.form("Later");
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(f.controlAt(2).name(), "Command1");
    EXPECT_THROW(f.controlAt(3), tk::RuntimeError);
    EXPECT_EQ(f.control("Text1").text(), "loaded");
  }
}

TEST_F(Fixture, ReloadStartsEveryControlAgainFromItsSpec) {
  tk::Form& f = ui.addForm(FormSpec{"Reload", 0, 0, 12, 40, 7, 0});
  f.add({"Text1", Kind::TextBox, 0, 0, 1, 5, 0, {.text = "design"}});
  f.add({"List1", Kind::ListBox, 1, 0, 2, 10, 1});
  f.add({"Picture1", Kind::PictureBox, 4, 0, 2, 10, 2});
  f.add({"Timer1", Kind::Timer, 0, 0, 0, 0, 3, {.interval = 1000}});
  auto screen = [&] { return be.text(0, 0, 5) + "|" + be.text(1, 0, 10) + "|" + be.text(4, 0, 10); };
  std::string fresh, changed, reloaded;
  be.checkpoint([&] {
    fresh = screen();
    f.control("Text1").setText("changed text");
    f.control("Text1").setSelStart(2);
    for (auto e : {"one", "two", "three"}) f.control("List1").addItem(e);
    f.control("List1").setListIndex(2);
    f.control("Picture1").print("printed");
    f.control("Timer1").setInterval(250);
    f.control("Timer1").setEnabled(false);
  });
  be.checkpoint([&] { changed = screen(); });
  endWith(f);
  f.show();
  be.checkpoint([&] { reloaded = screen(); });
  endWith(f);
  f.show();
  EXPECT_NE(changed, fresh);
  EXPECT_EQ(reloaded, fresh);  // no scroll position, caret or printed row survives
  EXPECT_EQ(f.control("Text1").text(), "design");
  EXPECT_EQ(f.control("Text1").selStart(), 6);
  EXPECT_EQ(f.control("List1").listCount(), 0);
  EXPECT_EQ(f.control("List1").listIndex(), -1);
  EXPECT_EQ(f.control("Timer1").interval(), 1000);
  EXPECT_TRUE(f.control("Timer1").enabled());
}

TEST_F(Fixture, ControlArraysPassTheirIndexAndFormEntryIsIndexZero) {
  tk::Form& f = ui.addForm(FormSpec{"Arr", 0, 0, 10, 40, 8, 0});
  for (int i = 1; i <= 3; ++i) {
    f.add({"runbutton", Kind::CommandButton, i * 2, 0, 1, 10, i, {.index = i, .caption = "b"}});
  }
  std::vector<int> got;
  f.on("RunButton").click = [&](int i) { got.push_back(i); };
  f.on("runbutton").gotFocus = [&](int i) { got.push_back(-i); };
  be.click(4, 2).key(tk::KeyEnter);
  endWith(f);
  f.show();
  EXPECT_THAT(got, ElementsAre(-1, -2, 2, 2));
  EXPECT_EQ(f.control("RUNBUTTON", 3).index(), 3);
  EXPECT_EQ(f.controlAt(0).back(), 8);
  f.controlAt(0).setBack(1);
  EXPECT_THROW(f.control("runbutton", 4), tk::RuntimeError);
}

TEST_F(Fixture, TimerKeepsTickingUnderASecondModalForm) {
  tk::Form& main = ui.addForm(FormSpec{"Main", 0, 0, 25, 80, 7, 0});
  main.add({"Timer1", Kind::Timer, 0, 0, 0, 0, 0, {.interval = 1000}});
  main.add({"Open", Kind::CommandButton, 1, 1, 1, 10, 0, {.caption = "Open"}});
  tk::Form& second = ui.addForm(FormSpec{"Second", 5, 5, 5, 30, 7, 0});
  second.add({"Close", Kind::CommandButton, 1, 1, 1, 10, 0, {.caption = "Close"}});
  int ticks = 0;
  main.on("Timer1").timer = [&](int) { ++ticks; };
  main.on("Open").click = [&](int) { second.show(); };
  second.on("Close").click = [&](int) { second.unload(); };
  be.wait(2.5).key(tk::KeyEnter).wait(500).checkpoint([&] {
    EXPECT_EQ(ticks, 502);
    EXPECT_TRUE(second.isVisible());
  });
  be.key(tk::KeyEnter).wait(1);
  endWith(main);
  main.show();
  EXPECT_EQ(ticks, 503);
  EXPECT_EQ(be.elapsedMs(), 503500);
}

TEST_F(Fixture, TimerHandlerDoesNotReenterWhileItsModalFormRuns) {
  tk::Form& main = ui.addForm(FormSpec{"Main", 0, 0, 25, 80, 7, 0});
  main.add({"Timer1", Kind::Timer, 0, 0, 0, 0, 0, {.interval = 1000}});
  int depth = 0, maxDepth = 0, ticks = 0;
  main.on("Timer1").timer = [&](int) {
    ++ticks;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (ticks == 1) ui.msgBox("tick", tk::MsgButtons::Ok, "T");
    --depth;
  };
  be.wait(1).wait(10).key(tk::KeyEnter).wait(2);
  endWith(main);
  main.show();
  EXPECT_EQ(maxDepth, 1);
  // The ten seconds under the message box give one late tick, not ten.
  EXPECT_EQ(ticks, 4);
}

TEST_F(Fixture, UnloadEndsAnEarlierModalDisplayWhileALaterOneStaysOnTop) {
  tk::Form& a = ui.addForm(FormSpec{"A", 0, 0, 25, 80, 7, 0});
  a.add({"Go", Kind::CommandButton, 0, 0, 1, 10, 0, {.caption = "Go"}});
  tk::Form& b = ui.addForm(FormSpec{"B", 5, 5, 5, 30, 1, 15});
  b.add({"Kill", Kind::CommandButton, 0, 0, 1, 10, 0, {.caption = "Kill"}});
  b.add({"Done", Kind::CommandButton, 1, 0, 1, 10, 1, {.caption = "Done"}});
  a.on("Go").click = [&](int) {
    b.show();
    log.push_back("b returned");
  };
  b.on("Kill").click = [&](int) { a.unload(); };
  b.on("Done").click = [&](int) { b.unload(); };
  a.onUnload = [&] { log.push_back("A Unload"); };
  be.key(tk::KeyEnter).key(tk::KeyEnter);
  be.checkpoint([&] { EXPECT_TRUE(b.isVisible()); });
  be.key(tk::KeyTab).key(tk::KeyEnter);
  a.show();
  EXPECT_THAT(log, ElementsAre("A Unload", "b returned"));
  EXPECT_FALSE(a.isLoaded());
}

TEST_F(Fixture, AThrowingHandlerTwoModalLevelsDeepLeavesTheToolkitWorking) {
  tk::Form& a = ui.addForm(FormSpec{"A", 0, 0, 25, 80, 7, 0});
  a.add({"Open", Kind::CommandButton, 0, 0, 1, 10, 0, {.caption = "Open"}});
  tk::Form& b = ui.addForm(FormSpec{"B", 5, 5, 5, 30, 1, 15});
  b.add({"Combo1", Kind::ComboBox, 0, 0, 1, 10});
  b.add({"Fail", Kind::CommandButton, 2, 0, 1, 10, 1, {.caption = "Fail"}});
  b.onLoad = [&] {
    for (const char* e : {"ONE", "TWO", "THREE"}) b.control("Combo1").addItem(e);
  };
  bool trapped = true;
  a.on("Open").click = [&](int) {
    try {
      b.show();
    } catch (const std::runtime_error& e) {
      if (!trapped) throw;
      // The error step of a caller that traps its errors.
      log.push_back(std::string("trapped ") + e.what());
      ui.msgBox(std::string("ERROR: ") + e.what(), tk::MsgButtons::Ok, "PLIXA");
    }
  };
  b.on("Fail").click = [&](int) { throw std::runtime_error("boom"); };
  // B opens, its list drops down over A, and a click on Fail throws.
  be.key(tk::KeyEnter).key(tk::KeyF4).checkpoint([&] { EXPECT_TRUE(be.find("THREE")); });
  be.click(7, 7);  // closes the list
  be.click(7, 7);
  be.checkpoint([&] {
    EXPECT_TRUE(be.find("ERROR: boom"));
    EXPECT_FALSE(be.find("Fail"));  // B is gone from the screen
    EXPECT_FALSE(b.isVisible());
  });
  be.key(tk::KeyEnter);  // answers the message box; A takes input again
  be.checkpoint([&] { trapped = false; }).key(tk::KeyEnter).key(tk::KeyTab).key(tk::KeyEnter);
  EXPECT_THROW(a.show(), std::runtime_error);  // untrapped, it ends both showings
  EXPECT_THAT(log, ElementsAre("trapped boom"));
  EXPECT_FALSE(a.isVisible());
  EXPECT_FALSE(b.isVisible());

  // Everything works afterwards: a message box, drawing, and A shown again.
  be.checkpoint([&] {
    EXPECT_TRUE(be.find("AFTERWARDS"));
    EXPECT_FALSE(be.find("Open"));
  });
  be.key(tk::KeyEnter);
  EXPECT_EQ(ui.msgBox("AFTERWARDS", tk::MsgButtons::Ok, "PLIXA"), tk::MsgOk);
  be.checkpoint([&] { EXPECT_TRUE(be.find("Open")); });
  endWith(a);
  a.show();
  EXPECT_TRUE(be.scriptDone());
}

TEST_F(Fixture, HiddenFormKeepsItsStateAndShowingAgainPutsItOnTop) {
  tk::Form& a = ui.addForm(FormSpec{"A", 0, 0, 3, 10, 1, 15});
  a.add({"Text1", Kind::TextBox, 0, 0, 1, 8});
  int loads = 0;
  a.onLoad = [&] { ++loads; };
  be.type("kept").checkpoint([&] { a.hide(); });
  a.show();
  EXPECT_TRUE(a.isLoaded());
  EXPECT_FALSE(a.isVisible());
  be.checkpoint([&] { EXPECT_EQ(be.text(0, 0, 4), "kept"); });
  endWith(a);
  a.show();
  EXPECT_EQ(loads, 1);
}

TEST_F(Fixture, OptionGroupsArePerContainerAndArrowsMoveWithinTheGroup) {
  tk::Form& f = ui.addForm(FormSpec{"Opt", 0, 0, 20, 60, 7, 0});
  f.add({"Frame1", Kind::Frame, 0, 0, 6, 20, 0, {.caption = "Left"}});
  f.add({"A1", Kind::OptionButton, 8, 0, 1, 10, 1, {.caption = "a1"}});
  f.add({"A2", Kind::OptionButton, 1, 0, 1, 10, 2, {.container = "Frame1", .caption = "a2"}});
  f.add({"A3", Kind::OptionButton, 2, 0, 1, 10, 3, {.container = "Frame1", .caption = "a3"}});
  f.add({"B1", Kind::OptionButton, 10, 0, 1, 10, 4, {.caption = "b1", .value = 1}});
  f.add({"B2", Kind::OptionButton, 11, 0, 1, 10, 5, {.caption = "b2"}});
  std::vector<std::string> clicks;
  for (auto n : {"A1", "A2", "A3", "B1", "B2"}) f.on(n).click = [&clicks, n](int) { clicks.push_back(n); };
  f.control("A2").setValue(1);
  EXPECT_EQ(f.control("B1").value(), 1);  // the other container's group is untouched
  f.control("A1").setValue(1);            // A1 is on the form: same group as B1 and B2
  EXPECT_EQ(f.control("B1").value(), 0);
  EXPECT_EQ(f.control("A2").value(), 1);
  // Keyboard: focus A2 (its group's selection), Down selects A3, Down wraps to A2.
  be.checkpoint([&] { f.control("A2").setFocus(); }).key(tk::KeyDown).key(tk::KeyDown).key(tk::KeyUp);
  be.checkpoint([&] {
    EXPECT_EQ(f.control("A3").value(), 1);
    EXPECT_EQ(f.control("A2").value(), 0);
    EXPECT_TRUE(f.control("A3").hasFocus());
  });
  endWith(f);
  f.show();
  EXPECT_THAT(clicks, ElementsAre("A2", "A1", "A3", "A2", "A3"));
}

TEST_F(Fixture, FormWithoutFocusableControlGetsKeys) {
  tk::Form& f = ui.addForm(FormSpec{"Keys", 0, 0, 5, 20, 7, 0});
  f.add({"Label1", Kind::Label, 0, 0, 1, 10, 0, {.caption = "hi"}});
  std::vector<int> keys;
  f.onKeyPress = [&](int& k) { keys.push_back(k); };
  int focusEvents = 0;
  f.onGotFocus = [&] { ++focusEvents; };
  be.type("ab").key(tk::KeyEscape);
  endWith(f);
  f.show();
  EXPECT_THAT(keys, ElementsAre('a', 'b', 27));
  EXPECT_EQ(focusEvents, 1);
}

TEST_F(Fixture, ScriptRunningDryNamesTheWaitingForm) {
  tk::Form& f = sample(ui);
  be.key(tk::KeyTab);
  try {
    f.show();
    FAIL() << "show returned";
  } catch (const tk::ScriptExhausted& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("\"Sample\""));
  }
}

TEST_F(Fixture, MessageBoxAnswers) {
  struct Case {
    tk::MsgButtons buttons;
    std::vector<int> keys;
    int expected;
  };
  const std::vector<Case> cases = {
      {tk::MsgButtons::Ok, {tk::KeyEnter}, tk::MsgOk},
      {tk::MsgButtons::Ok, {tk::KeyEscape}, tk::MsgOk},
      {tk::MsgButtons::YesNo, {tk::KeyEnter}, tk::MsgYes},
      {tk::MsgButtons::YesNo, {tk::KeyTab, tk::KeyEnter}, tk::MsgNo},
      {tk::MsgButtons::YesNo, {'n'}, tk::MsgNo},
      {tk::MsgButtons::YesNo, {'Y'}, tk::MsgYes},
      {tk::MsgButtons::YesNo, {tk::KeyEscape}, tk::MsgNo},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) be.key(k);
    EXPECT_EQ(ui.msgBox("Question?", c.buttons, "PLIXA"), c.expected);
    EXPECT_TRUE(be.scriptDone());
  }
}

TEST_F(Fixture, MessageBoxIsCentredOverTheFormsAndWrapsItsText) {
  tk::Form& f = sample(ui);
  std::string text = "THIS IS A LONG MESSAGE THAT THE BOX HAS TO BREAK OVER MORE THAN ONE LINE OF TEXT & MORE";
  f.on("Command1").click = [&](int) { log.push_back(std::to_string(ui.msgBox(text, tk::MsgButtons::Ok, "PLIXA"))); };
  be.key(tk::KeyEnter).checkpoint([&] {
    int row = 0, col = 0;
    ASSERT_TRUE(be.find(" PLIXA ", &row, &col));
    EXPECT_TRUE(be.find("THIS IS A LONG MESSAGE"));
    EXPECT_TRUE(be.find("OF TEXT & MORE"));
    int okRow = 0, okCol = 0;
    ASSERT_TRUE(be.find("OK", &okRow, &okCol));
    EXPECT_GT(okRow, row);
    EXPECT_NEAR(okCol, 39, 2);
  });
  be.key(tk::KeyEnter);
  endWith(f);
  f.show();
  EXPECT_THAT(log, ElementsAre("1"));
}

TEST_F(Fixture, InputBoxReturnsTypedTextOrEmptyOnCancel) {
  tk::InputClose how = tk::InputClose::Cancel;
  be.type("dir").key(tk::KeyEnter);
  EXPECT_EQ(ui.inputBox("Type DOS commands here.\r\rSecond part.", "PLIXA COMMAND SHELL", "", &how), "dir");
  EXPECT_EQ(how, tk::InputClose::Ok);
  be.type("dir").key(tk::KeyEscape);
  EXPECT_EQ(ui.inputBox("Prompt", "T", "", &how), "");
  EXPECT_EQ(how, tk::InputClose::Escape);
  be.type("x").key(tk::KeyTab).key(tk::KeyEnter);  // OK button
  EXPECT_EQ(ui.inputBox("Prompt", "T", "def", &how), "defx");
  EXPECT_EQ(how, tk::InputClose::Ok);
  be.type("x").key(tk::KeyTab).key(tk::KeyTab).key(tk::KeyEnter);  // Cancel button
  EXPECT_EQ(ui.inputBox("Prompt", "T", "", &how), "");
  EXPECT_EQ(how, tk::InputClose::Cancel);
  be.checkpoint([&] {
    int r1 = 0, r2 = 0;
    ASSERT_TRUE(be.find("First line", &r1));
    ASSERT_TRUE(be.find("Third line", &r2));
    EXPECT_EQ(r2, r1 + 2);  // two code 13 breaks leave one empty row
  });
  be.key(tk::KeyEscape);
  ui.inputBox("First line\r\rThird line", "T");
}

}  // namespace
