// The terminal's cursor rests on the focused control after every frame, in every form of the
// menu: the first cell of a button's caption, a check box's mark, a text box's caret, a list's
// selected entry (its top row when none is), a scroll bar's thumb. Each form is reached as a user
// reaches it, and the cursor is read after Tab, arrows and clicks.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "support/menu_session.h"

namespace {

using testsupport::Cell;
using testsupport::DriveOptions;
using testsupport::MenuSession;

std::pair<int, int> cursorOf(MenuSession& s) { return {s.script.screen().cursor.row, s.script.screen().cursor.col}; }

// Checks the cursor cell at this point of the script; `glyph`, when given, is the byte under it.
void expectCursor(MenuSession& s, int row, int col, const char* what, int glyph = -1) {
  s.check([&s, row, col, what, glyph] {
    EXPECT_EQ(cursorOf(s), std::make_pair(row, col)) << what;
    if (glyph >= 0) {
      EXPECT_EQ(s.script.cell(row, col).ch, glyph) << what;
    }
  });
}

DriveOptions titled() {
  DriveOptions o;
  o.records[1] = testsupport::button("DATE AND TIME", "C:\\", "date");
  o.records[2] = testsupport::button("LOCKED", "C:\\", "top", false, false, "pw");
  return o;
}

TEST(FocusCursor, MainMenuButtonsSwatchesAndThePageList) {
  MenuSession s(titled());
  expectCursor(s, 4, 45, "the next-page button, first of its caption", 0xC4);
  s.script.key(tk::KeyTab);
  expectCursor(s, 4, 27, "the previous-page button", '<');
  s.script.key(tk::KeyTab);
  expectCursor(s, 9, 8, "run button 1's title", 'D');
  s.script.key(tk::KeyRight);
  expectCursor(s, 9, 29, "run button 6: its caption, 19 NUL bytes, shows blank");
  s.script.key(6).type("lock");
  expectCursor(s, 9, 29, "a find keeps the focus, and the cursor, where they were");
  s.script.key(tk::KeyEnter);
  expectCursor(s, 12, 12, "the found button 2", 'L');
  s.click({7, 30});  // the page list opens
  expectCursor(s, 8, 23, "the open list's highlighted entry", 'P');
  s.script.key(tk::KeyEscape);
  expectCursor(s, 7, 23, "the page list", 'P');
  s.click({7, 7});  // foreground swatch 3 (yellow)
  expectCursor(s, 7, 7, "a swatch", 'X');
  EXPECT_FALSE(s.run());
}

// A title whose access key gives way to one of the menu's own shows its "&": the cursor is on the
// caption as drawn, that "&" included.
TEST(FocusCursor, ARunButtonWhoseAccessKeyGivesWay) {
  DriveOptions o = titled();
  o.records[3] = testsupport::button("&Help", "C:\\", "help");
  MenuSession s(o);
  s.script.key(tk::KeyTab).key(tk::KeyTab).key(tk::KeyDown).key(tk::KeyDown);
  s.check([&s] {
    const auto [row, col] = cursorOf(s);
    EXPECT_EQ(s.script.cell(row, col).ch, '&') << "row " << row << ", column " << col;
    EXPECT_EQ(s.script.cell(row, col + 1).ch, 'H');
  });
  EXPECT_FALSE(s.run());
}

TEST(FocusCursor, EditorTextBoxesCheckBoxesAndButtons) {
  MenuSession s(titled());
  s.editButton(1);
  expectCursor(s, 2, 43, "the title box's caret, after its text");
  s.script.key(tk::KeyHome).key(tk::KeyRight);
  expectCursor(s, 2, 31, "the caret moved by the arrow keys", 'A');
  s.script.key(tk::KeyTab).key(tk::KeyTab).key(tk::KeyTab);
  expectCursor(s, 7, 23, "the prompt check box's mark", ' ');
  s.script.key(tk::KeyTab);
  expectCursor(s, 10, 12, "the OK button", 'O');
  s.click({10, 46});  // PROTECT opens the password form
  expectCursor(s, 12, 17, "the password box's caret");
  s.script.type("ab");
  expectCursor(s, 12, 19, "the caret after two characters");
  s.script.key(tk::KeyTab);
  expectCursor(s, 14, 20, "ENTER PASSWORD", 'E');
  EXPECT_FALSE(s.run());
}

TEST(FocusCursor, BrowserListsAndOptions) {
  MenuSession s(titled());
  s.editButton(1).click({9, 56});  // VIEW DIRECTORIES
  expectCursor(s, 8, 9, "the drive list");
  s.script.key(tk::KeyTab);
  expectCursor(s, 9, 9, "the directory list's open directory", 0x10);
  s.script.key(tk::KeyTab);
  expectCursor(s, 9, 32, "the file list with nothing selected: its top row", 0x10);
  s.script.key(tk::KeyTab);
  expectCursor(s, 14, 58, "the *.* option's mark");
  s.script.key(tk::KeyTab);
  expectCursor(s, 9, 60, "EXIT", 'E');
  EXPECT_FALSE(s.run());
}

TEST(FocusCursor, TitleEditorScrollBarAndMessageBox) {
  MenuSession s(titled());
  s.click(testsupport::kEditTitleCell);
  expectCursor(s, 23, 25, "O.K.", 'O');
  s.script.key(tk::KeyTab);
  expectCursor(s, 23, 49, "EXIT", 'E');
  s.script.key(tk::KeyTab);
  expectCursor(s, 18, 22, "the page number box's caret");
  s.script.key(tk::KeyTab);
  expectCursor(s, 17, 27, "the scroll bar's thumb at page 1");
  s.script.key(tk::KeyEnd);
  expectCursor(s, 19, 27, "the thumb at page 25");
  s.script.key(tk::KeyTab).type(std::string(20, 'w')).key(tk::KeyEnter);
  s.check([&] {
    const auto at = cursorOf(s);
    EXPECT_EQ(s.script.cell(at.first, at.second).ch, 'O') << "the message box's OK button";
    EXPECT_TRUE(s.script.find("TITLE OVERLENGTH"));
  });
  EXPECT_FALSE(s.run());
}

TEST(FocusCursor, HelpViewerTopicList) {
  MenuSession s(titled());
  s.drive.writeFile("plixa/plixahlp.txt", "FIRST\r\n one\r\nSECOND\r\n two\r\n");
  s.script.alt('h');
  expectCursor(s, 7, 17, "the topic list with nothing selected: its top row", 0x10);
  s.script.key(tk::KeyDown).key(tk::KeyDown);
  expectCursor(s, 8, 17, "the second topic", 0x10);
  s.script.key(tk::KeyTab);
  expectCursor(s, 4, 60, "CLOSE HELP", 'C');
  EXPECT_FALSE(s.run());
}

}  // namespace
