// The password entry form through the headless backend: shown and masked entry, the limit of 20,
// verification, the messages in the text box with their pauses, the blinking prompt and the focus.
#include "forms/password/password.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/testing/headless.h"

namespace {

const std::string kMask(1, static_cast<char>(237));
std::string masks(std::size_t n) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) s += kMask;
  return s;
}

// The form sits at row 9, column 16; the text box is its row 3, from column 1.
constexpr int kTextRow = 12;
constexpr int kTextCol = 17;
constexpr int kOption1Row = 10, kOption1Col = 18;
constexpr int kOption2Row = 10, kOption2Col = 40;
constexpr int kEnterRow = 14, kEnterCol = 24;
constexpr int kAbortRow = 14, kAbortCol = 48;

// Records what the text box showed at every presented frame and every busy wait.
class RecordingBackend : public tk::HeadlessBackend {
 public:
  void present(const tk::ScreenBuffer& screen) override {
    tk::HeadlessBackend::present(screen);
    const std::string box = data::trimSpaces(text(kTextRow, kTextCol, 43));
    if (shown.empty() || shown.back() != box) shown.push_back(box);
  }
  void sleepMs(std::int64_t ms) override {
    pausedMs.push_back(ms);
    tk::HeadlessBackend::sleepMs(ms);
  }
  bool showed(const std::string& message) const {
    for (const auto& s : shown)
      if (s == message) return true;
    return false;
  }
  std::int64_t totalPausedMs() const {
    std::int64_t t = 0;
    for (auto ms : pausedMs) t += ms;
    return t;
  }
  std::vector<std::string> shown;
  std::vector<std::int64_t> pausedMs;
};

struct PasswordScreen {
  RecordingBackend script;
  tk::Toolkit ui{script};
  System sys;

  PasswordScreen() {
    sys.ui = &ui;
    definePasswordForm(ui, sys);
  }
  tk::Form& form() { return ui.form("frmPassword"); }
  tk::Control& c(const std::string& name) { return form().control(name); }
  std::string boxText() const { return data::trimSpaces(script.text(kTextRow, kTextCol, 43)); }
  // Shows the form as a caller does and returns what it left in passwordEntry.
  std::string run(const std::string& prompt = "Input password to activate this button.") {
    sys.passwordEntry = "stale";
    form().control("LABEL1").setCaption(prompt);
    form().show();
    EXPECT_FALSE(form().isLoaded());
    EXPECT_TRUE(script.scriptDone());  // every checkpoint has run
    return sys.passwordEntry;
  }
  PasswordScreen& mask() {
    script.click(kOption1Row, kOption1Col);
    return *this;
  }
};

TEST(PasswordForm, OpensInShownModeWithTheFocusInTheTextBox) {
  PasswordScreen p;
  p.script.checkpoint([&] {
    ASSERT_NE(p.form().focused(), nullptr);
    EXPECT_EQ(p.form().focused()->name(), "paswordtext");
    EXPECT_EQ(p.c("Option2").value(), 1);
    EXPECT_EQ(p.c("Option1").value(), 0);
    int row = -1, col = -1;
    ASSERT_TRUE(p.script.find("  PLIXA MENU SYSTEM     PASSWORD ENTRY FORM", &row, &col));
    EXPECT_EQ(row, 9);
    EXPECT_EQ(col, 16);
    EXPECT_TRUE(p.script.find("Input administrator password now", &row, &col));
    EXPECT_EQ(row, 11);
    EXPECT_TRUE(p.script.find("ENTER PASSWORD"));
    EXPECT_TRUE(p.script.find("ABORT"));
    // First run: no colours chosen yet, so grey and black; the heading keeps its own.
    EXPECT_EQ(p.sys.backColour, 8);
    EXPECT_EQ(p.sys.foreColour, 0);
    EXPECT_EQ(p.script.cell(11, 17).back, 8);
    EXPECT_EQ(p.script.cell(9, 16).back, 0);
    EXPECT_EQ(p.script.cell(9, 18).fore, 7);
    EXPECT_EQ(p.script.cell(kTextRow, kTextCol + 5).back, 15);
  });
  p.script.type("pw").key(tk::KeyEnter);
  EXPECT_EQ(p.run("Input administrator password now"), "pw");
}

TEST(PasswordForm, TakesTheChosenColoursAtLoad) {
  PasswordScreen p;
  p.sys.backColour = 3;
  p.sys.foreColour = 15;
  p.script.checkpoint([&] {
    EXPECT_EQ(p.c("Label1").back(), 3);
    EXPECT_EQ(p.c("Label1").fore(), 15);
    EXPECT_EQ(p.c("Command2").back(), 3);
    EXPECT_EQ(p.c("paswordtext").back(), 15);
    EXPECT_EQ(p.c("paswordtext").fore(), 1);
  });
  p.script.key(tk::KeyEnter);
  p.run();
}

TEST(PasswordForm, ShownModeReturnsTheTextAsTypedWithoutVerification) {
  PasswordScreen p;
  p.script.type(" my pass ").checkpoint([&] { EXPECT_EQ(p.boxText(), "my pass"); }).key(tk::KeyEnter);
  EXPECT_EQ(p.run(), " my pass ");
  EXPECT_EQ(p.script.beeps(), 0);
  EXPECT_TRUE(p.script.pausedMs.empty());
}

TEST(PasswordForm, TwentyCharactersPassAndTwentyOneAreRefused) {
  for (bool masked : {false, true}) {
    SCOPED_TRACE(masked ? "masked" : "shown");
    PasswordScreen p;
    if (masked) p.mask();
    p.script.type(std::string(21, 'a')).key(tk::KeyEnter);
    p.script.checkpoint([&] {
      EXPECT_EQ(p.script.beeps(), 1);
      EXPECT_EQ(p.boxText(), "");
      EXPECT_EQ(p.sys.passwordEntry, "");
      EXPECT_EQ(p.form().focused()->name(), "paswordtext");
    });
    const std::string twenty = "abcdefghijklmnopqrst";
    p.script.type(twenty).key(tk::KeyEnter);
    if (masked) p.script.type(twenty).key(tk::KeyEnter);
    EXPECT_EQ(p.run(), twenty);
    EXPECT_TRUE(p.script.showed("PASSWORD TOO LONG *** RE-ENTER"));
    ASSERT_FALSE(p.script.pausedMs.empty());
    EXPECT_EQ(p.script.pausedMs.front(), 2000);
  }
}

TEST(PasswordForm, MaskedEntryIsTypedTwiceAndValidated) {
  PasswordScreen p;
  p.mask().script.type("abc").checkpoint([&] {
    EXPECT_EQ(p.boxText(), masks(3));
    EXPECT_EQ(p.sys.passwordEntry, "abc");
  });
  p.script.key(tk::KeyEnter).checkpoint([&] {
    EXPECT_EQ(p.boxText(), "");
    EXPECT_EQ(p.sys.passwordEntry, "");
  });
  p.script.type("abc").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "abc");
  EXPECT_TRUE(p.script.showed("PLEASE RE-ENTER PASSWORD FOR VERIFICATION"));
  EXPECT_TRUE(p.script.showed("CHECK VALIDATED"));
  EXPECT_FALSE(p.script.showed("abc"));
  EXPECT_EQ(p.script.pausedMs, (std::vector<std::int64_t>{2000, 1500}));
  EXPECT_EQ(p.script.beeps(), 0);
}

TEST(PasswordForm, FailedVerificationStartsOverWithANewFirstEntry) {
  PasswordScreen p;
  p.mask().script.type("abc").key(tk::KeyEnter).type("abd").key(tk::KeyEnter);
  p.script.checkpoint([&] {
    EXPECT_EQ(p.sys.passwordEntry, "");
    EXPECT_EQ(p.boxText(), "");
  });
  // "xyz" is a first entry again: it is asked for once more before it is accepted.
  p.script.type("xyz").key(tk::KeyEnter).type("xyz").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "xyz");
  EXPECT_TRUE(p.script.showed("CHECK FAILURE RE-ENTER"));
  EXPECT_EQ(p.script.pausedMs, (std::vector<std::int64_t>{2000, 2000, 2000, 1500}));
}

TEST(PasswordForm, MaskedVerificationComparesTrimmedEntriesAndKeepsTheSpaces) {
  PasswordScreen p;
  p.mask().script.type("  pw").key(tk::KeyEnter).type("pw  ").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "pw  ");
}

TEST(PasswordForm, MaskedBackspaceRemovesTheLastCharacterAndNothingWhenEmpty) {
  PasswordScreen p;
  p.mask().script.key(tk::KeyBackspace).key(tk::KeyBackspace).checkpoint([&] {
    EXPECT_EQ(p.sys.passwordEntry, "");
    EXPECT_EQ(p.boxText(), "");
  });
  p.script.type("ab").key(tk::KeyBackspace).type("c").checkpoint([&] {
    EXPECT_EQ(p.sys.passwordEntry, "ac");
    EXPECT_EQ(p.boxText(), masks(2));
  });
  p.script.key(tk::KeyEnter).type("ac").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "ac");
  EXPECT_EQ(p.script.beeps(), 0);
}

TEST(PasswordForm, MaskedModeRefusesKeysAboveAsciiAndControlKeys) {
  PasswordScreen p;
  p.mask().script.type("a").key(130).checkpoint([&] {
    EXPECT_EQ(p.script.beeps(), 1);
    EXPECT_EQ(p.sys.passwordEntry, "a");
    EXPECT_EQ(p.boxText(), masks(1));  // the refused key never shows
  });
  p.script.key(1).type("b").checkpoint([&] {
    EXPECT_EQ(p.script.beeps(), 2);
    EXPECT_EQ(p.sys.passwordEntry, "ab");
    EXPECT_EQ(p.boxText(), masks(2));
  });
  p.script.key(tk::KeyEnter).type("ab").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "ab");
}

TEST(PasswordForm, MaskedEditThatCannotBeFollowedStartsTheEntryOver) {
  PasswordScreen p;
  p.mask().script.type("abc").key(tk::KeyLeft).key(tk::KeyDelete).checkpoint([&] {
    EXPECT_EQ(p.sys.passwordEntry, "");
    EXPECT_EQ(p.boxText(), "");
  });
  p.script.type("de").key(tk::KeyLeft).type("f").checkpoint([&] {
    EXPECT_EQ(p.sys.passwordEntry, "def");  // typed characters always join the end
    EXPECT_EQ(p.boxText(), masks(3));
  });
  p.script.key(tk::KeyEnter).type("def").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "def");
}

TEST(PasswordForm, ChoosingAnOptionClearsWhatWasTyped) {
  PasswordScreen p;
  p.script.type("abc").click(kOption1Row, kOption1Col).checkpoint([&] {
    EXPECT_EQ(p.boxText(), "");
    EXPECT_EQ(p.sys.passwordEntry, "");
    EXPECT_EQ(p.form().focused()->name(), "paswordtext");
  });
  p.script.type("de").click(kOption2Row, kOption2Col).checkpoint([&] {
    EXPECT_EQ(p.boxText(), "");
    EXPECT_EQ(p.sys.passwordEntry, "");
  });
  // Shown mode again: one entry is enough.
  p.script.type("fg").click(kEnterRow, kEnterCol);
  EXPECT_EQ(p.run(), "fg");
}

TEST(PasswordForm, AbortLeavesAnEmptyResult) {
  PasswordScreen p;
  p.script.type("abc").click(kAbortRow, kAbortCol);
  EXPECT_EQ(p.run(), "");
}

TEST(PasswordForm, KeyboardFocusNeverRestsOnTheOptions) {
  PasswordScreen p;
  p.script.key(tk::KeyTab).checkpoint([&] { EXPECT_EQ(p.form().focused()->name(), "Command1"); });
  p.script.key(tk::KeyTab).checkpoint([&] { EXPECT_EQ(p.form().focused()->name(), "Command2"); });
  // Past ABORT the next stop is Option2, which hands the focus straight back.
  p.script.key(tk::KeyTab).checkpoint([&] {
    EXPECT_EQ(p.form().focused()->name(), "paswordtext");
    EXPECT_EQ(p.c("Option2").value(), 1);
  });
  p.script.type("k").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "k");
}

TEST(PasswordForm, PromptBlinksYellowEveryHalfSecond) {
  PasswordScreen p;
  p.sys.backColour = 1;
  p.sys.foreColour = 15;
  std::vector<int> colours;
  auto sample = [&] { colours.push_back(p.c("Label1").fore()); };
  p.script.checkpoint(sample);
  for (int i = 0; i < 4; ++i) p.script.wait(0.5).checkpoint(sample);
  p.script.key(tk::KeyEnter);
  p.run();
  EXPECT_EQ(colours, (std::vector<int>{15, 14, 15, 14, 15}));
}

TEST(PasswordForm, EachShowingStartsAfresh) {
  PasswordScreen p;
  p.mask().script.type("abc").key(tk::KeyEnter).click(kAbortRow, kAbortCol);
  EXPECT_EQ(p.run(), "");
  // The half-done verification is forgotten and the form is back in shown mode.
  p.script.type("new").key(tk::KeyEnter);
  EXPECT_EQ(p.run(), "new");
}

}  // namespace
