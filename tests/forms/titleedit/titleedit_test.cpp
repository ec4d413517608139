// The page title editor, opened from the main menu over a temporary drive: the records it writes,
// the page number box and the scroll bar, and what the main menu shows afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/menu_session.h"

namespace {

using testsupport::Cell;
using testsupport::DriveOptions;
using testsupport::MenuSession;

// Cells of the title editor (the form sits at row 10, column 15).
constexpr Cell kPageNumber{18, 21};
constexpr Cell kScrollUp{16, 27};
constexpr Cell kScrollDown{20, 27};
constexpr Cell kTitleBox{18, 40};
constexpr Cell kOk{23, 26};
constexpr Cell kExit{23, 50};

const char* const kOverlength = " TITLE OVERLENGTH, TRIMMED TO 19 CHRS.";

std::string spaces(std::size_t n) { return std::string(n, ' '); }

DriveOptions titled(int lastPage = 1) {
  DriveOptions o;
  o.config.lastPage = static_cast<std::int16_t>(lastPage);
  o.pageTitles = {{1, "FIRST"}, {3, "THIRD"}, {7, "GAMES"}};
  return o;
}

tk::Control& editor(MenuSession& s, const char* name) { return s.c("Titleedit", name); }

// Empties a focused single-line box with the keys a user would press.
void emptyBox(MenuSession& s) {
  s.script.key(tk::KeyEnd);
  for (int i = 0; i < 25; ++i) s.script.key(tk::KeyBackspace);
}

TEST(TitleEditorLayout, FramesInstructionsAndTheFirstPage) {
  MenuSession s(titled());
  s.click(testsupport::kEditTitleCell).check([&] {
    const auto& sc = s.script;
    EXPECT_TRUE(s.form("Titleedit").isVisible());
    EXPECT_EQ(sc.cell(10, 16).ch, 201);  // the instructions' double border
    EXPECT_EQ(sc.text(11, 17, 44), "Use the scroll bar to select page, then type");
    EXPECT_TRUE(sc.find("Select O.K to record. Exit when complete."));
    EXPECT_EQ(sc.text(15, 17, 13), " PAGE NUMBER ");
    EXPECT_EQ(sc.text(15, 33, 28), " TITLE, UNDER 19 CHARACTERS ");
    EXPECT_EQ(sc.text(18, 20, 4), " 1  ");
    EXPECT_EQ(sc.text(18, 37, 5), "FIRST");
    EXPECT_EQ(sc.cell(16, 27).ch, 30);  // the scroll bar's arrows
    EXPECT_EQ(sc.cell(20, 27).ch, 31);
    EXPECT_EQ(sc.text(23, 25, 4), "O.K.");
    EXPECT_EQ(sc.text(23, 49, 4), "EXIT");
    EXPECT_TRUE(editor(s, "Command1").hasFocus());  // the first tab stop
    EXPECT_EQ(sc.cell(12, 30).back, 8);  // the user's colours (grey here)
  });
  s.click(kExit).check([&] { EXPECT_FALSE(s.form("Titleedit").isLoaded()); });
  // The edit hint opens it too, while edit mode is on.
  s.click(testsupport::kEditCommandCell).click(testsupport::kEditHintCell).check([&] {
    EXPECT_TRUE(s.form("Titleedit").isVisible());
  });
  s.run();
}

// In a terminal of 24 rows the editor, which would reach the hidden bottom row, moves up one row;
// the main menu, 24 rows high, stays where it is.
TEST(TitleEditorLayout, MovesUpOneRowWhenTheBottomRowIsNotShown) {
  MenuSession s(titled());
  s.script.setRowsShown(24);
  s.check([&] { EXPECT_EQ(s.script.text(0, 4, 17), "PLIXA MENU SYSTEM"); });
  s.click(testsupport::kEditTitleCell).check([&] {
    const auto& sc = s.script;
    EXPECT_TRUE(s.form("Titleedit").isVisible());
    EXPECT_EQ(sc.cell(9, 16).ch, 201);
    EXPECT_EQ(sc.text(10, 17, 44), "Use the scroll bar to select page, then type");
    EXPECT_EQ(sc.text(22, 49, 4), "EXIT");
  });
  s.click({kExit.row - 1, kExit.col}).check([&] { EXPECT_FALSE(s.form("Titleedit").isLoaded()); });
  s.run();
}

TEST(TitleEditorLoad, OffersTheCurrentPage) {
  MenuSession s(titled(7));
  s.click(testsupport::kEditTitleCell).check([&] {
    EXPECT_EQ(editor(s, "pagenumbertext").text(), "7");  // the bar moved: no sign space
    EXPECT_EQ(editor(s, "pagescroll").value(), 7);
    EXPECT_EQ(editor(s, "Titletext").text(), "GAMES");
  });
  s.run();
}

TEST(TitleEditorRecord, StoresEachLengthCentredHalvesToEven) {
  // Left pad by length, even lengths rounded half to even; 20 is cut to 19 after the message.
  const std::size_t pad[21] = {10, 9, 8, 8, 8, 7, 6, 6, 6, 5, 4, 4, 4, 3, 2, 2, 2, 1, 0, 0, 0};
  const std::string letters = "ABCDEFGHIJKLMNOPQRST";
  DriveOptions o = titled();
  o.records[1] = testsupport::button("BUTTON", "C:\\", "b.exe");
  MenuSession s(o);
  s.click(testsupport::kEditTitleCell);
  for (std::size_t length = 0; length <= 20; ++length) {
    const int page = static_cast<int>(length) + 1;
    s.check([&, page, length] {
      editor(s, "pagenumbertext").setText(std::to_string(page));
      editor(s, "Titletext").setText("  " + letters.substr(0, length) + " ");
    });
    s.click(kOk);
    if (length == 20) {
      s.check([&] { EXPECT_TRUE(s.script.find(kOverlength)); });
      s.script.key(tk::KeyEnter);
    }
    s.check([&, page, length] {
      const std::string t = letters.substr(0, std::min<std::size_t>(length, 19));
      const std::string record = spaces(pad[length]) + t + spaces(19 - pad[length] - t.size());
      EXPECT_EQ(s.pageRecordBytes(page), record) << "length " << length;
      EXPECT_EQ(s.sys.pageTitles[static_cast<std::size_t>(page)], record);
      EXPECT_EQ(s.c("Mainmenu", "COMBO1").list(page - 1), "PAGE " + std::to_string(page) + " " + record);
      EXPECT_TRUE(s.form("Titleedit").isVisible());  // O.K. never closes it
    });
  }
  s.check([&] {
    EXPECT_EQ(s.script.beeps(), 0);
    EXPECT_EQ(s.pageRecordBytes(22), spaces(19));  // the pages after stay as they were
    EXPECT_EQ(s.c("Mainmenu", "runbutton", 1).caption(), "BUTTON");  // the buttons are not affected
  });
  s.run();
}

TEST(TitleEditorRecord, OnlyAnOverlongTitleRaisesTheMessage) {
  MenuSession s(titled());
  s.click(testsupport::kEditTitleCell).click(kTitleBox);
  emptyBox(s);
  s.script.type("ABCDEFGHIJKLMNOPQRS").key(tk::KeyEnter);  // 19: Enter records, no message
  s.check([&] {
    EXPECT_FALSE(s.script.find("OVERLENGTH"));
    EXPECT_EQ(s.pageRecordBytes(1), "ABCDEFGHIJKLMNOPQRS");
  });
  s.script.type("T").key(tk::KeyEnter);  // 20
  s.check([&] {
    int row = -1, col = -1;
    ASSERT_TRUE(s.script.find(kOverlength, &row, &col));
    EXPECT_TRUE(s.script.rowText(row - 2).find(" PLIXA ") != std::string::npos);
  });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_EQ(s.pageRecordBytes(1), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(editor(s, "Titletext").text(), "ABCDEFGHIJKLMNOPQRST");  // the box keeps what was typed
  });
  s.run();
}

TEST(TitleEditorPageNumber, ThirtyBecomesTwentyFiveAtOnce) {
  MenuSession s(titled());
  s.click(testsupport::kEditTitleCell).click(kPageNumber);
  emptyBox(s);
  s.script.type("3").checkpoint([&] { EXPECT_EQ(editor(s, "pagenumbertext").text(), "3"); });
  s.script.type("0").checkpoint([&] {
    EXPECT_EQ(editor(s, "pagenumbertext").text(), "25");
    EXPECT_EQ(editor(s, "pagescroll").value(), 1);       // nothing else follows from typing
    EXPECT_EQ(editor(s, "Titletext").text(), "FIRST");
  });
  s.run();
}

TEST(TitleEditorPageNumber, ATypedPageTakesTheTitleTheBoxStillShows) {
  MenuSession s(titled());
  s.click(testsupport::kEditTitleCell);
  s.click(kScrollDown).click(kScrollDown).check([&] {
    EXPECT_EQ(editor(s, "pagescroll").value(), 3);
    EXPECT_EQ(editor(s, "pagenumbertext").text(), "3");
    EXPECT_EQ(editor(s, "Titletext").text(), "THIRD");
  });
  s.click(kPageNumber);
  emptyBox(s);
  s.script.type("9");
  s.click(kOk).check([&] {
    EXPECT_EQ(s.pageRecordBytes(9), spaces(7) + "THIRD" + spaces(7));
    EXPECT_EQ(s.pageRecordBytes(3), spaces(7) + "THIRD" + spaces(7));  // as the fixture stored it
    EXPECT_EQ(editor(s, "Titletext").text(), "THIRD");
    EXPECT_EQ(editor(s, "pagescroll").value(), 3);
  });
  s.run();
}

TEST(TitleEditorPageNumber, AnythingButAWholePageBeepsAndWritesNothing) {
  const struct {
    const char* typed;
    int page;  // 0: refused
  } cases[] = {{"", 0}, {"0", 0}, {"-3", 0}, {"abc", 0}, {"2.5", 0}, {"7x", 0}, {" 4 ", 4}, {"3.0", 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.typed);
    MenuSession s(titled());
    std::string before;
    s.click(testsupport::kEditTitleCell).check([&] {
      before = s.drive.readFile("plixa/pgecnfg.dat");
      editor(s, "pagenumbertext").setText(k.typed);
      editor(s, "Titletext").setText("NEW");
    });
    s.click(kOk).check([&] {
      if (k.page == 0) {
        EXPECT_EQ(s.script.beeps(), 1);
        EXPECT_EQ(s.drive.readFile("plixa/pgecnfg.dat"), before);
      } else {
        EXPECT_EQ(s.script.beeps(), 0);
        EXPECT_EQ(s.pageRecordBytes(k.page), spaces(8) + "NEW" + spaces(8));
      }
    });
    s.run();
  }
}

TEST(TitleEditorScroll, KeysMouseAndAPageRecordedInThisShowingKeepsItsSpaces) {
  MenuSession s(titled());
  s.click(testsupport::kEditTitleCell);
  s.check([&] { editor(s, "pagescroll").setFocus(); });
  s.script.key(tk::KeyDown).checkpoint([&] { EXPECT_EQ(editor(s, "pagescroll").value(), 2); });
  s.script.key(tk::KeyPageDown).checkpoint([&] { EXPECT_EQ(editor(s, "pagescroll").value(), 7); });
  s.script.key(tk::KeyEnd).checkpoint([&] { EXPECT_EQ(editor(s, "pagenumbertext").text(), "25"); });
  s.script.key(tk::KeyPageUp).checkpoint([&] { EXPECT_EQ(editor(s, "pagescroll").value(), 20); });
  s.click(kScrollUp).check([&] { EXPECT_EQ(editor(s, "pagescroll").value(), 19); });
  s.click({17, 27}).check([&] { EXPECT_EQ(editor(s, "pagescroll").value(), 14); });  // the track above the thumb
  s.script.key(tk::KeyHome).key(tk::KeyDown);  // page 2
  s.click(kTitleBox);
  emptyBox(s);
  s.script.type("AB").key(tk::KeyEnter);
  s.click(kScrollDown).click(kScrollUp).check([&] {
    EXPECT_EQ(editor(s, "pagescroll").value(), 2);
    EXPECT_EQ(editor(s, "Titletext").text(), spaces(8) + "AB" + spaces(9));
  });
  s.click(kScrollUp).check([&] { EXPECT_EQ(editor(s, "Titletext").text(), "FIRST"); });  // trimmed by the menu
  s.run();
}

TEST(TitleEditorFiles, AFileThatCannotBeWrittenIsReportedAndNothingChanges) {
  MenuSession s(titled());
  const std::string titles = s.drive.hostPath("plixa/pgecnfg.dat");
  s.click(testsupport::kEditTitleCell).check([&] {
    std::filesystem::rename(titles, titles + ".kept");
    std::filesystem::create_directory(titles);
    editor(s, "Titletext").setText("LOST");
  });
  s.click(kOk).check([&] { EXPECT_TRUE(s.script.find("ACCESS DENIED: C:\\PLIXA\\PGECNFG.DAT")); });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_TRUE(s.form("Titleedit").isVisible());
    EXPECT_EQ(s.sys.pageTitles[1], "FIRST");
    EXPECT_EQ(s.c("Mainmenu", "COMBO1").list(0), data::pageListEntry(1, data::centrePageTitle("FIRST")));
  });
  s.run();
}

}  // namespace
