// Start-up, the first run and the menu cycle through the headless backend, with the real
// password form and main menu on a temporary drive.
#include "app/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/launch_batch.h"
#include "forms/mainmenu/mainmenu.h"
#include "forms/password/password.h"
#include "support/temp_drive.h"

namespace {

using namespace std::string_literals;
using testsupport::DriveOptions;

constexpr int kAbortRow = 14, kAbortCol = 48;     // password form's ABORT
constexpr int kRunButton1Row = 9, kRunButton1Col = 9;

DriveOptions withAdmin(const std::string& password, DriveOptions o = {}) {
  o.adminPassword = password;
  return o;
}

struct Program {
  testsupport::TempDrive drive;
  std::unique_ptr<testsupport::HeadlessUi> hui = testsupport::makeHeadlessUi();
  System sys;
  tk::HeadlessBackend& script = hui->backend;
  int menuLoads = 0;

  explicit Program(const DriveOptions& options = {}) : drive(options), sys(testsupport::makeSystem(drive, *hui)) {
    sys.homeDrive.clear();  // start-up finds its drive itself
    definePasswordForm(hui->ui, sys);
    defineMainMenu(hui->ui, sys);
    tk::Form& menu = hui->ui.form("Mainmenu");
    menu.onLoad = [this, load = menu.onLoad] {
      ++menuLoads;
      if (load) load();
    };
  }
  // Expects a text on the screen at this point of the script.
  Program& expectOnScreen(const std::string& text) {
    script.checkpoint([this, text] { EXPECT_TRUE(script.find(text)) << "not on screen: " << text; });
    return *this;
  }
  std::string batch() const { return drive.readFile("plixa.bat"); }
};

std::string exitBatch() {
  return app::launchBatchBytes(app::launchBatchLines({1, " ", "", "", 0}, 'C', ""));
}

TEST(FirstRun, CreatesTheAdministratorPasswordAndCanShowIt) {
  Program p;
  const std::string before = p.drive.menuRecord(376).toBytes();
  p.expectOnScreen("This is the first time you have run").expectOnScreen("PLIXA 2.2");
  p.script.key(tk::KeyEnter);
  p.expectOnScreen("Input administrator password now");
  p.script.type("  Secret 1  ").key(tk::KeyEnter);
  p.expectOnScreen("Would you like to view your administrator password?");
  p.script.key(tk::KeyEnter);  // Yes
  p.expectOnScreen("You have chosen Secret 1 as");
  p.script.key(tk::KeyEnter);

  ASSERT_EQ(app::startUp(p.sys), app::StartResult::Ready);
  EXPECT_TRUE(p.script.scriptDone());

  const data::MenuRecord admin = p.drive.menuRecord(376);
  const std::string digest = data::codePassword(1, "Secret 1");
  EXPECT_EQ(admin.password, digest);  // twenty characters, no padding needed
  EXPECT_EQ(admin.toBytes().substr(0, 235), before.substr(0, 235));
  EXPECT_EQ(p.sys.adminPassword, digest);
  EXPECT_EQ(p.sys.configRecord.toBytes(), p.drive.config().toBytes());
  EXPECT_EQ(p.drive.readFile("plixa/menustor.dat").find("Secret"), std::string::npos);
}

TEST(FirstRun, NoSkipsShowingThePassword) {
  Program p;
  p.script.key(tk::KeyEnter).type("pw").key(tk::KeyEnter);
  p.expectOnScreen("Would you like to view your administrator password?");
  p.script.key(tk::KeyEscape);  // No: a further message would wait for a key the script lacks
  EXPECT_EQ(app::startUp(p.sys), app::StartResult::Ready);
  EXPECT_TRUE(p.script.scriptDone());
  EXPECT_TRUE(data::passwordMatches("pw", p.drive.menuRecord(376).password));
}

TEST(FirstRun, TheNewPasswordOpensProtectedButtonsInTheSameRun) {
  DriveOptions o;
  o.records[1] = testsupport::button("LOCKED", "C:\\SAFE", "open.exe", false, false, "other");
  Program p(o);
  p.script.key(tk::KeyEnter).type(" boss ").key(tk::KeyEnter).key(tk::KeyEscape);  // first run, No
  p.script.click(kRunButton1Row, kRunButton1Col);
  p.expectOnScreen("Input password to activate this button.");
  p.script.type("boss").key(tk::KeyEnter);
  EXPECT_EQ(app::runMenuProgram(p.sys), 0);
  EXPECT_TRUE(p.script.scriptDone());
  EXPECT_EQ(p.sys.runDirectory, "C:\\SAFE");
  EXPECT_NE(p.batch().find("\r\nopen.exe\r\n"), std::string::npos);
}

// A drive with a salt of its own: the new administrator password is digested with it, and a
// button protected before the drive had one (the fixed salt) still opens with its password.
TEST(FirstRun, TheDrivesSaltMakesTheNewDigestAndAnOldDigestStillOpens) {
  DriveOptions o;
  o.records[1] = testsupport::button("OLD LOCK", "C:\\SAFE", "open.exe", false, false, "old one");  // fixed salt
  Program p(o);
  const std::string salt = "0123456789abcdef0123456789abcdef";
  p.drive.writeFile("plixa/menusalt.dat", salt + "\r\n");
  p.script.key(tk::KeyEnter).type("boss").key(tk::KeyEnter).key(tk::KeyEscape);  // first run, No
  p.script.click(kRunButton1Row, kRunButton1Col);
  p.expectOnScreen("Input password to activate this button.");
  p.script.type("old one").key(tk::KeyEnter);
  EXPECT_EQ(app::runMenuProgram(p.sys), 0);
  EXPECT_TRUE(p.script.scriptDone());
  EXPECT_EQ(p.sys.runDirectory, "C:\\SAFE");
  const std::string stored = p.drive.menuRecord(376).password;
  data::usePasswordSalt("");
  EXPECT_NE(stored, data::codePassword(1, "boss"));
  data::usePasswordSalt(salt);
  EXPECT_EQ(stored, data::codePassword(1, "boss"));
  data::usePasswordSalt("");  // the tests after this one digest with the fixed salt
}

TEST(FirstRun, CancelledEndsTheProgramAndTheNextStartIsAFirstRunAgain) {
  testsupport::TempDrive drive;
  for (const bool spacesOnly : {false, true}) {
    SCOPED_TRACE(spacesOnly ? "spaces only" : "abort");
    auto hui = testsupport::makeHeadlessUi();
    System sys = testsupport::makeSystem(drive, *hui);
    definePasswordForm(hui->ui, sys);
    defineMainMenu(hui->ui, sys);
    hui->backend.checkpoint([&] { EXPECT_TRUE(hui->backend.find("This is the first time you have run")); });
    hui->backend.key(tk::KeyEnter);
    if (spacesOnly) {
      hui->backend.type("   ").key(tk::KeyEnter);
    } else {
      hui->backend.type("abc").click(kAbortRow, kAbortCol);
    }
    EXPECT_EQ(app::runMenuProgram(sys), 0);
    EXPECT_TRUE(hui->backend.scriptDone());
    EXPECT_EQ(drive.menuRecord(376).password, data::kNoPasswordMarker);
    EXPECT_FALSE(drive.exists("plixa.bat"));
    EXPECT_FALSE(hui->ui.form("Mainmenu").isLoaded());
  }
}

TEST(StartUp, NormalStartKeepsTheStoredFormAndShowsNoMessage) {
  Program p(withAdmin("letmein"));
  p.drive.writeFile("plixa/menucnfg.dat", " 5 2nC\x07\x00"s);
  ASSERT_EQ(app::startUp(p.sys), app::StartResult::Ready);
  EXPECT_EQ(p.script.frames(), 0);  // nothing was shown
  EXPECT_EQ(p.sys.adminPassword, data::codePassword(1, "letmein"));
  EXPECT_EQ(p.sys.configRecord.toBytes(), " 5 2nC\x07\x00"s);
}

TEST(StartUp, DataFilesMissingShowTheConfigurationMessage) {
  const struct {
    const char* what;
    bool installed;
    const char* remove;
  } cases[] = {{"no plixa folder", false, nullptr}, {"no menucnfg.dat", true, "plixa/menucnfg.dat"},
               {"no menustor.dat", true, "plixa/menustor.dat"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DriveOptions o = withAdmin("pw");
    o.installed = c.installed;
    Program p(o);
    if (c.remove) std::remove(p.drive.hostPath(c.remove).c_str());
    p.expectOnScreen("CONFIGURATION FILES NOT FOUND.").expectOnScreen("PLIXA");
    p.script.key(tk::KeyEnter);
    EXPECT_EQ(app::runMenuProgram(p.sys), 1);
    EXPECT_TRUE(p.script.scriptDone());
    EXPECT_FALSE(p.drive.exists("plixa.bat"));
    EXPECT_EQ(p.menuLoads, 0);
  }
}

// A menucnfg.dat that installation cannot have written is found, so it is no configuration
// message: start-up ends with a run-time error that says what is wrong with which file and field.
TEST(StartUp, ShortOrDamagedMenucnfgIsARunTimeErrorNamingFileAndField) {
  const struct {
    std::string bytes;
    const char* report;
  } cases[] = {
      {" 3 1y"s, "Short record: 5 of 8 bytes; the drive letter and the last page are cut off (C:\\plixa\\menucnfg.dat)"},
      {""s, "the drive letter and the last page are cut off (C:\\plixa\\menucnfg.dat)"},
      {" 3 1y\0\x01\x00"s, "Bad drive letter: byte 6 holds code 0, not a letter A to Z (C:\\plixa\\menucnfg.dat)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    Program p(withAdmin("pw"));
    p.drive.writeFile("plixa/menucnfg.dat", c.bytes);
    std::string report;
    try {
      app::runMenuProgram(p.sys);
      ADD_FAILURE() << "started";
    } catch (...) {
      report = app::runTimeErrorText(std::current_exception());
    }
    EXPECT_NE(report.find(c.report), std::string::npos) << report;
    EXPECT_EQ(p.script.frames(), 0);  // no message box, no menu
    EXPECT_EQ(p.drive.readFile("plixa/menucnfg.dat"), c.bytes);
    EXPECT_FALSE(p.drive.exists("plixa.bat"));
  }
}

// A file that fails while the menu runs ends the program with a report naming it as DOS does.
TEST(MenuCycle, AFileErrorNamesItsFile) {
  Program p(withAdmin("pw"));
  const std::string config = p.drive.readFile("plixa/menucnfg.dat");
  p.script.checkpoint([&] {
    std::remove(p.drive.hostPath("plixa/menucnfg.dat").c_str());
    std::filesystem::create_directory(p.drive.hostPath("plixa/menucnfg.dat"));
  });
  p.script.click(4, 45);  // the next page is stored at once
  std::string report;
  try {
    app::runMenuProgram(p.sys);
    ADD_FAILURE() << "no error";
  } catch (...) {
    report = app::runTimeErrorText(std::current_exception());
  }
  EXPECT_EQ(report, "Access denied (C:\\plixa\\menucnfg.dat)");
  EXPECT_FALSE(p.drive.exists("plixa.bat"));
}

TEST(StartUp, OpensTheDataFilesThroughTheCurrentDrive) {
  // The system lives on D:, and start-up runs from D:'s root.
  testsupport::TempDrive home(withAdmin("pw"));
  DriveOptions o;
  o.installed = false;
  testsupport::TempDrive other(o);
  dos::DriveMap map;
  map.map('C', other.root());
  map.map('D', home.root());
  map.setHome('D');
  dos::Machine machine(map);
  machine.changeDrive('D');
  auto hui = testsupport::makeHeadlessUi();
  System sys;
  sys.ui = &hui->ui;
  sys.machine = &machine;
  definePasswordForm(hui->ui, sys);
  EXPECT_EQ(app::startUp(sys), app::StartResult::Ready);
  EXPECT_EQ(sys.adminPassword, data::codePassword(1, "pw"));
}

TEST(MenuCycle, ExitWritesTheFarewellBatch) {
  Program p(withAdmin("pw"));
  p.drive.writeFile("plixa.bat", "old contents\r\n");
  p.script.alt('x');
  EXPECT_EQ(app::runMenuProgram(p.sys), 0);
  EXPECT_TRUE(p.script.scriptDone());
  EXPECT_EQ(p.batch(), exitBatch());
  EXPECT_EQ(p.sys.exitFlag, 1);
  EXPECT_EQ(p.menuLoads, 1);
}

TEST(MenuCycle, BlankDirectoryButtonBringsTheMenuBackFreshlyLoaded) {
  DriveOptions o = withAdmin("pw");
  o.records[1] = testsupport::button("NOTHING", "", "");
  Program p(o);
  p.script.click(kRunButton1Row, kRunButton1Col);
  p.script.checkpoint([&] { EXPECT_EQ(p.menuLoads, 2); });
  p.script.alt('x');
  EXPECT_EQ(app::runMenuProgram(p.sys), 0);
  EXPECT_TRUE(p.script.scriptDone());
  EXPECT_EQ(p.menuLoads, 2);
  EXPECT_EQ(p.batch(), exitBatch());
}

TEST(MenuCycle, ChosenCommandAsksForParametersAndWritesItsBatch) {
  DriveOptions o = withAdmin("pw");
  o.records[1] = testsupport::button("EDITOR", "  D:\\DOCS  ", " edit.com ", true, true);
  o.otherDrives['D'] = true;  // the drive of D:\DOCS
  Program p(o);
  p.script.click(kRunButton1Row, kRunButton1Col);
  // The prompt wraps inside the box.
  p.expectOnScreen("Input parameters in text box. Select ESCAPE to proceed with")
      .expectOnScreen("no parameters")
      .expectOnScreen("PLIXA PARAMETER ENTRY");
  p.script.type(" a.txt").key(tk::KeyEnter);
  EXPECT_EQ(app::runMenuProgram(p.sys), 0);
  EXPECT_TRUE(p.script.scriptDone());
  EXPECT_EQ(p.menuLoads, 1);
  EXPECT_EQ(p.batch(), app::launchBatchBytes({"echo off", ":recall", "C:\\plixa\\plixaobj.exe", "cls", "D:\\",
                                             "cd D:\\DOCS", "edit.com  a.txt", "pause", "C:\\", "cd\\",
                                             "goto recall", ":end"}));
}

// Escape in the parameter box runs the program without parameters, as its prompt says; its
// Cancel button runs nothing and brings the menu back, freshly loaded.
TEST(MenuCycle, ParameterBoxEscapeRunsWithoutParametersAndCancelRunsNothing) {
  DriveOptions o = withAdmin("pw");
  o.records[1] = testsupport::button("EDITOR", "D:\\DOCS", "edit.com", true, false);
  o.otherDrives['D'] = true;  // the drive of D:\DOCS
  const std::string withoutParameters =
      app::launchBatchBytes({"echo off", ":recall", "C:\\plixa\\plixaobj.exe", "cls", "D:\\", "cd D:\\DOCS",
                             "edit.com ", "REM", "C:\\", "cd\\", "goto recall", ":end"});
  {
    Program p(o);
    p.script.click(kRunButton1Row, kRunButton1Col).type("a.txt").key(tk::KeyEscape);
    EXPECT_EQ(app::runMenuProgram(p.sys), 0);
    EXPECT_EQ(p.batch(), withoutParameters);
  }
  {
    Program p(o);
    p.drive.writeFile("plixa.bat", "old contents\r\n");
    p.script.click(kRunButton1Row, kRunButton1Col).type("a.txt").key(tk::KeyTab).key(tk::KeyTab).key(tk::KeyEnter);
    p.script.checkpoint([&] {
      EXPECT_EQ(p.menuLoads, 2);
      EXPECT_FALSE(p.script.find("PLIXA PARAMETER ENTRY"));
      EXPECT_EQ(p.batch(), "old contents\r\n");
    });
    p.script.alt('x');
    EXPECT_EQ(app::runMenuProgram(p.sys), 0);
    EXPECT_TRUE(p.script.scriptDone());
    EXPECT_EQ(p.batch(), exitBatch());
  }
}

}  // namespace
