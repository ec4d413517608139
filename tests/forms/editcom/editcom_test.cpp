// The command editor, opened from the main menu in edit mode as a user opens it, on a temporary
// drive: what it shows, the bytes OK writes, the protect button and the password form, CANCEL.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/menu_session.h"

namespace {

using testsupport::Cell;
using testsupport::DriveOptions;
using testsupport::MenuSession;

// Cells of the editor (the form sits at row 1, column 7).
constexpr Cell kText1{2, 35};
constexpr Cell kPauseCheck{8, 30};
constexpr Cell kOk{10, 12};
constexpr Cell kCancel{10, 22};
constexpr Cell kClear{10, 33};
constexpr Cell kProtect{10, 46};

const std::string kMarker(20, 'x');

std::string spaces(std::size_t n) { return std::string(n, ' '); }
// A text left-justified in a field of `width`, padded with spaces or cut.
std::string field(const std::string& text, std::size_t width) {
  return text.size() >= width ? text.substr(0, width) : text + spaces(width - text.size());
}
// The 255 bytes of a record, field by field; pause is the 16-bit value, little-endian.
std::string recordBytes(const std::string& title20, const std::string& dir, const std::string& program,
                        const std::string& ask5, bool pause, const std::string& password20) {
  return title20 + field(dir, 80) + field(program, 128) + ask5 + (pause ? "\xFF\xFF" : std::string(2, '\0')) +
         password20;
}

tk::Control& editor(MenuSession& s, const char* name) { return s.c("Editcom", name); }

TEST(EditorLayout, HeadingLabelsAndTheUsersColours) {
  DriveOptions o;
  o.config.backChoice = " 2";  // cyan
  o.config.foreChoice = " 3";  // yellow
  MenuSession s(o);
  s.click(testsupport::kNextPageCell).editButton(4);
  s.check([&] {
    const auto& sc = s.script;
    EXPECT_EQ(sc.text(1, 7, 65), field(" TYPE NEW INSTRUCTIONS FOR COMMAND  4 PAGE  2", 65));
    EXPECT_EQ(sc.cell(1, 7).back, 0);
    EXPECT_EQ(sc.cell(1, 7).fore, 15);
    const std::string arrow = "\xC4\xC4\x1A";
    EXPECT_EQ(sc.text(2, 8, 19), "TITLE" + spaces(9) + arrow + "  ");
    EXPECT_EQ(sc.text(4, 8, 17), "DIRECTORY" + spaces(5) + arrow);
    EXPECT_EQ(sc.text(6, 8, 17), "EXECUTABLE" + spaces(4) + arrow);
    EXPECT_EQ(sc.cell(2, 8).back, 3);
    EXPECT_EQ(sc.cell(2, 8).fore, 14);
    EXPECT_EQ(sc.text(7, 22, 40), "[ ] Prompt user for parameters when run.");
    EXPECT_EQ(sc.text(8, 22, 24), "[ ] Pause after running.");
    EXPECT_EQ(sc.cell(8, 30).back, 3);
    // The text boxes keep their design colours: black, and red for the executable.
    EXPECT_EQ(sc.cell(2, 50).back, 15);
    EXPECT_EQ(sc.cell(6, 50).back, 15);
    EXPECT_EQ(editor(s, "Text3").fore(), 4);
    // Buttons from left to right on rows 9..11, on the user's background.
    for (const char* caption : {"OK", "CANCEL", "CLEAR", "PROTECT", "VIEW DIRECTORIES"}) {
      int row = -1, col = -1;
      EXPECT_TRUE(sc.find(caption, &row, &col)) << caption;
      EXPECT_EQ(row, 10) << caption;
      EXPECT_EQ(sc.cell(row, col).back, 3) << caption;
    }
    EXPECT_EQ(sc.cell(5, 7).back, 3);  // the form itself
    EXPECT_TRUE(editor(s, "Text1").hasFocus());
  });
  s.run();
}

TEST(EditorLoad, ShowsTheStoredRecordTrimmedWithFlagsAndProtectionFromExactValues) {
  struct Case {
    const char* name;
    data::MenuRecord record;
    std::string title, directory, program;
    int ask, pause;
    std::string protectCaption;
  };
  auto rec = [](std::string title, std::string dir, std::string prog, std::string ask, std::int16_t pause,
                std::string password) {
    data::MenuRecord r;
    r.title = title;
    r.directory = dir;
    r.program = prog;
    r.askParameters = ask;
    r.pauseAfterRun = pause;
    r.password = password;
    return r;
  };
  const std::string nul20(20, '\0');
  const std::vector<Case> cases = {
      {"filled", rec("      GAMES         ", field("  C:\\GAMES  ", 80), field(" doom.exe", 128), "yes  ", -1, kMarker),
       "GAMES", "C:\\GAMES", "doom.exe", 1, 1, "PRO&TECT"},
      {"never written", rec(nul20, std::string(80, '\0'), std::string(128, '\0'), std::string(5, '\0'), 0, nul20), "",
       "", "", 0, 0, "UNPRO&TECT"},
      {"near misses", rec(field("X", 20), field("D", 80), field("P", 128), "YES  ", 1, spaces(20)), "X", "D", "P", 0, 0,
       "UNPRO&TECT"},
      {"yes not padded", rec(field("X", 20), field("D", 80), field("P", 128), std::string("yes\0\0", 5), 0,
                             std::string(19, 'x') + " "),
       "X", "D", "P", 0, 0, "UNPRO&TECT"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    DriveOptions o;
    o.records[2] = k.record;
    o.adminPassword = "Boss";
    MenuSession s(o);
    s.editButton(2);
    if (k.protectCaption == "UNPRO&TECT") s.script.type("Boss").key(tk::KeyEnter);
    s.check([&] {
      ASSERT_TRUE(s.form("Editcom").isVisible());
      EXPECT_EQ(editor(s, "Text1").text(), k.title);
      EXPECT_EQ(editor(s, "Text2").text(), k.directory);
      EXPECT_EQ(editor(s, "Text3").text(), k.program);
      EXPECT_EQ(editor(s, "paramcheck").value(), k.ask);
      EXPECT_EQ(editor(s, "pausecheck").value(), k.pause);
      EXPECT_EQ(s.sys.pauseFlag, k.pause ? -1 : 0);
      EXPECT_EQ(editor(s, "protectbuttn").caption(), k.protectCaption);
      EXPECT_EQ(s.sys.passwordEntry, k.record.password);
    });
    s.run();
  }
}

TEST(EditorOk, WritesTheRecordAndTheRunButtonsCaption) {
  const std::string letters21 = "ABCDEFGHIJKLMNOPQRSTU";
  const std::string dir81 = "C:\\" + std::string(78, 'D');
  const std::string exe129 = std::string(125, 'e') + ".exe";
  const struct {
    const char* name;
    std::string title, directory, program;
    bool ask, pause;
    std::string storedTitle;  // 20 characters
    std::string storedDirectory, storedProgram;
  } cases[] = {
      {"19 characters", "ABCDEFGHIJKLMNOPQRS", "C:\\A", "a.exe", false, false, "ABCDEFGHIJKLMNOPQRS ", "C:\\A",
       "a.exe"},
      {"one character", "A", "", "", false, false, spaces(9) + "A" + spaces(9) + " ", "", ""},
      {"3 spaces and 21 letters", "   " + letters21, "", "", false, false, " ABCDEFGHIJKLMNOP" + spaces(3), "", ""},
      {"empty", "", "", "", false, false, std::string(19, '\0') + " ", "", ""},
      {"all spaces", "     ", "", "", false, false, std::string(19, '\0') + " ", "", ""},
      {"81-character directory", "DIR", dir81, "x", false, false, spaces(8) + "DIR" + spaces(9), dir81.substr(0, 80),
       "x"},
      {"129-character executable", "EXE", "C:\\", exe129, false, false, spaces(8) + "EXE" + spaces(9), "C:\\",
       exe129.substr(0, 128)},
      {"prompt ticked", "ASK", "  C:\\T  ", "  t.bat ", true, false, spaces(8) + "ASK" + spaces(9), "C:\\T", "t.bat"},
      {"pause ticked", "WAIT", "C:\\", "w", false, true, spaces(7) + "WAIT" + spaces(9), "C:\\", "w"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    MenuSession s;
    s.click(testsupport::kNextPageCell).editButton(4);  // record 19
    // The focus starts in the title box; Enter moves on to the directory, the executable, OK.
    s.script.type(k.title).key(tk::KeyEnter).type(k.directory).key(tk::KeyEnter).type(k.program).key(tk::KeyEnter);
    s.check([&] { EXPECT_TRUE(editor(s, "Command1").hasFocus()); });
    if (k.ask) s.script.alt('p');
    if (k.pause) s.script.alt('r');
    s.script.alt('o');
    s.check([&] {
      EXPECT_FALSE(s.form("Editcom").isLoaded());
      EXPECT_EQ(s.menuRecordBytes(19), recordBytes(k.storedTitle, k.storedDirectory, k.storedProgram,
                                                   k.ask ? "yes  " : spaces(5), k.pause, kMarker));
      EXPECT_EQ(s.c("Mainmenu", "RUNBUTTON", 4).caption(), k.storedTitle.substr(0, 19));
      // Edit mode ended with the editor; the neighbours are untouched.
      EXPECT_EQ(s.c("Mainmenu", "Command13").caption(), "&Edit Command");
      EXPECT_EQ(s.menuRecordBytes(18), data::emptyButtonRecord().toBytes());
      EXPECT_EQ(s.menuRecordBytes(20), data::emptyButtonRecord().toBytes());
    });
    s.run();
  }
}

TEST(EditorOk, AHostFolderIsStoredAsItsDosFormAndOneTheDrivesCannotReachIsRefused) {
  MenuSession s;
  s.drive.writeFile("My Games/go.bat", "");
  const std::string outside = std::filesystem::path(s.drive.root()).parent_path().string();  // no drive holds it
  const std::string before = s.menuRecordBytes(1);
  s.editButton(1);
  s.script.type("PLAY").key(tk::KeyEnter).type(outside).key(tk::KeyEnter).type("go.bat");
  for (const auto& [typed, message] : std::vector<std::pair<std::string, std::string>>{
           {outside, "NO DRIVE LETTER REACHES"}, {"./My Games", "A HOST FOLDER STARTS AT / OR ~: ./My Games"},
           {s.drive.hostPath("Gone"), "NO SUCH HOST FOLDER"}}) {
    s.check([&, typed = typed] { editor(s, "Text2").setText(typed); });
    s.click(kOk).check([&, message = message] {
      EXPECT_TRUE(s.script.find(message)) << message;
      EXPECT_TRUE(s.script.find(" PLIXA "));
    });
    s.script.key(tk::KeyEnter);
    s.check([&, typed = typed] {
      EXPECT_TRUE(s.form("Editcom").isVisible());
      EXPECT_EQ(editor(s, "Text2").text(), typed);  // kept as typed, to be mended
      EXPECT_EQ(s.menuRecordBytes(1), before);      // and nothing stored
    });
  }
  s.check([&] { editor(s, "Text2").setText(s.drive.hostPath("My Games") + "/"); });
  s.click(kOk).check([&] {
    EXPECT_FALSE(s.form("Editcom").isLoaded());
    EXPECT_EQ(s.menuRecordBytes(1).substr(20, 80), field("C:\\MY GAMES", 80));
  });
  s.run();
}

TEST(EditorCancel, LeavesTheFileTheCaptionAndTheStoredPasswordAsTheyWere) {
  DriveOptions o;
  o.records[1] = testsupport::button("OPEN", "C:\\", "a.exe");
  o.records[2] = testsupport::button("LOCKED", "C:\\", "b.exe", false, false, "Secret");
  MenuSession s(o);
  std::string before;
  s.check([&] { before = s.drive.readFile("plixa/menustor.dat"); });
  // Button 1: protected with a new password, a new title, then CANCEL.
  s.editButton(1).click(kProtect);
  s.script.type("newpw").key(tk::KeyEnter);
  s.check([&] { EXPECT_EQ(editor(s, "protectbuttn").caption(), "UNPRO&TECT"); });
  s.click(kText1);
  s.script.type(" CHANGED");
  s.click(kCancel);
  // Button 2: its password removed, then CANCEL.
  s.editButton(2);
  s.script.type("Secret").key(tk::KeyEnter);
  s.click(kProtect).check([&] { EXPECT_EQ(editor(s, "protectbuttn").caption(), "PRO&TECT"); });
  s.click(kCancel).check([&] {
    EXPECT_EQ(s.drive.readFile("plixa/menustor.dat"), before);
    EXPECT_EQ(s.c("Mainmenu", "runbutton", 1).caption(), "OPEN");
    EXPECT_FALSE(s.form("Editcom").isLoaded());
    EXPECT_EQ(s.c("Mainmenu", "Command13").caption(), "&Edit Command");
  });
  s.run();
}

TEST(EditorProtect, ProtectedButtonAsksForThatPasswordOrTheAdministrators) {
  DriveOptions o;
  o.adminPassword = "Boss";
  o.records[3] = testsupport::button("", "", "");
  MenuSession s(o);
  s.editButton(3);
  s.script.type("DOORS").key(tk::KeyEnter).type("C:\\").key(tk::KeyEnter).type("doors.exe");
  s.click(kProtect).check([&] {
    EXPECT_TRUE(s.form("frmPassword").isVisible());
    EXPECT_EQ(s.c("frmPassword", "LABEL1").caption(), "Input password to protect this button.");
  });
  s.script.type("  Open Sesame ").key(tk::KeyEnter);
  s.check([&] { EXPECT_EQ(editor(s, "protectbuttn").caption(), "UNPRO&TECT"); });
  s.click(kOk).check([&] {
    const std::string stored = s.menuRecordBytes(3).substr(235, 20);
    EXPECT_EQ(stored, data::codePassword(1, "Open Sesame"));  // the trimmed password's digest
    EXPECT_EQ(stored.find("Open"), std::string::npos);
  });
  // Edit mode is off again: the click runs the button, after its password.
  s.click(testsupport::runButtonCell(3)).check([&] {
    EXPECT_EQ(s.c("frmPassword", "LABEL1").caption(), "Input password to activate this button.");
  });
  s.script.type("open sesame").key(tk::KeyEnter);  // another letter case: refused
  s.click(testsupport::runButtonCell(3));
  s.script.type("Open Sesame").key(tk::KeyEnter);
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.sys.runDirectory, "C:\\");
  EXPECT_EQ(s.sys.runProgram, "doors.exe");

  s.sys.runDirectory.clear();
  s.click(testsupport::runButtonCell(3));
  s.script.type("Boss").key(tk::KeyEnter);
  EXPECT_TRUE(s.run());
  EXPECT_EQ(s.sys.runProgram, "doors.exe");
}

TEST(EditorProtect, UnprotectOrAPasswordOfSpacesStoresTheMarker) {
  DriveOptions o;
  o.records[1] = testsupport::button("LOCKED", "C:\\", "a.exe", false, false, "Secret");
  o.records[2] = testsupport::button("OPEN", "C:\\", "b.exe");
  MenuSession s(o);
  s.editButton(1);
  s.script.type("Secret").key(tk::KeyEnter);
  s.click(kProtect).click(kOk).check([&] { EXPECT_EQ(s.menuRecordBytes(1).substr(235, 20), kMarker); });
  // Only spaces (or ABORT) is no password: the button stays unprotected.
  s.editButton(2).click(kProtect);
  s.script.type("    ").key(tk::KeyEnter);
  s.check([&] {
    EXPECT_EQ(editor(s, "protectbuttn").caption(), "PRO&TECT");
    EXPECT_EQ(s.sys.passwordEntry, kMarker);
  });
  s.click(kOk).check([&] { EXPECT_EQ(s.menuRecordBytes(2).substr(235, 20), kMarker); });
  s.run();
}

TEST(EditorClear, ThenOkStoresAnEmptyUnprotectedButtonKeepingThePauseFlag) {
  DriveOptions o;
  o.adminPassword = "Boss";
  o.records[5] = testsupport::button("FULL", "C:\\FULL", "full.exe", true, true, "Secret");
  MenuSession s(o);
  s.editButton(5);
  s.script.type("Boss").key(tk::KeyEnter);
  s.click(kClear).check([&] {
    for (const char* box : {"Text1", "Text2", "Text3"}) EXPECT_EQ(editor(s, box).text(), "") << box;
    EXPECT_EQ(editor(s, "paramcheck").value(), 0);
    EXPECT_EQ(editor(s, "pausecheck").value(), 1);
    EXPECT_EQ(editor(s, "protectbuttn").caption(), "PRO&TECT");  // tells what OK will store
  });
  s.click(kOk).check([&] {
    EXPECT_EQ(s.menuRecordBytes(5), recordBytes(std::string(19, '\0') + " ", "", "", spaces(5), true, kMarker));
    EXPECT_EQ(s.c("Mainmenu", "runbutton", 5).caption(), std::string(19, '\0'));
  });
  // Reopened, the emptied button shows empty boxes; the pause box is cleared and stored too.
  s.editButton(5).check([&] { EXPECT_EQ(editor(s, "Text1").text(), ""); });
  s.click(kPauseCheck).click(kOk).check([&] { EXPECT_EQ(s.menuRecordBytes(5).substr(233, 2), std::string(2, '\0')); });
  s.run();
}

TEST(EditorEvents, OneSessionInOrder) {
  MenuSession s;
  std::vector<std::string> log;
  tk::Form& f = s.form("Editcom");
  for (const char* name : {"Text1", "Text2", "Text3", "Command1", "Command3", "pausecheck"}) {
    auto& h = f.on(name);
    const std::string n = name;
    h.gotFocus = [&log, n](int) { log.push_back(n + " GotFocus"); };
    h.lostFocus = [&log, n](int) { log.push_back(n + " LostFocus"); };
    if (h.click) {
      h.click = [&log, n, inner = h.click](int i) {
        log.push_back(n + " Click");
        inner(i);
      };
    }
  }
  f.onLoad = [&log, inner = f.onLoad] {
    log.push_back("Editcom Load");
    inner();
  };
  f.onUnload = [&log] { log.push_back("Editcom Unload"); };
  s.form("Dirview").onUnload = [&log] { log.push_back("Dirview Unload"); };

  s.editButton(7);
  s.script.type("T").key(tk::KeyEnter).key(tk::KeyEnter).key(tk::KeyEnter);
  s.click(kPauseCheck);
  s.script.alt('v');  // VIEW DIRECTORIES: the browser over the editor
  s.script.alt('e');  // its EXIT
  s.click(kOk);
  s.check([&] {
    EXPECT_EQ(log, (std::vector<std::string>{
                       "Editcom Load", "Text1 GotFocus",                  // the first tab stop
                       "Text1 LostFocus", "Text2 GotFocus",               // Enter
                       "Text2 LostFocus", "Text3 GotFocus",               // Enter
                       "Text3 LostFocus", "Command1 GotFocus",            // Enter: onto OK, not pressing it
                       "Command1 LostFocus", "pausecheck GotFocus", "pausecheck Click",
                       "pausecheck LostFocus", "Command3 GotFocus", "Command3 Click",  // Alt+V
                       "Dirview Unload",                                   // Alt+E in the browser
                       "Command3 LostFocus", "Command1 GotFocus", "Command1 Click",
                       "Editcom Unload"}));
    EXPECT_EQ(s.menuRecordBytes(7).substr(0, 20), spaces(9) + "T" + spaces(10));
    EXPECT_EQ(s.menuRecordBytes(7).substr(233, 2), "\xFF\xFF");
  });
  s.run();
}

TEST(EditorFiles, AFileThatCannotBeWrittenIsReportedAndTheFormStaysOpen) {
  MenuSession s;
  const std::string store = s.drive.hostPath("plixa/menustor.dat");
  std::string before;
  s.editButton(1);
  s.script.type("NEW TITLE");
  s.check([&] {
    before = s.drive.readFile("plixa/menustor.dat");
    // The data file turns into a folder behind the editor's back: it cannot be opened.
    std::filesystem::rename(store, store + ".kept");
    std::filesystem::create_directory(store);
  });
  s.click(kOk).check([&] {
    EXPECT_TRUE(s.script.find("ACCESS DENIED: C:\\PLIXA\\MENUSTOR.DAT"));
    EXPECT_TRUE(s.script.find(" PLIXA "));  // the message box's title
  });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_TRUE(s.form("Editcom").isVisible());
    EXPECT_EQ(editor(s, "Text1").text(), "NEW TITLE");
    EXPECT_NE(s.c("Mainmenu", "runbutton", 1).caption(), spaces(5) + "NEW TITLE" + spaces(5));
    std::filesystem::remove(store);
    std::filesystem::rename(store + ".kept", store);
  });
  s.click(kOk).check([&] {
    EXPECT_FALSE(s.form("Editcom").isLoaded());
    EXPECT_EQ(s.menuRecordBytes(1).substr(0, 20), spaces(5) + "NEW TITLE" + spaces(6));
  });
  s.run();
}

}  // namespace
