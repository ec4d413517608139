// The screen saver in the menu program, through the headless backend: the real main menu and
// password form on a temporary drive, and stand-ins for the forms the saver closes or leaves.
// What it closes and never loads, the key that ends it, and what the user finds afterwards.
#include "app/screen_saver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/startup.h"
#include "forms/mainmenu/mainmenu.h"
#include "forms/names.h"
#include "forms/password/password.h"
#include "support/temp_drive.h"

namespace {

using ::testing::ElementsAre;
using testsupport::DriveOptions;

constexpr int kRunButton1Row = 9, kRunButton1Col = 9;
constexpr int kAbortRow = 14, kAbortCol = 48;  // the password form's ABORT
constexpr int kExitRow = 4, kExitCol = 63;

DriveOptions withAdmin(DriveOptions o = {}) {
  o.adminPassword = "admin";
  return o;
}

struct Program {
  testsupport::TempDrive drive;
  std::unique_ptr<testsupport::HeadlessUi> hui = testsupport::makeHeadlessUi();
  System sys;
  tk::HeadlessBackend& script = hui->backend;
  tk::Toolkit& ui = hui->ui;
  std::map<std::string, int> loads;
  std::vector<std::string> unloads;

  explicit Program(const DriveOptions& options = withAdmin()) : drive(options), sys(testsupport::startedSystem(drive, *hui)) {
    sys.runScreenSaver = [this] { app::runScreenSaver(sys, nullptr); };
    definePasswordForm(ui, sys);
    defineMainMenu(ui, sys);
    watch(formname::kMainmenu);
    watch(formname::kPassword);
  }
  // A stand-in for a form built elsewhere: a label with its name.
  void standIn(const char* name) {
    ui.addForm({.name = name, .row = 6, .col = 20, .height = 5, .width = 40, .back = 3, .fore = 0},
               {{"Label1", tk::Kind::Label, 1, 1, 1, 30, 0, {.caption = std::string("FORM ") + name, .back = 3}}});
    watch(name);
  }
  void watch(const std::string& name) {
    tk::Form& f = ui.form(name);
    f.onLoad = [this, name, load = f.onLoad] {
      ++loads[name];
      if (load) load();
    };
    f.onUnload = [this, name, unload = f.onUnload] {
      unloads.push_back(name);
      if (unload) unload();
    };
  }
  bool loaded(const std::string& name) { return ui.form(name).isLoaded(); }
  Program& check(std::function<void()> fn) {
    script.checkpoint(std::move(fn));
    return *this;
  }
  // The menu cycle until EXIT, which the script clicks last.
  void runMenu() {
    script.click(kExitRow, kExitCol);
    app::menuCycle(sys);
    EXPECT_TRUE(script.scriptDone());
    EXPECT_EQ(sys.exitFlag, 1);
  }
};

TEST(ScreenSaver, WithOnlyTheMenuOpenItClosesItAndTheMenuComesBackFreshWithoutTheKey) {
  Program p;
  p.standIn(formname::kEditor);
  p.standIn(formname::kBrowser);
  p.standIn(formname::kHelp);
  p.sys.saverTicks = 20;  // as the user's environment may shorten it
  p.script.wait(20.5).wait(3.0);
  p.check([&] {
    EXPECT_TRUE(p.script.inPixels());
    EXPECT_FALSE(p.loaded(formname::kMainmenu));
    EXPECT_EQ(p.sys.idleTicks, 0);
    // Scene 1's text is on the pixel screen as text cells.
    int text = 0;
    for (int row = 2; row <= 23; ++row)
      if (p.script.pixels().textAt(row, 4)) ++text;
    EXPECT_EQ(text, 22);
  });
  // Alt+X is EXIT on the menu: had the key reached it, the menu would close for good.
  p.script.alt('x').wait(1.5);
  p.check([&] {
    EXPECT_FALSE(p.script.inPixels());
    EXPECT_FALSE(p.script.suspended());
    EXPECT_TRUE(p.script.find("PLIXA MENU SYSTEM  VERSION 2.2"));
    EXPECT_EQ(p.sys.exitFlag, 0);
    EXPECT_EQ(p.loads[formname::kMainmenu], 2);  // loaded again, not just shown again
  });
  p.runMenu();
  // The forms that were not open were neither loaded nor unloaded.
  EXPECT_EQ(p.loads.count(formname::kEditor) + p.loads.count(formname::kBrowser) + p.loads.count(formname::kHelp), 0u);
  EXPECT_THAT(p.unloads, ElementsAre(formname::kMainmenu, formname::kMainmenu));
}

TEST(ScreenSaver, TheBrowserAndTheEditorThatWereOpenAreClosedAndStayClosed) {
  Program p;  // no help viewer in this build: the saver minds not
  p.standIn(formname::kEditor);
  p.standIn(formname::kBrowser);
  p.check([&] { p.ui.form(formname::kEditor).show(); });
  p.check([&] { p.ui.form(formname::kBrowser).show(); });
  p.script.wait(500.5);
  p.check([&] {
    EXPECT_TRUE(p.script.inPixels());
    EXPECT_THAT(p.unloads, ElementsAre(formname::kBrowser, formname::kEditor, formname::kMainmenu));
  });
  p.script.key(tk::KeyF1).wait(1.5);
  p.check([&] {
    EXPECT_TRUE(p.script.find("PLIXA MENU SYSTEM  VERSION 2.2"));
    EXPECT_FALSE(p.script.find("FORM"));
    EXPECT_FALSE(p.loaded(formname::kEditor));
    EXPECT_FALSE(p.loaded(formname::kBrowser));
    EXPECT_EQ(p.loads[formname::kMainmenu], 2);
  });
  p.runMenu();
  EXPECT_EQ(p.loads[formname::kEditor], 1);
  EXPECT_EQ(p.loads[formname::kBrowser], 1);
}

TEST(ScreenSaver, ThePageTitleEditorStaysOpenAndReappearsOverNoMenu) {
  Program p;
  p.standIn(formname::kTitleEditor);
  p.check([&] { p.ui.form(formname::kTitleEditor).show(); });
  p.script.wait(500.5).click(12, 40).wait(1.0);  // a click ends it like a key
  p.check([&] {
    EXPECT_FALSE(p.script.inPixels());
    EXPECT_TRUE(p.loaded(formname::kTitleEditor));
    EXPECT_TRUE(p.script.find("FORM Titleedit"));
    EXPECT_FALSE(p.loaded(formname::kMainmenu));
    EXPECT_FALSE(p.script.find("PLIXA MENU SYSTEM"));
    p.ui.form(formname::kTitleEditor).unload();
  });
  p.script.wait(1.0);
  p.check([&] {
    EXPECT_TRUE(p.script.find("PLIXA MENU SYSTEM  VERSION 2.2"));
    EXPECT_EQ(p.loads[formname::kMainmenu], 2);
  });
  p.runMenu();
}

TEST(ScreenSaver, ThePasswordFormReappearsWithoutTheKeyAndItsButtonDoesNothingAfter) {
  DriveOptions o = withAdmin();
  o.records[1] = testsupport::button("LOCKED", "C:\\SAFE", "open.exe", false, false, "secret");
  Program p(o);
  p.script.click(kRunButton1Row, kRunButton1Col).wait(500.5);
  p.check([&] {
    EXPECT_TRUE(p.script.inPixels());
    EXPECT_TRUE(p.loaded(formname::kPassword));
  });
  p.script.key('z').wait(1.0);
  p.check([&] {
    EXPECT_TRUE(p.script.find("Input password to activate this button."));
    EXPECT_EQ(p.ui.form(formname::kPassword).control("paswordtext").text(), "");
    EXPECT_EQ(p.sys.passwordEntry, "");
  });
  // The right password now, typed twice as the masked form wants: the menu it was asked for is
  // gone, so nothing runs.
  p.script.type("secret").key(tk::KeyEnter).type("secret").key(tk::KeyEnter).wait(1.0);
  p.check([&] {
    EXPECT_TRUE(p.script.find("PLIXA MENU SYSTEM  VERSION 2.2"));
    EXPECT_EQ(p.loads[formname::kMainmenu], 2);
    EXPECT_EQ(p.sys.runDirectory, "");
  });
  p.runMenu();
}

TEST(ScreenSaver, IdleSecondsFromTheEnvironment) {
  const struct {
    const char* value;
    int seconds;
    bool problem;
  } cases[] = {
      {nullptr, 500, false}, {"", 500, false},    {"3", 3, false},      {"32767", 32767, false},
      {"0", 500, true},      {"-5", 500, true},   {"32768", 500, true}, {"2.5", 500, true},
      {"ten", 500, true},    {"10s", 500, true},
  };
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_EQ(app::saverIdleSeconds(c.value, problem), c.seconds) << (c.value ? c.value : "(unset)");
    EXPECT_EQ(!problem.empty(), c.problem) << problem;
  }
  std::string problem;
  app::saverIdleSeconds("ten", problem);
  EXPECT_EQ(problem, "PLIXA_SAVER_SECONDS=ten is not a whole number of seconds from 1 to 32767; the saver starts after 500 idle seconds");
}

}  // namespace
