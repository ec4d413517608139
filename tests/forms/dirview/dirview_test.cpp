// The program file browser, opened from the command editor over a temporary drive with a few
// folders: walking the lists, the patterns, filling the editor, and a drive that is not ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/menu_session.h"

namespace {

using testsupport::Cell;
using testsupport::DriveOptions;
using testsupport::MenuSession;

// Cells of the browser (the form sits at row 8, column 7): the lists' first rows are row 9.
constexpr Cell kDriveList{8, 15};
constexpr int kDirCol = 15, kFileCol = 40;
constexpr Cell kExeOption{11, 58};
constexpr Cell kComOption{12, 58};
constexpr Cell kBatOption{13, 58};
constexpr Cell kAllOption{14, 58};

// C:\ holds EMPTY, GAMES, plixa and TOOLS, shown in that order from row 10; D: is ready, N: is
// mapped to a folder that is missing.
struct Browsing : MenuSession {
  Browsing() : MenuSession(options()) {
    drive.writeFile("GAMES/DOOM.EXE", "");
    drive.writeFile("GAMES/readme.txt", "");
    drive.writeFile("TOOLS/tool.EXE", "");
    drive.writeFile("TOOLS/run.bat", "");
    drive.writeFile("TOOLS/x.COM", "");
    drive.writeFile("TOOLS/y.com", "");
    std::filesystem::create_directory(drive.hostPath("EMPTY"));
    std::filesystem::create_directory(drive.driveRoot('D') + "/DATA");
    // Edit run button 1 and open the browser over the editor.
    editButton(1);
    script.type("MY TITLE");
    script.alt('v');
  }
  static DriveOptions options() {
    DriveOptions o;
    o.otherDrives = {{'D', true}, {'N', false}};
    return o;
  }
  tk::Control& b(const char* name) { return c("Dirview", name); }
  tk::Control& editorBox(const char* name) { return c("Editcom", name); }
  std::vector<std::string> entries(const char* list) {
    std::vector<std::string> out;
    for (int i = 0; i < b(list).listCount(); ++i) out.push_back(b(list).list(i));
    return out;
  }
  Browsing& openDirectoryAtRow(int row) {
    doubleClick({row, kDirCol});
    return *this;
  }
};

using Names = std::vector<std::string>;

TEST(Browser, OpensAtTheCurrentDirectoryWithEveryFileAndTheInstructions) {
  Browsing s;
  s.check([&] {
    EXPECT_TRUE(s.form("Dirview").isVisible());
    EXPECT_TRUE(s.form("Editcom").isVisible());
    EXPECT_EQ(s.b("Drive1").drive(), "c:");
    EXPECT_EQ(s.entries("Drive1"), (Names{"c:", "d:", "n:"}));  // every mapped letter, ready or not
    EXPECT_EQ(s.b("Dir1").path(), "C:\\");
    EXPECT_EQ(s.entries("Dir1"), (Names{"C:\\", "C:\\EMPTY", "C:\\GAMES", "C:\\plixa", "C:\\TOOLS"}));
    EXPECT_EQ(s.b("File1").pattern(), "*.*");
    EXPECT_EQ(s.b("alloption").value(), 1);
    EXPECT_TRUE(s.b("Drive1").hasFocus());
    const auto& sc = s.script;
    EXPECT_EQ(sc.text(8, 9, 2), "c:");
    EXPECT_EQ(sc.text(13, 10, 6), " TOOLS");
    EXPECT_EQ(sc.text(11, 57, 9), "( ) *.EXE");
    EXPECT_EQ(sc.text(14, 57, 7), "(\x07) *.*");
    EXPECT_TRUE(sc.find("EXIT"));
    EXPECT_EQ(sc.text(16, 53, 15), "Use the Drive, ");
    EXPECT_EQ(sc.cell(20, 9).back, 8);   // the user's colours (grey and black here)
    EXPECT_EQ(s.b("Dir1").fore(), 0);
  });
  s.run();
}

TEST(Browser, DoubleClickFillsTheEditorAndStaysOpenAndASecondOneOverwrites) {
  Browsing s;
  s.openDirectoryAtRow(13);  // TOOLS
  s.check([&] {
    EXPECT_EQ(s.b("File1").path(), "C:\\TOOLS");
    EXPECT_EQ(s.entries("File1"), (Names{"run.bat", "tool.EXE", "x.COM", "y.com"}));
  });
  s.doubleClick({10, kFileCol}).check([&] {
    EXPECT_EQ(s.editorBox("Text2").text(), "C:\\TOOLS");
    EXPECT_EQ(s.editorBox("Text3").text(), "tool.EXE");
    EXPECT_TRUE(s.form("Dirview").isVisible());
  });
  s.openDirectoryAtRow(9);   // back to the root
  s.openDirectoryAtRow(11);  // GAMES
  s.doubleClick({9, kFileCol}).check([&] {
    EXPECT_EQ(s.editorBox("Text2").text(), "C:\\GAMES");
    EXPECT_EQ(s.editorBox("Text3").text(), "DOOM.EXE");
    EXPECT_EQ(s.editorBox("Text1").text(), "MY TITLE");  // the title box is never touched
  });
  // EXIT, then OK stores what the browser filled in.
  s.script.alt('e');
  s.script.alt('o');
  s.check([&] {
    const std::string record = s.menuRecordBytes(1);
    EXPECT_EQ(record.substr(20, 8), "C:\\GAMES");
    EXPECT_EQ(record.substr(100, 9), "DOOM.EXE ");
  });
  s.run();
}

TEST(Browser, EnterOpensTheHighlightedDirectoryAndFillsFromTheFileList) {
  Browsing s;
  s.script.key(tk::KeyTab);  // Drive1 -> Dir1
  s.script.key(tk::KeyDown).key(tk::KeyDown).key(tk::KeyEnter);  // C:\ -> EMPTY -> GAMES, opened
  s.check([&] {
    EXPECT_EQ(s.b("Dir1").path(), "C:\\GAMES");
    EXPECT_EQ(s.b("File1").path(), "C:\\GAMES");
  });
  s.script.key(tk::KeyTab);  // File1: nothing chosen yet, so Enter fills nothing
  s.script.key(tk::KeyEnter).checkpoint([&] { EXPECT_EQ(s.editorBox("Text3").text(), ""); });
  s.script.key(tk::KeyDown).key(tk::KeyDown).key(tk::KeyEnter);
  s.check([&] {
    EXPECT_EQ(s.editorBox("Text2").text(), "C:\\GAMES");
    EXPECT_EQ(s.editorBox("Text3").text(), "readme.txt");
    EXPECT_TRUE(s.form("Dirview").isVisible());
  });
  s.run();
}

TEST(Browser, PatternsNarrowTheFileListInAnyCaseAndKeepTheDirectory) {
  Browsing s;
  s.openDirectoryAtRow(13);
  const struct {
    Cell option;
    const char* pattern;
    Names files;
  } cases[] = {
      {kExeOption, "*.exe", {"tool.EXE"}},
      {kComOption, "*.COM", {"x.COM", "y.com"}},
      {kBatOption, "*.bat", {"run.bat"}},
      {kAllOption, "*.*", {"run.bat", "tool.EXE", "x.COM", "y.com"}},
  };
  for (const auto& k : cases) {
    s.click(k.option).check([&] {
      EXPECT_EQ(s.b("File1").pattern(), k.pattern);
      EXPECT_EQ(s.entries("File1"), k.files) << k.pattern;
      EXPECT_EQ(s.b("File1").path(), "C:\\TOOLS") << k.pattern;
      EXPECT_EQ(s.b("Dir1").path(), "C:\\TOOLS") << k.pattern;
    });
  }
  s.run();
}

TEST(Browser, AnEmptyFileListFillsNothing) {
  Browsing s;
  s.openDirectoryAtRow(10);  // EMPTY
  s.doubleClick({9, kFileCol});
  s.click({9, kFileCol});
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_EQ(s.b("File1").listCount(), 0);
    EXPECT_EQ(s.editorBox("Text2").text(), "");
    EXPECT_EQ(s.editorBox("Text3").text(), "");
    EXPECT_TRUE(s.form("Dirview").isVisible());
  });
  s.run();
}

TEST(Browser, ADriveThatIsNotReadyIsReportedAndTheListsStayAsTheyWere) {
  Browsing s;
  s.openDirectoryAtRow(13);
  s.click(kExeOption);
  s.click(kDriveList).click({11, 12});  // the drop-down: c:, d:, n:
  s.check([&] {
    int row = -1;
    ASSERT_TRUE(s.script.find("DISK NOT READY", &row));
    // No title in the message box's frame.
    const std::string top = s.script.rowText(row - 2);
    EXPECT_EQ(top.find("PLIXA"), std::string::npos);
  });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_FALSE(s.script.find("DISK NOT READY"));
    EXPECT_EQ(s.b("Drive1").drive(), "c:");
    EXPECT_EQ(s.script.text(8, 9, 2), "c:");
    EXPECT_EQ(s.b("Dir1").path(), "C:\\TOOLS");
    EXPECT_EQ(s.b("File1").path(), "C:\\TOOLS");
    EXPECT_EQ(s.entries("File1"), (Names{"tool.EXE"}));
  });
  // A drive that is ready opens at its current directory.
  s.click(kDriveList).click({10, 12});
  s.check([&] {
    EXPECT_EQ(s.b("Drive1").drive(), "d:");
    EXPECT_EQ(s.b("Dir1").path(), "D:\\");
    EXPECT_EQ(s.entries("Dir1"), (Names{"D:\\", "D:\\DATA"}));
    EXPECT_EQ(s.b("File1").path(), "D:\\");
  });
  s.run();
}

TEST(Browser, AFolderThatHasGoneIsReportedAndItsParentListedAgain) {
  Browsing s;
  s.check([&] { std::filesystem::remove(s.drive.hostPath("EMPTY")); });  // after it was listed
  s.openDirectoryAtRow(10);  // EMPTY
  s.check([&] {
    int row = -1;
    ASSERT_TRUE(s.script.find("PATH NOT FOUND: C:\\EMPTY", &row));
    EXPECT_NE(s.script.rowText(row - 2).find("PLIXA"), std::string::npos);
  });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_TRUE(s.form("Dirview").isVisible());
    EXPECT_EQ(s.b("Dir1").path(), "C:\\");
    EXPECT_EQ(s.entries("Dir1"), (Names{"C:\\", "C:\\GAMES", "C:\\plixa", "C:\\TOOLS"}));
    EXPECT_EQ(s.editorBox("Text1").text(), "MY TITLE");  // what was typed is kept
  });
  // The open folder itself gone: Enter on it reports it and lists its parent.
  s.openDirectoryAtRow(10);  // GAMES
  s.check([&] { std::filesystem::remove_all(s.drive.hostPath("GAMES")); });
  s.script.key(tk::KeyEnter);
  s.check([&] { EXPECT_TRUE(s.script.find("PATH NOT FOUND: C:\\GAMES")); });
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_EQ(s.b("Dir1").path(), "C:\\");
    EXPECT_EQ(s.b("File1").path(), "C:\\");
    EXPECT_EQ(s.entries("Dir1"), (Names{"C:\\", "C:\\plixa", "C:\\TOOLS"}));
  });
  s.run();
}

TEST(Browser, EnterOnTheOpenFolderReadsItAgain) {
  Browsing s;
  s.openDirectoryAtRow(13);  // TOOLS, highlighted as the open folder
  s.check([&] {
    s.drive.writeFile("TOOLS/new.bat", "");
    std::filesystem::create_directory(s.drive.hostPath("TOOLS/SUB"));
  });
  s.click({13, kDirCol});
  s.script.key(tk::KeyEnter);
  s.check([&] {
    EXPECT_EQ(s.entries("File1"), (Names{"new.bat", "run.bat", "tool.EXE", "x.COM", "y.com"}));
    EXPECT_EQ(s.entries("Dir1"), (Names{"C:\\", "C:\\TOOLS", "C:\\TOOLS\\SUB"}));
  });
  s.run();
}

TEST(Browser, NamesAreFilledAsTheBatchFileReadsThemAndFoldersOfUnshownNamesOpenEachTheirOwn) {
  Browsing s;
  s.check([&] {
    s.drive.writeFile("MY PROGS/my tool.bat", "");
    s.drive.writeFile("MY PROGS/50%off.bat", "");
    s.drive.writeFile("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "dir/nihon.txt", "");
    s.drive.writeFile("\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97" "dir/zhong.txt", "");
  });
  s.openDirectoryAtRow(9);  // the root again, read afresh
  s.check([&] {
    EXPECT_EQ(s.entries("Dir1"), (Names{"C:\\", "C:\\???dir", "C:\\???dir~1", "C:\\EMPTY", "C:\\GAMES",
                                        "C:\\MY PROGS", "C:\\plixa", "C:\\TOOLS"}));
  });
  s.openDirectoryAtRow(10);
  s.check([&] { EXPECT_EQ(s.entries("File1"), (Names{"zhong.txt"})); });
  s.openDirectoryAtRow(9);
  s.openDirectoryAtRow(11);
  s.check([&] { EXPECT_EQ(s.entries("File1"), (Names{"nihon.txt"})); });
  s.openDirectoryAtRow(9);
  s.openDirectoryAtRow(14);  // MY PROGS
  s.doubleClick({10, kFileCol}).check([&] {
    EXPECT_EQ(s.editorBox("Text2").text(), "C:\\MY PROGS");
    EXPECT_EQ(s.editorBox("Text3").text(), "\"my tool.bat\"");  // a blank would split it
  });
  s.doubleClick({9, kFileCol}).check([&] {
    EXPECT_EQ(s.editorBox("Text3").text(), "50%%off.bat");  // a lone '%' would start a variable
  });
  s.run();
}

TEST(Browser, NothingIsRememberedForTheNextShowing) {
  Browsing s;
  s.openDirectoryAtRow(13);
  s.click(kBatOption);
  s.script.alt('e');
  s.check([&] { EXPECT_FALSE(s.form("Dirview").isLoaded()); });
  s.script.alt('v');
  s.check([&] {
    EXPECT_EQ(s.b("Dir1").path(), "C:\\");
    EXPECT_EQ(s.b("File1").path(), "C:\\");
    EXPECT_EQ(s.b("File1").pattern(), "*.*");
    EXPECT_EQ(s.b("alloption").value(), 1);
    EXPECT_EQ(s.b("batoption").value(), 0);
  });
  s.run();
}

}  // namespace
