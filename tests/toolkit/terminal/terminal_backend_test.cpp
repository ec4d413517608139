#include "toolkit/terminal/terminal_backend.h"

#include "emulated_screen.h"
#include "scratch_term.h"  // before curses, which defines names such as scroll() as macros

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tk::InputEvent;
using Type = tk::InputEvent::Type;
using termtest::Term;
using termtest::utf8;

// Something like a form: a desktop, a framed window, a title and a button.
tk::ScreenBuffer formFrame() {
  tk::ScreenBuffer s;
  for (int r = 0; r < tk::kRows; ++r)
    for (int c = 0; c < tk::kCols; ++c) s.at(r, c) = {176, 8, 7};
  auto put = [&s](int r, int c, const std::string& text, int fore, int back) {
    for (std::size_t i = 0; i < text.size(); ++i)
      s.at(r, c + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fore),
                                          static_cast<std::uint8_t>(back)};
  };
  put(2, 5, "\xDA" + std::string(68, '\xC4') + "\xBF", 0, 7);
  for (int r = 3; r < 20; ++r) put(r, 5, "\xB3" + std::string(68, ' ') + "\xB3", 0, 7);
  put(20, 5, "\xC0" + std::string(68, '\xC4') + "\xD9", 0, 7);
  put(3, 30, "Main menu", 1, 7);
  put(10, 10, " Run ", 15, 1);
  return s;
}

TEST(TerminalBackend, ControlBytesInCellsAreDrawnAsGlyphs) {
  Term t;
  tk::ScreenBuffer s;
  // ESC c would reset a real terminal; BEL would ring it; 13 and 10 would move the cursor.
  const std::string title("A\x1B" "c\x07\x0D\x0A\x00\x7F\x9B" "B", 10);
  for (std::size_t i = 0; i < title.size(); ++i) s.at(0, static_cast<int>(i)).ch = static_cast<std::uint8_t>(title[i]);
  t.backend->present(s);
  std::string out = t.take();
  EXPECT_NE(out.find("A" + utf8(U'\u2190') + "c" + utf8(U'\u2022') + utf8(U'\u266A') + utf8(U'\u25D9') + " " +
                     utf8(U'\u2302') + utf8(U'\u00A2') + "B"),
            std::string::npos);
  // ncurses' own reset of the palette when it takes the screen (ESC ] 104 BEL) is the one string
  // sequence the terminal gets; it comes from the terminal type, not from a cell.
  for (std::size_t at; (at = out.find("\x1B]104\x07")) != std::string::npos;) out.erase(at, 6);
  EXPECT_EQ(out.find("\x1B" "c"), std::string::npos);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  // Every escape the terminal sees starts a sequence of the terminal type, never one from the cells.
  for (std::size_t i = out.find('\x1B'); i != std::string::npos; i = out.find('\x1B', i + 1))
    EXPECT_NE(std::string("[()>=78").find(out[i + 1]), std::string::npos) << "at " << i;
}

TEST(TerminalBackend, DosColourNumbersBecomeTerminalColours) {
  struct Case {
    const char* term;
    int fore, back;
    std::string want, notWant;
  };
  const Case cases[] = {
      {"xterm-256color", 1, 0, "\x1B[34m", "\x1B[31m"},   // blue
      {"xterm-256color", 4, 0, "\x1B[31m", "\x1B[34m"},   // red
      {"xterm-256color", 6, 0, "\x1B[33m", "\x1B[36m"},   // brown
      {"xterm-256color", 3, 0, "\x1B[36m", "\x1B[33m"},   // cyan
      {"xterm-256color", 9, 0, "\x1B[94m", "\x1B[91m"},   // light blue
      {"xterm-256color", 14, 0, "\x1B[93m", "\x1B[96m"},  // yellow
      {"xterm-256color", 0, 1, "\x1B[44m", "\x1B[41m"},   // blue background
      {"xterm-256color", 0, 12, "\x1B[101m", "\x1B[104m"},  // light red background
      {"xterm", 9, 0, "\x1B[34m", "\x1B[94m"},            // eight colours: blue, made bright by bold
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " fore " + std::to_string(c.fore) + " back " + std::to_string(c.back));
    Term t(25, 80, c.term);
    tk::ScreenBuffer s;
    s.at(5, 5) = {'X', static_cast<std::uint8_t>(c.fore), static_cast<std::uint8_t>(c.back)};
    t.backend->present(s);
    std::string out = t.take();
    EXPECT_NE(out.find(c.want), std::string::npos);
    EXPECT_EQ(out.find(c.notWant), std::string::npos);
    if (c.fore >= 8 && std::string(c.term) == "xterm") {
      EXPECT_NE(out.find(";1m"), std::string::npos);
    }
  }
}

TEST(TerminalBackend, WritesOnlyWhatChanged) {
  Term t;
  tk::ScreenBuffer s = formFrame();
  t.backend->present(s);
  const std::size_t first = t.take().size();
  EXPECT_GT(first, 2000u);  // the whole screen went out

  t.backend->present(s);
  EXPECT_EQ(t.take(), "");

  s.at(12, 40).ch = 219;
  t.backend->present(s);
  std::string one = t.take();
  EXPECT_NE(one.find(utf8(U'\u2588')), std::string::npos);
  EXPECT_LT(one.size(), 64u);  // a move, the colours, the glyph and the colour reset

  // Bright white on black, the colours of a clock line, are the ones the terminal rests in between
  // updates: a change in them is a move and the glyph, with no colour set before or after.
  s.at(1, 10) = {'5', 15, 0};
  t.backend->present(s);
  t.take();
  s.at(1, 10).ch = '6';
  t.backend->present(s);
  const std::string tick = t.take();
  EXPECT_NE(tick.find('6'), std::string::npos);
  EXPECT_EQ(tick.find('m'), std::string::npos) << tick;  // no SGR sequence
  EXPECT_LE(tick.size(), 16u) << tick;
}

// After every frame the cursor rests on the cell the screen names (the focus), also after a frame
// that changed cells elsewhere (a clock tick); a frame that only moves it moves it.
TEST(TerminalBackend, TheCursorRestsOnTheFocusAfterEveryFrame) {
  Term t(27, 84);  // the screen sits 1 row and 2 columns in
  termtest::EmulatedScreen shown(27, 84);
  tk::ScreenBuffer s = formFrame();
  s.cursor = {10, 11};
  t.backend->present(s);
  shown.feed(t.take());
  EXPECT_EQ(shown.cursorRow(), 11);
  EXPECT_EQ(shown.cursorCol(), 13);
  s.at(1, 70) = {'7', 15, 0};
  t.backend->present(s);
  shown.feed(t.take());
  EXPECT_EQ(shown.at(2, 72).ch, U'7');
  EXPECT_EQ(shown.cursorRow(), 11);
  EXPECT_EQ(shown.cursorCol(), 13);
  s.cursor = {3, 30};
  t.backend->present(s);
  const std::string moved = t.take();
  EXPECT_FALSE(moved.empty());
  shown.feed(moved);
  EXPECT_EQ(shown.cursorRow(), 4);
  EXPECT_EQ(shown.cursorCol(), 32);
  t.backend->present(s);
  EXPECT_EQ(t.take(), "");
}

// What a user sees is the screen presented, cell by cell: the glyph, its background, and the
// foreground of every cell but a space (whose foreground does not show and may be sent as any).
void expectShows(const termtest::EmulatedScreen& shown, const tk::ScreenBuffer& s, bool eightColours) {
  static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  auto ansi = [](int dos) { return kAnsi[dos & 7] + (dos & 8); };
  int wrong = 0;
  for (int r = 0; r < tk::kRows; ++r)
    for (int c = 0; c < tk::kCols; ++c) {
      const tk::Cell& want = s.at(r, c);
      const auto& got = shown.at(r, c);
      const char32_t glyph = cp437::glyph(want.ch);
      const int back = eightColours ? ansi(want.back & 7) : ansi(want.back);
      const int fore = eightColours ? ansi(want.fore & 7) : ansi(want.fore);
      const bool ok = got.ch == glyph && got.back == back &&
                      (glyph == U' ' || (got.fore == fore && got.bold == (eightColours && want.fore >= 8)));
      if (!ok && ++wrong <= 5)
        ADD_FAILURE() << "cell " << r << "," << c << ": wanted U+" << std::hex << static_cast<int>(glyph) << std::dec
                      << " fore " << fore << " back " << back << ", shows U+" << std::hex << static_cast<int>(got.ch)
                      << std::dec << " fore " << got.fore << " back " << got.back << (got.bold ? " bold" : "");
    }
  EXPECT_EQ(wrong, 0);
}

// A whole frame, then changes of every kind (runs of cells, a glyph becoming a space and back, a
// space's colours alone), each frame read back through an emulated terminal.
TEST(TerminalBackend, TheTerminalShowsThePresentedScreenCellForCell) {
  for (const char* term : {"xterm-256color", "xterm"}) {
    SCOPED_TRACE(term);
    const bool eight = std::string(term) == "xterm";
    Term t(25, 80, term);
    termtest::EmulatedScreen shown(25, 80);
    std::mt19937 rng(7);
    // Spaces (bytes 32, 0 and 255 all show as one) next to glyphs in other colours, on the same
    // background and on others.
    const std::uint8_t glyphs[] = {' ', ' ', ' ', 0, 255, 'A', 'z', 176, 196, 219, 179};
    auto randomCell = [&] {
      return tk::Cell{glyphs[rng() % sizeof glyphs], static_cast<std::uint8_t>(rng() % 16),
                      static_cast<std::uint8_t>(rng() % 4 == 0 ? rng() % 16 : 7)};
    };
    tk::ScreenBuffer s = formFrame();
    for (int r = 12; r < 25; ++r)
      for (int c = 0; c < tk::kCols; ++c) s.at(r, c) = randomCell();
    t.backend->present(s);
    shown.feed(t.take());
    expectShows(shown, s, eight);

    for (int round = 0; round < 6; ++round) {
      for (int k = 0; k < 20; ++k) {
        const int r = static_cast<int>(rng() % 25), c = static_cast<int>(rng() % 80);
        const int len = 1 + static_cast<int>(rng() % 12);
        for (int i = c; i < c + len && i < tk::kCols; ++i) {
          tk::Cell& cell = s.at(r, i);
          if (k % 4 == 0) cell.fore = static_cast<std::uint8_t>((cell.fore + 5) % 16);  // a space's only change hides
          else cell = randomCell();
        }
      }
      t.backend->present(s);
      shown.feed(t.take());
      expectShows(shown, s, eight);
    }
    EXPECT_TRUE(shown.unknown.empty()) << shown.unknown.front();
  }
}

TEST(TerminalBackend, ScreenIsCentredAndMouseCellsFollow) {
  Term t(30, 100);
  EXPECT_EQ(t.backend->rowOffset(), 2);
  EXPECT_EQ(t.backend->colOffset(), 10);
  tk::ScreenBuffer s;
  s.at(0, 0).ch = 201;
  s.at(24, 79).ch = 188;
  t.backend->present(s);
  auto glyphAt = [](int y, int x) {
    cchar_t cc;
    mvin_wch(y, x, &cc);
    wchar_t w[CCHARW_MAX + 1] = {};
    attr_t a;
    short pair;
    getcchar(&cc, w, &a, &pair, nullptr);
    return static_cast<char32_t>(w[0]);
  };
  EXPECT_EQ(glyphAt(2, 10), U'\u2554');
  EXPECT_EQ(glyphAt(26, 89), U'\u255D');
  EXPECT_EQ(glyphAt(1, 10), U' ');

  // SGR reports are 1-based terminal cells.
  t.send("\x1B[<0;1;1M\x1B[<0;1;1m");     // in the margin: ignored
  t.send("\x1B[<0;11;3M\x1B[<0;11;3m");   // screen cell (0, 0)
  t.send("\x1B[<0;11;3M\x1B[<0;11;3m");   // again at once: a double click
  t.send("\x1B[<0;11;3M\x1B[<0;11;3m");   // a third press starts over
  t.send("\x1B[<64;50;10M\x1B[<65;90;27M");
  const struct {
    Type type;
    int row, col;
  } want[] = {{Type::Click, 0, 0}, {Type::DoubleClick, 0, 0}, {Type::Click, 0, 0},
              {Type::WheelUp, 7, 39}, {Type::WheelDown, 24, 79}};
  for (const auto& w : want) {
    InputEvent e = t.backend->waitEvent(2000);
    EXPECT_EQ(e.type, w.type);
    EXPECT_EQ(e.row, w.row);
    EXPECT_EQ(e.col, w.col);
  }
  EXPECT_EQ(t.backend->pollEvent().type, Type::None);
}

// 80 x 24 shows the screen from its top without the bottom row; one row fewer is too small.
TEST(TerminalBackend, TwentyFourRowsShowTheScreenWithoutItsBottomRow) {
  Term t(24, 80);
  EXPECT_FALSE(t.backend->tooSmall());
  EXPECT_EQ(t.backend->rowsShown(), 24);
  EXPECT_EQ(t.backend->rowOffset(), 0);
  tk::ScreenBuffer s = formFrame();
  s.at(23, 0).ch = 2;  // the last row shown
  s.at(24, 0).ch = 1;  // the row left out
  t.backend->present(s);
  const std::string out = t.take();
  EXPECT_NE(out.find("Main menu"), std::string::npos);
  EXPECT_NE(out.find(utf8(U'\u263B')), std::string::npos);
  EXPECT_EQ(out.find(utf8(U'\u263A')), std::string::npos);
  t.send("\x1B[<0;1;24M\x1B[<0;1;24m");  // the terminal's last row: screen row 23
  const InputEvent e = t.backend->waitEvent(2000);
  EXPECT_EQ(e.type, Type::Click);
  EXPECT_EQ(e.row, 23);
  EXPECT_EQ(Term(25, 80).backend->rowsShown(), 25);
  EXPECT_TRUE(Term(23, 80).backend->tooSmall());
}

TEST(TerminalBackend, SmallTerminalShowsANoticeAndIgnoresInput) {
  Term t(20, 70);
  EXPECT_TRUE(t.backend->tooSmall());
  t.backend->present(formFrame());
  std::string out = t.take();
  EXPECT_NE(out.find("PLIXA needs a terminal of at least 80 x 24; this one is 70 x 20."), std::string::npos);
  EXPECT_NE(out.find("\x1B[37m"), std::string::npos);  // in plain white, not the resting bright white
  EXPECT_EQ(out.find(utf8(U'\u2591')), std::string::npos);  // none of the screen
  t.send("x\x1B[<0;5;5M");
  EXPECT_EQ(t.backend->waitEvent(100).type, Type::None);
}

// Down to 20 x 5 the notice reads whole: every line fits, no size is split, and it fits the height.
TEST(TerminalBackend, SmallTerminalNoticeReadsWholeAtEverySize) {
  for (int cols = 20; cols <= 200; ++cols)
    for (int lines = 5; lines <= 23; ++lines) {
      const std::string size = std::to_string(cols) + " x " + std::to_string(lines) + ".";
      const std::vector<std::string> notice = tk::smallTerminalNotice(cols, lines);
      SCOPED_TRACE(size);
      ASSERT_LE(static_cast<int>(notice.size()), lines);
      std::string joined;
      bool sizeWhole = false, wantedWhole = false;
      for (const std::string& line : notice) {
        EXPECT_LE(static_cast<int>(line.size()), cols) << line;
        sizeWhole |= line.find(size) != std::string::npos;
        wantedWhole |= line.find("80 x 24;") != std::string::npos;
        joined += (joined.empty() ? "" : " ") + line;
      }
      EXPECT_EQ(joined, "PLIXA needs a terminal of at least 80 x 24; this one is " + size);
      EXPECT_TRUE(sizeWhole);
      EXPECT_TRUE(wantedWhole);
    }
  const std::vector<std::string> smallest = tk::smallTerminalNotice(20, 5);
  EXPECT_EQ(smallest,
            (std::vector<std::string>{"PLIXA needs a", "terminal of at least", "80 x 24;", "this one is 20 x 5."}));
  EXPECT_EQ(tk::smallTerminalNotice(60, 20),
            (std::vector<std::string>{"PLIXA needs a terminal of at least 80 x 24;", "this one is 60 x 20."}));
  EXPECT_EQ(tk::smallTerminalNotice(79, 24),
            (std::vector<std::string>{"PLIXA needs a terminal of at least 80 x 24; this one is 79 x 24."}));
  Term t(5, 20);
  t.backend->present(formFrame());
  const std::string out = t.take();
  for (const std::string& line : smallest) EXPECT_NE(out.find(line), std::string::npos) << line;
}

// A terminal type that is unknown or cannot place the cursor is refused with one message naming it.
TEST(TerminalBackend, TerminalTypeWithoutCursorAddressingIsRefused) {
  for (const char* term : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(term);
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(out && in);
    try {
      tk::TerminalBackend refused(out, in, term, 25, 80);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Cannot use the terminal type \"") + term +
                                           "\"; set TERM to a terminal that can place the cursor, such as "
                                           "xterm-256color.");
    }
    std::fclose(out);
    std::fclose(in);
  }
  Term usable;  // a refusal leaves nothing behind that spoils the next terminal
  usable.backend->present(formFrame());
  EXPECT_NE(usable.take().find("Main menu"), std::string::npos);
}

TEST(TerminalBackend, KeysBecomeKeyCodes) {
  struct Case {
    std::string bytes;
    int key;
    bool alt;
  };
  const Case cases[] = {
      {"a", 'a', false},
      {"\xC3\xA9", 130, false},  // UTF-8 typed: the CP437 byte
      {"\r", tk::KeyEnter, false},
      {"\n", tk::KeyEnter, false},
      {"\t", tk::KeyTab, false},
      {"\x1B[Z", tk::KeyShiftTab, false},
      {"\x7F", tk::KeyBackspace, false},
      {"\x08", tk::KeyBackspace, false},
      {"\x1BOA", tk::KeyUp, false},
      {"\x1BOH", tk::KeyHome, false},
      {"\x1BOF", tk::KeyEnd, false},
      {"\x1B[1~", tk::KeyHome, false},  // as tmux and the Linux console send them
      {"\x1B[4~", tk::KeyEnd, false},
      {"\x1B[7~", tk::KeyHome, false},  // rxvt
      {"\x1B[F", tk::KeyEnd, false},
      {"\x1B[5~", tk::KeyPageUp, false},
      {"\x1B[6~", tk::KeyPageDown, false},
      {"\x1B[2~", tk::KeyInsert, false},
      {"\x1B[3~", tk::KeyDelete, false},
      {"\x1BOP", tk::KeyF1, false},
      {"\x1B[24~", tk::KeyF12, false},
      {"\x1Bx", 'x', true},
      {"\x1BR", 'R', true},
      {"\x1B", tk::KeyEscape, false},
  };
  Term t;
  for (const Case& c : cases) {
    t.send(c.bytes);
    InputEvent e = t.backend->waitEvent(2000);
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(e.type, Type::Key);
    EXPECT_EQ(e.key, c.key);
    EXPECT_EQ(e.alt, c.alt);
  }
  // Two escapes are two Escape keys, not Alt+Escape; an escape before a key sequence stays apart.
  t.send("\x1B\x1B");
  EXPECT_EQ(t.backend->waitEvent(2000).key, tk::KeyEscape);
  EXPECT_EQ(t.backend->waitEvent(2000).key, tk::KeyEscape);
  EXPECT_EQ(t.backend->pollEvent().type, Type::None);
}

TEST(TerminalBackend, WaitTimesOutAndPollDoesNotWait) {
  Term t;
  EXPECT_EQ(t.backend->pollEvent().type, Type::None);
  EXPECT_EQ(t.backend->waitEvent(20).type, Type::None);
  t.send("q");
  InputEvent e = t.backend->pollEvent();
  EXPECT_EQ(e.type, Type::Key);
  EXPECT_EQ(e.key, 'q');
}

// Input that has ended (the terminal closed, or input from /dev/null) must end the wait with an
// error instead of leaving the program spinning on reads that return at once.
TEST(TerminalBackend, EndedInputEndsTheWait) {
  Term closed;
  closed.endInput();
  EXPECT_THROW(closed.backend->waitEvent(5000), std::runtime_error);

  std::FILE* out = std::tmpfile();
  std::FILE* in = std::fopen("/dev/null", "r");
  {
    tk::TerminalBackend fromNull(out, in, "xterm-256color", 25, 80);
    EXPECT_THROW(fromNull.waitEvent(5000), std::runtime_error);
  }
  std::fclose(out);
  std::fclose(in);
}

TEST(TerminalBackend, ConsoleWhileSuspended) {
  Term t;
  tk::ScreenBuffer s = formFrame();
  t.backend->present(s);
  const std::size_t full = t.take().size();

  // The click that leads to the console: its release report must not end up as typed text.
  t.send("\x1B[<0;5;5M");
  EXPECT_EQ(t.backend->waitEvent(2000).type, Type::Click);
  t.send("\x1B[<0;5;5m");
  t.backend->suspend();
  EXPECT_NE(t.take().find("\x1B[?1049l"), std::string::npos);  // back on the normal screen
  t.backend->consoleWrite("C:\\>dir\x1B[2J\r\n");
  EXPECT_EQ(t.take(), "C:\\>dir" + utf8(U'\u2190') + "[2J\r\n");
  t.backend->consoleWrite("one\ntwo\r\n\a\t\b");  // a bare line feed still starts a new line
  EXPECT_EQ(t.take(), "one\r\ntwo\r\n\a\t\b");
  t.backend->consoleMoveCursor(-1, 3);
  EXPECT_EQ(t.take(), "\x1B[1A\r\x1B[3C");
  t.backend->consoleMoveCursor(2, 0);
  EXPECT_EQ(t.take(), "\x1B[2B\r");
  t.backend->consoleClear();
  EXPECT_EQ(t.take(), "\x1B[H\x1B[2J");
  // A terminal that cannot be asked (no tty here) gets the column our own writes left.
  t.backend->consoleWrite("COMMAND \xC4> \tx\b");
  EXPECT_EQ(t.backend->consoleCursorColumn(), 16);
  t.backend->consoleWrite("\r\n");
  EXPECT_EQ(t.backend->consoleCursorColumn(), 0);
  t.take();
  EXPECT_EQ(t.backend->consoleColumns(), 80);

  // Keys as a terminal sends them, in either keypad mode; UTF-8 comes back as CP437 bytes, a
  // character CP437 lacks and a cursor report are no keys, and a lone escape is the Escape key.
  t.send("caf\xC3\xA9\xE2\x94\x80\xE2\x82\xAC\x7F\x1B[D\x1BOD\x1B[1~\x1B[4~\x1B[3~\x1B[2~\x1BOR\x1B[13~\x1B[A\x1B[12;5R\x03\r");
  std::vector<int> keys;
  t.backend->consoleReadKeys([&](int k) {
    keys.push_back(k);
    return k != tk::KeyEnter;
  });
  EXPECT_EQ(keys, (std::vector<int>{'c', 'a', 'f', 0x82, 0xC4, tk::KeyBackspace, tk::KeyLeft, tk::KeyLeft, tk::KeyHome,
                                    tk::KeyEnd, tk::KeyDelete, tk::KeyInsert, tk::KeyF3, tk::KeyF3, tk::KeyUp, 3,
                                    tk::KeyEnter}));
  t.send("\x1B");
  keys.clear();
  t.backend->consoleReadKeys([&](int k) {
    keys.push_back(k);
    return false;
  });
  EXPECT_EQ(keys, (std::vector<int>{tk::KeyEscape}));
  EXPECT_EQ(t.take(), "");  // nothing typed is echoed
  // A timed wait gives up without a key, and takes one that is there; bytes that are no key of
  // ours do not end it.
  EXPECT_EQ(t.backend->consoleReadKeyWithin(20), -1);
  t.send("\x1B[12;5Rn");
  EXPECT_EQ(t.backend->consoleReadKeyWithin(2000), 'n');

  t.backend->resume();
  t.backend->present(s);
  EXPECT_GE(t.take().size(), full);  // every cell again
  // The keypad and the mouse are the program's again.
  t.send("\x1BOA\x1B[<0;5;5M");
  EXPECT_EQ(t.backend->waitEvent(2000).key, tk::KeyUp);
  EXPECT_EQ(t.backend->waitEvent(2000).type, Type::Click);
  std::string after = t.take();
  EXPECT_NE(after.find("\x1B[?1h\x1B="), std::string::npos);

  // A console whose input has ended cannot answer.
  t.backend->suspend();
  t.endInput();
  EXPECT_THROW(t.backend->consoleReadKeys([](int) { return true; }), std::runtime_error);
}

TEST(DoubleClickDetector, SecondPressAtTheSameCellInTime) {
  struct Press {
    int row, col;
    std::int64_t at;
    bool dbl;
  };
  const std::vector<std::vector<Press>> cases = {
      {{3, 4, 1000, false}, {3, 4, 1300, true}},
      {{3, 4, 1000, false}, {3, 4, 1400, true}, {3, 4, 1500, false}},
      {{3, 4, 1000, false}, {3, 4, 1401, false}, {3, 4, 1700, true}},
      {{3, 4, 1000, false}, {3, 5, 1100, false}, {3, 5, 1200, true}},
      {{3, 4, 1000, false}, {4, 4, 1100, false}},
  };
  for (const auto& presses : cases) {
    tk::DoubleClickDetector d;
    for (const Press& p : presses) EXPECT_EQ(d.press(p.row, p.col, p.at), p.dbl) << p.at;
  }
}

// Each way out leaves the terminal off the alternate screen. Run in a child so it can die.
TEST(TerminalBackend, TerminalRestoredOnEveryWayOut) {
  enum class Way { Destructor, Exit, Terminate, Signal };
  const struct {
    Way way;
    int sig;
    bool pixels = false;  // killed while the pixel screen is up
  } cases[] = {{Way::Destructor, 0}, {Way::Exit, 0}, {Way::Terminate, 0},
               {Way::Signal, SIGINT}, {Way::Signal, SIGTERM}, {Way::Signal, SIGHUP},
               {Way::Signal, SIGINT, true}, {Way::Signal, SIGTERM, true}, {Way::Signal, SIGHUP, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.way) * 100 + c.sig + (c.pixels ? 1000 : 0));
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    ASSERT_TRUE(out && in);
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (c.way == Way::Destructor) {
        { tk::TerminalBackend b(out, in, "xterm-256color", 25, 80); b.present(formFrame()); }
        _exit(0);
      }
      static tk::TerminalBackend* b = new tk::TerminalBackend(out, in, "xterm-256color", 25, 80);
      b->present(formFrame());
      if (c.pixels) {
        b->suspend();
        b->enterPixels();
        tk::PixelSurface picture;
        picture.box(0, 0, 320, 175, 4);
        b->presentPixels(picture);
      }
      if (c.way == Way::Exit) std::exit(3);
      if (c.way == Way::Terminate) std::terminate();
      std::raise(c.sig);
      _exit(99);  // the signal should have ended the process
    }
    int status = 0;
    waitpid(pid, &status, 0);
    switch (c.way) {
      case Way::Destructor: EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0); break;
      case Way::Exit: EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3); break;
      case Way::Terminate: EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT); break;
      case Way::Signal: EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << status; break;
    }
    struct stat st;
    fstat(fileno(out), &st);
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    ASSERT_EQ(pread(fileno(out), bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    std::size_t enter = bytes.rfind("\x1B[?1049h"), leave = bytes.rfind("\x1B[?1049l");
    ASSERT_NE(enter, std::string::npos);
    EXPECT_NE(leave, std::string::npos);
    EXPECT_GT(leave, enter);
    std::fclose(out);
    std::fclose(in);
  }
}

}  // namespace
