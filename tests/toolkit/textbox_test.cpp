// Single-line text boxes that hold more than they show: an 80- or 128-character field in a box of
// 40 columns scrolls sideways with the caret, and keeps every character.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

using tk::Kind;

// "0123456789" repeated, so every column tells where in the text it is.
std::string digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

// A form with one box of 40 columns at screen row 1, column 5, holding `text`, with the focus.
struct LongField {
  explicit LongField(const std::string& text)
      : form(ui.addForm({"Long", 0, 0, 5, 60, 7, 0},
                        {{"Text1", Kind::TextBox, 1, 5, 1, 40, 0, {.back = 15, .fore = 0, .text = text}}})),
        box(form.control("Text1")) {}

  tk::HeadlessBackend be;
  tk::Toolkit ui{be};
  tk::Form& form;
  tk::Control& box;

  std::string shown() const { return be.text(1, 5, 40); }
  // The column of the caret cell within the box (drawn in reverse), or -1.
  int caretColumn() const {
    for (int c = 0; c < 40; ++c)
      if (be.cell(1, 5 + c).back == 0) return c;
    return -1;
  }
  void run() {
    be.checkpoint([this] { form.unload(); });
    form.show();
    EXPECT_TRUE(be.scriptDone());
  }
};

TEST(LongFieldTest, WholeFieldIsKeptAndTheViewFollowsTheCaret) {
  for (int length : {80, 128}) {
    SCOPED_TRACE(length);
    const std::string text = digits(length);
    LongField f(text);
    // The design text puts the caret after its end: the last 39 characters and the caret cell.
    f.be.checkpoint([&] {
      EXPECT_EQ(f.shown(), text.substr(static_cast<std::size_t>(length - 39)) + " ");
      EXPECT_EQ(f.caretColumn(), 39);
    });
    f.be.key(tk::KeyHome).checkpoint([&] {
      EXPECT_EQ(f.shown(), text.substr(0, 40));
      EXPECT_EQ(f.caretColumn(), 0);
    });
    // Right to the box's last column, then one more: the view moves by one.
    for (int i = 0; i < 40; ++i) f.be.key(tk::KeyRight);
    f.be.checkpoint([&] {
      EXPECT_EQ(f.box.selStart(), 40);
      EXPECT_EQ(f.shown(), text.substr(1, 40));
      EXPECT_EQ(f.caretColumn(), 39);
    });
    // Left back past the view's left edge.
    for (int i = 0; i < 40; ++i) f.be.key(tk::KeyLeft);
    f.be.checkpoint([&] {
      EXPECT_EQ(f.box.selStart(), 0);
      EXPECT_EQ(f.shown(), text.substr(0, 40));
      EXPECT_EQ(f.caretColumn(), 0);
    });
    // Delete at the start and a letter typed there; End; Backspace at the end keeps the box full.
    f.be.key(tk::KeyDelete).type("X").key(tk::KeyEnd).key(tk::KeyBackspace).key(tk::KeyBackspace);
    f.be.checkpoint([&] {
      const std::string edited = "X" + text.substr(1, static_cast<std::size_t>(length - 3));
      EXPECT_EQ(f.box.text(), edited);
      EXPECT_EQ(f.shown(), edited.substr(edited.size() - 39) + " ");
      EXPECT_EQ(f.caretColumn(), 39);
    });
    f.run();
  }
}

TEST(LongFieldTest, TypingPastTheBoxWidthAndAClickInsideAScrolledView) {
  LongField f("");
  const std::string typed = digits(80);
  f.be.type(typed).checkpoint([&] {
    EXPECT_EQ(f.box.text(), typed);
    EXPECT_EQ(f.shown(), typed.substr(41) + " ");
  });
  // A click on the fifth column of the scrolled view (text position 45) puts the caret there.
  f.be.click(1, 9).type("#").checkpoint([&] {
    EXPECT_EQ(f.box.text(), typed.substr(0, 45) + "#" + typed.substr(45));
    EXPECT_EQ(f.box.selStart(), 46);
  });
  // Text made short from code shows from the start; nothing of the old view is left over.
  f.be.checkpoint([&] { f.box.setText("short"); });
  f.be.checkpoint([&] {
    EXPECT_EQ(f.shown(), "short" + std::string(35, ' '));
    EXPECT_EQ(f.caretColumn(), 5);
  });
  f.run();
}

}  // namespace

namespace {

// A character code page 437 cannot hold is refused aloud, and what is around it stays.
TEST(TextBoxTest, ACharacterOutsideTheCodePageBeepsAndIsNotInserted) {
  LongField f("");
  f.be.type("ab").key(tk::KeyForeignCharacter).type("c").checkpoint([&] {
    EXPECT_EQ(f.box.text(), "abc");
    EXPECT_EQ(f.be.beeps(), 1);
  });
  f.run();
}

}  // namespace
