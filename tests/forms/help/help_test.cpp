// The help viewer through the headless backend: the topics of a help file and the text of each,
// the read-only text box, the two views, the error view, and a file that changes meanwhile.
#include "forms/help/help.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_drive.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The form sits at row 2, column 3: the list's entries start at screen row 7, column 17; TOPICS
// and CLOSE HELP are on row 4.
constexpr int kListRow = 7, kListCol = 20;
constexpr int kTopicsRow = 4, kTopicsCol = 10;
constexpr int kCloseRow = 4, kCloseCol = 62;

struct Viewer {
  testsupport::TempDrive drive;
  std::unique_ptr<testsupport::HeadlessUi> hui = testsupport::makeHeadlessUi();
  tk::HeadlessBackend& script = hui->backend;
  tk::Toolkit& ui = hui->ui;
  System sys = testsupport::makeSystem(drive, *hui);

  Viewer() {
    sys.backColour = 3;
    sys.foreColour = 1;
    defineHelpViewer(ui, sys);
  }
  void helpFile(const std::string& bytes) { drive.writeFile("plixa/plixahlp.txt", bytes); }
  tk::Form& form() { return ui.form("Plixahlp"); }
  tk::Control& c(const std::string& name) { return form().control(name); }
  std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (int i = 0; i < c("HelpList").listCount(); ++i) out.push_back(c("HelpList").list(i));
    return out;
  }
  Viewer& check(std::function<void()> fn) {
    script.checkpoint(std::move(fn));
    return *this;
  }
  Viewer& openTopic(int entry) {
    script.doubleClick(kListRow + entry, kListCol);
    return *this;
  }
  // Shows the viewer; CLOSE HELP ends the script.
  void show() {
    script.click(kCloseRow, kCloseCol);
    form().show();
    EXPECT_FALSE(form().isLoaded());
    EXPECT_TRUE(script.scriptDone());
  }
};

std::string lines(const std::vector<std::string>& ls) {
  std::string out;
  for (const auto& l : ls) out += l + "\r\n";
  return out;
}

TEST(HelpViewer, TopicsAndTheirTextByTheFirstByteOfEachLine) {
  const std::string box(20, '\xC4');
  struct Case {
    const char* name;
    std::vector<std::string> file;
    std::vector<std::string> listed;
    int open;              // entry double-clicked, -1 none
    std::string shown;     // its text, lines joined by code 13
  };
  const std::vector<Case> cases = {
      {"only body lines", {" one", "  two", "\tthree", ""}, {}, -1, ""},
      {"trailing spaces kept and still found", {"FIRST  ", " a", "SECOND", " b"}, {"FIRST  ", "SECOND"}, 0,
       "FIRST  \r a"},
      {"the last topic runs to the end", {"A", " a1", "B", " b1", "", " b2"}, {"A", "B"}, 1, "B\r b1\r\r b2"},
      {"a topic followed at once by another", {"A", "B", " b"}, {"A", "B"}, 0, "A"},
      {"a separator ends the topic and is not shown", {box, "A", " a", box, " after", "B"}, {"A", "B"}, 0, "A\r a"},
      {"equal topics list twice and show the first", {"SAME", " first", "SAME", " second"}, {"SAME", "SAME"}, 1,
       "SAME\r first"},
      {"byte 127 starts a topic, a control byte does not", {"\x7F" "DEL", "\x01 x"}, {"\x7F" "DEL"}, 0, "\x7F" "DEL\r\x01 x"},
      {"an empty file", {}, {}, -1, ""},
  };
  for (const Case& k : cases) {
    Viewer v;
    v.helpFile(lines(k.file));
    v.check([&] {
      EXPECT_THAT(v.entries(), ElementsAreArray(k.listed)) << k.name;
      EXPECT_TRUE(v.c("HelpList").visible()) << k.name;
      EXPECT_FALSE(v.c("helptext").visible()) << k.name;
    });
    if (k.open >= 0) {
      v.openTopic(k.open).check([&] {
        EXPECT_EQ(v.c("helptext").text(), k.shown) << k.name;
        EXPECT_TRUE(v.c("helptext").visible()) << k.name;
        EXPECT_FALSE(v.c("HelpList").visible()) << k.name;
      });
    }
    v.show();
    EXPECT_EQ(v.script.beeps(), 0) << k.name;
  }
}

TEST(HelpViewer, LayoutHeadingButtonsAndColours) {
  Viewer v;
  v.helpFile(lines({"GETTING STARTED", " text"}));
  v.check([&] {
    const auto& s = v.script;
    EXPECT_EQ(s.text(2, 3, 72), std::string(help::kHeading) + std::string(72 - 49, ' '));
    EXPECT_EQ(s.cell(2, 3).back, 0);
    EXPECT_EQ(s.cell(2, 30).fore, 15);
    EXPECT_TRUE(s.find("TOPICS"));
    EXPECT_TRUE(s.find("CLOSE HELP"));
    int row = -1, col = -1;
    ASSERT_TRUE(s.find("GETTING STARTED", &row, &col));
    EXPECT_EQ(row, kListRow);
    EXPECT_EQ(col, 18);
    EXPECT_EQ(s.cell(row, col).back, 3);  // the chosen colours
    EXPECT_EQ(s.cell(row, col).fore, 1);
  });
  v.show();
}

TEST(HelpViewer, TypingBeepsAndPutsTheTextBackWhileMovingThroughItWorks) {
  Viewer v;
  std::vector<std::string> file = {"LONG"};
  for (int i = 1; i <= 40; ++i) file.push_back(" line " + std::to_string(i));
  v.helpFile(lines(file));
  std::string text;
  int caret = -1;
  v.openTopic(0).check([&] {
    text = v.c("helptext").text();
    EXPECT_TRUE(v.c("helptext").hasFocus());
  });
  v.script.key(tk::KeyPageDown).key(tk::KeyDown).key(tk::KeyRight);
  v.check([&] {
    caret = v.c("helptext").selStart();
    EXPECT_GT(caret, 0);
  });
  v.script.type("xy").key(tk::KeyBackspace).key(tk::KeyEnter).key(tk::KeyDelete);
  v.check([&] {
    EXPECT_EQ(v.c("helptext").text(), text);
    EXPECT_EQ(v.c("helptext").selStart(), caret);  // the caret stays in its place
    EXPECT_TRUE(v.script.find(" line 16"));
  });
  v.script.key(tk::KeyDown);
  v.check([&] { EXPECT_GT(v.c("helptext").selStart(), caret); });
  v.show();
  EXPECT_EQ(v.script.beeps(), 5);  // x, y, Backspace, Enter, Delete
}

TEST(HelpViewer, TopicsAndDoubleClickSwitchViewsAndEnterOpensATopic) {
  Viewer v;
  v.helpFile(lines({"ONE", " first", "TWO", " second"}));
  v.openTopic(1).check([&] { EXPECT_TRUE(v.script.find(" second")); });
  v.script.click(kTopicsRow, kTopicsCol);
  v.check([&] {
    EXPECT_TRUE(v.c("HelpList").visible());
    EXPECT_FALSE(v.c("helptext").visible());
    EXPECT_EQ(v.c("helptext").text(), "TWO\r second");  // the box keeps its text
    EXPECT_EQ(v.sys.idleTicks, 1);
    EXPECT_TRUE(v.c("HelpList").hasFocus());
  });
  v.script.key(tk::KeyUp).key(tk::KeyEnter);
  v.check([&] { EXPECT_EQ(v.c("helptext").text(), "ONE\r first"); });
  v.show();
}

TEST(HelpViewer, MissingFileGivesTheErrorViewAndTopicsAnEmptyList) {
  Viewer v;
  v.check([&] {
    EXPECT_EQ(v.c("helptext").text(), help::kFileNotFound);
    EXPECT_TRUE(v.c("helptext").visible());
    EXPECT_FALSE(v.c("HelpList").visible());  // so the message can be read whole
    EXPECT_TRUE(v.script.find("HELP FILE NOT FOUND. MAKE SURE IT IS IN THE PLIXA DIRECTORY."));
    EXPECT_EQ(v.script.cell(7, 6).back, 7);  // the design colours: none were applied
  });
  v.script.click(kTopicsRow, kTopicsCol);
  v.check([&] {
    EXPECT_TRUE(v.c("HelpList").visible());
    EXPECT_EQ(v.c("HelpList").listCount(), 0);
  });
  v.show();
}

TEST(HelpViewer, TheFileIsReadAgainForEveryTopicAndEveryShowing) {
  Viewer v;
  v.helpFile(lines({"ONE", " old text", "TWO", " two"}));
  v.check([&] { v.helpFile(lines({"ONE", " new text", "TWO", " two"})); });
  v.openTopic(0).check([&] { EXPECT_EQ(v.c("helptext").text(), "ONE\r new text"); });
  v.script.click(kTopicsRow, kTopicsCol);
  // A topic gone from the file since the list was read, or the file gone: the message instead.
  v.check([&] { v.helpFile(lines({"ONE", " new text"})); });
  v.openTopic(1).check([&] {
    EXPECT_EQ(v.c("helptext").text(), help::kFileNotFound);
    EXPECT_TRUE(v.c("helptext").visible());
  });
  v.script.click(kTopicsRow, kTopicsCol);
  v.check([&] { std::remove(v.drive.hostPath("plixa/plixahlp.txt").c_str()); });
  v.openTopic(0).check([&] { EXPECT_EQ(v.c("helptext").text(), help::kFileNotFound); });
  v.show();
  // The next showing lists the file as it is now.
  v.helpFile(lines({"THREE", " three"}));
  v.check([&] { EXPECT_THAT(v.entries(), ElementsAre("THREE")); });
  v.show();
}

// Before anything is chosen the list shows its focus on the top entry: Enter opens that one.
TEST(HelpViewer, EnterBeforeAnyChoiceOpensTheTopicTheFocusShows) {
  Viewer v;
  v.helpFile(lines({"ONE", " first", "TWO", " second"}));
  v.check([&] { EXPECT_EQ(v.c("HelpList").listIndex(), -1); });
  v.script.key(tk::KeyEnter);
  v.check([&] { EXPECT_EQ(v.c("helptext").text(), "ONE\r first"); });
  v.show();
}

}  // namespace
