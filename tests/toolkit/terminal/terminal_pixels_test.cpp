// The terminal backend's pixel screen: half blocks over the whole terminal, diffed; a resize; the
// sixel images a terminal gets when it answers the device-attributes query with sixel (or when
// the user asks for them); and the input that ends the screen saver.
// Ours first: curses defines names such as scroll() as macros.
#include "toolkit/sixel.h"
#include "toolkit/terminal/terminal_backend.h"
#include "scratch_term.h"

#include <curses.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using tk::InputEvent;
using Type = tk::InputEvent::Type;
using termtest::Term;
using termtest::utf8;

// Sets an environment variable for the life of a scope; null unsets it.
class EnvVar {
 public:
  EnvVar(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// What curses holds for a terminal cell: the glyph and the curses colours.
struct Shown {
  char32_t glyph;
  short fore, back;
};
Shown shownAt(int y, int x) {
  cchar_t cc;
  mvin_wch(y, x, &cc);
  wchar_t w[CCHARW_MAX + 1] = {};
  attr_t a;
  short pair = 0;
  getcchar(&cc, w, &a, &pair, nullptr);
  short f = COLOR_WHITE, b = COLOR_BLACK;
  if (pair > 0) pair_content(pair, &f, &b);
  return {static_cast<char32_t>(w[0]), f, b};
}

constexpr char32_t kUpperHalf = U'\u2580';

TEST(TerminalPixels, HalfBlocksFillTheTerminalAndOnlyWhatChangedIsWritten) {
  EnvVar noChoice(tk::kSixelVariable, nullptr);
  Term t;
  t.backend->enterPixels();
  EXPECT_FALSE(t.backend->sixel());  // nobody to ask: half blocks
  t.take();

  tk::PixelSurface s;
  s.box(0, 0, 639, 6, 4);  // the upper half of the top row of cells red
  s.setTextColour(14);
  s.locate(13, 41);
  s.print("A");
  t.backend->presentPixels(s);
  const std::string first = t.take();
  EXPECT_NE(first.find(utf8(kUpperHalf)), std::string::npos);
  Shown top = shownAt(0, 0);
  EXPECT_EQ(top.glyph, kUpperHalf);
  EXPECT_EQ(top.fore, COLOR_RED);
  EXPECT_EQ(top.back, COLOR_BLACK);
  Shown text = shownAt(12, 40);
  EXPECT_EQ(text.glyph, U'A');
  EXPECT_EQ(text.fore, COLOR_YELLOW + 8);

  t.backend->presentPixels(s);
  EXPECT_EQ(t.take(), "");

  s.box(80, 280, 87, 293, 2);  // text cell (21, 11) all green
  t.backend->presentPixels(s);
  const std::string one = t.take();
  EXPECT_LT(one.size(), 64u);
  EXPECT_EQ(shownAt(20, 10).back, COLOR_GREEN);

  // Leaving clears the picture away and hands the terminal to the plain console.
  t.backend->leavePixels();
  const std::string left = t.take();
  EXPECT_NE(left.find("\x1B[2J"), std::string::npos);
  EXPECT_NE(left.find("\x1B[?1049l"), std::string::npos);
}

TEST(TerminalPixels, AResizeRedrawsTheWholePictureAtTheNewSize) {
  EnvVar noChoice(tk::kSixelVariable, nullptr);
  Term t;
  t.backend->enterPixels();
  tk::PixelSurface s;
  s.box(0, 0, 319, 349, 1);  // the left half blue
  t.backend->presentPixels(s);
  EXPECT_EQ(shownAt(10, 39).back, COLOR_BLUE);
  EXPECT_EQ(shownAt(10, 40).back, COLOR_BLACK);
  t.take();

  resize_term(50, 160);
  ungetch(KEY_RESIZE);
  EXPECT_EQ(t.backend->waitEvent(1000).type, Type::Resize);
  EXPECT_NE(t.take(), "");
  EXPECT_EQ(shownAt(40, 79).back, COLOR_BLUE);
  EXPECT_EQ(shownAt(40, 80).back, COLOR_BLACK);

  // Too small for the picture: the notice, and a key still counts.
  resize_term(20, 70);
  ungetch(KEY_RESIZE);
  EXPECT_EQ(t.backend->waitEvent(1000).type, Type::Resize);
  EXPECT_NE(t.take().find("PLIXA needs a terminal of at least 80 x 24"), std::string::npos);
  t.send("k");
  EXPECT_EQ(t.backend->waitEvent(1000).key, 'k');
}

// Where the cells' size is known, a frame sends only the cells that changed, each run of them as an
// image of its own at its cell.
TEST(TerminalPixels, SixelFramesSendOnlyTheCellsThatChanged) {
  EnvVar sixel(tk::kSixelVariable, "1");
  Term t;
  t.backend->assumeCellPixels(8, 14);  // the picture covers the 80 x 25 terminal exactly
  t.backend->enterPixels();
  t.take();
  tk::PixelSurface s;
  s.box(0, 0, 639, 174, 1);
  s.box(200, 100, 400, 300, 12);
  t.backend->presentPixels(s);
  EXPECT_EQ(t.take(), "\x1B[1;1H" + tk::sixelImage(s));
  s.set(100, 30, 15);  // in cell column 12, row 2
  t.backend->presentPixels(s);
  EXPECT_EQ(t.take(), "\x1B[3;13H" + tk::sixelImage(s, 96, 28, 8, 14));
  s.set(0, 0, 15);
  s.set(639, 349, 14);
  s.box(160, 140, 183, 167, 9);  // three cells across, two down: one image
  t.backend->presentPixels(s);
  EXPECT_EQ(t.take(), "\x1B[1;1H" + tk::sixelImage(s, 0, 0, 8, 14) + "\x1B[11;21H" +
                          tk::sixelImage(s, 160, 140, 24, 28) + "\x1B[25;80H" + tk::sixelImage(s, 632, 336, 8, 14));
}

// A terminal backend on a clock of the test's own.
struct ClockedBackend : tk::TerminalBackend {
  using tk::TerminalBackend::TerminalBackend;
  std::int64_t ms = 0;
  std::int64_t nowMs() override { return ms; }
};

// However fast whole new pictures come, sixel output stays within its byte rate; a frame held back
// goes out when the rate allows, without a new picture.
TEST(TerminalPixels, SixelOutputStaysWithinItsByteRate) {
  EnvVar sixel(tk::kSixelVariable, "1");
  std::FILE* out = std::tmpfile();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* in = fdopen(fds[0], "r");
  long total = 0, largest = 0;
  {
    ClockedBackend b(out, in, "xterm-256color", 25, 80);
    b.enterPixels();
    long mark = 0;
    auto take = [&] {
      std::fflush(out);
      struct stat st {};
      fstat(fileno(out), &st);
      const long bytes = static_cast<long>(st.st_size) - mark;
      mark = static_cast<long>(st.st_size);
      return bytes;
    };
    take();
    std::array<tk::PixelSurface, 2> pictures;
    for (int y = 0; y < 350; ++y)
      for (int x = 0; x < 640; ++x) {
        pictures[0].set(x, y, (x / 3 + y / 2) % 16);
        pictures[1].set(x, y, (x / 2 + y / 3) % 16);
      }
    b.presentPixels(pictures[0]);
    const long first = take();
    for (int frame = 1; frame <= 90; ++frame) {  // 30 a second for three seconds
      b.ms = frame * 1000 / 30;
      b.presentPixels(pictures[static_cast<std::size_t>(frame % 2)]);
      const long bytes = take();
      total += bytes;
      largest = std::max(largest, bytes);
    }
    EXPECT_GT(first, 0);
    EXPECT_GT(largest, 0);
    EXPECT_LE(total, 3 * tk::TerminalBackend::kSixelBytesPerSecond + tk::TerminalBackend::kSixelBurstBytes);
    // The last picture was held back: it goes out as time passes, with no new picture.
    b.ms += 2000;
    b.pollEvent();
    EXPECT_GT(take(), 0);
  }
  std::fclose(out);
  std::fclose(in);
  close(fds[1]);
}

TEST(TerminalPixels, SixelImagesWhenTheUserAsksForThem) {
  EnvVar sixel(tk::kSixelVariable, "1");
  Term t;
  t.backend->enterPixels();
  EXPECT_TRUE(t.backend->sixel());
  t.take();
  tk::PixelSurface s;
  s.box(10, 10, 100, 100, 12);
  t.backend->presentPixels(s);
  const std::string out = t.take();
  EXPECT_EQ(out, "\x1B[1;1H" + tk::sixelImage(s));  // no pixel size known: the top left
  t.backend->presentPixels(s);
  EXPECT_EQ(t.take(), "");
  s.set(0, 0, 15);
  t.backend->presentPixels(s);
  EXPECT_EQ(t.take(), "\x1B[1;1H" + tk::sixelImage(s));
}

// Any key, extended ones included, and a click of any button anywhere end the saver; movement
// does not. Out of the pixel screen, the keys without a code stay unheard.
TEST(TerminalPixels, KeysAndClicksAnywhereCountMovementDoesNot) {
  EnvVar noChoice(tk::kSixelVariable, nullptr);
  Term t(30, 100);
  t.send("\x1B[1;2P");  // F13
  EXPECT_EQ(t.backend->waitEvent(100).type, Type::None);

  t.backend->enterPixels();
  struct Case {
    std::string bytes;
    Type type;
    int key;
  };
  const Case cases[] = {
      {"\x1B[<0;1;1M\x1B[<0;1;1m", Type::Click, 0},       // in the margin the forms do not use
      {"\x1B[<2;50;10M\x1B[<2;50;10m", Type::Click, 0},   // the right button
      {"\x1B[1;2P", Type::Key, tk::KeyOther},             // F13
      {"\x1B[1;5A", Type::Key, tk::KeyOther},             // Ctrl+Up
      {"\xE2\x82\xAC", Type::Key, tk::KeyOther},          // a character outside code page 437
      {"\x1BOA", Type::Key, tk::KeyUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    t.send(c.bytes);
    InputEvent e = t.backend->waitEvent(2000);
    EXPECT_EQ(e.type, c.type);
    if (c.type == Type::Key) {
      EXPECT_EQ(e.key, c.key);
    }
  }
  t.send("\x1B[<35;10;10M\x1B[<35;11;10M");  // the mouse moved, no button held
  EXPECT_EQ(t.backend->waitEvent(200).type, Type::None);
}

TEST(TerminalPixels, ADeviceAttributesReplyListsSixel) {
  const struct {
    const char* reply;
    bool sixel;
  } cases[] = {
      {"\x1B[?62;4;22c", true},  {"\x1B[?4c", true},     {"\x1B[?64;1;2;4;6c", true},
      {"\x1B[?1;2c", false},     {"\x1B[?62;44;22c", false}, {"\x1B[?62;14c", false},
      {"\x1B[?62;4", false},     {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(tk::repliesSixel(c.reply), c.sixel) << c.reply + 1;
}

// A real terminal on a pseudo-terminal: the backend asks it for its device attributes, and a
// terminal emulator of our own answers on the other side.
class PtyTerminal {
 public:
  // `reply` is sent back when the query arrives (nothing when empty). The terminal is 25 x 80
  // cells of 10 x 20 pixels.
  explicit PtyTerminal(std::string reply) : reply_(std::move(reply)) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pty");
    const int slave = open(ptsname(master_), O_RDWR | O_NOCTTY);
    if (slave < 0) throw std::runtime_error("no pty slave");
    winsize ws{25, 80, 800, 500};
    ioctl(slave, TIOCSWINSZ, &ws);
    out_ = fdopen(slave, "w");
    in_ = fdopen(dup(slave), "r");
    reader_ = std::thread([this] { read(); });
    backend = std::make_unique<tk::TerminalBackend>(out_, in_, "xterm-256color");
  }
  ~PtyTerminal() {
    backend.reset();
    stop_ = true;
    reader_.join();
    std::fclose(out_);
    std::fclose(in_);
    close(master_);
  }
  std::string output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  void type(const std::string& bytes) {
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("short write");
  }
  std::unique_ptr<tk::TerminalBackend> backend;

 private:
  void read() {
    bool answered = false;
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) continue;
      std::lock_guard<std::mutex> lock(mutex_);
      output_.append(buf, static_cast<std::size_t>(n));
      if (!answered && output_.find("\x1B[c") != std::string::npos) {
        answered = true;
        type(reply_);
      }
    }
  }
  int master_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
  std::string reply_;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
};

TEST(TerminalPixels, TheTerminalIsAskedWhetherItShowsSixel) {
  const struct {
    const char* env;
    const char* reply;
    bool asked, sixel;
  } cases[] = {
      {nullptr, "\x1B[?62;4;22c", true, true},
      {nullptr, "\x1B[?1;2c", true, false},  // tmux before 3.4
      {nullptr, "", true, false},            // no answer in time
      {"0", "\x1B[?62;4;22c", false, false},
      {"on", "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.env ? c.env : "-") + " " + (c.reply + (*c.reply ? 1 : 0)));
    EnvVar env(tk::kSixelVariable, c.env);
    PtyTerminal pty(c.reply);
    pty.backend->enterPixels();
    EXPECT_EQ(pty.backend->sixel(), c.sixel);
    EXPECT_EQ(pty.output().find("\x1B[c") != std::string::npos, c.asked);
    if (!c.sixel) continue;
    // 350 pixels are 18 rows of 20, 640 are 64 columns of 10: centred in 25 x 80.
    tk::PixelSurface s;
    pty.backend->presentPixels(s);
    for (int i = 0; i < 100 && pty.output().find("\x1B[4;9H\x1BP") == std::string::npos; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_NE(pty.output().find("\x1B[4;9H" + tk::sixelImage(s)), std::string::npos);
  }
}

TEST(TerminalPixels, WhatTheUserTypedBeforeTheAnswerIsStillTheirs) {
  EnvVar noChoice(tk::kSixelVariable, nullptr);
  PtyTerminal pty("q\x1B[?62;4c");
  pty.backend->enterPixels();
  EXPECT_TRUE(pty.backend->sixel());
  InputEvent e = pty.backend->waitEvent(1000);
  EXPECT_EQ(e.type, Type::Key);
  EXPECT_EQ(e.key, 'q');
  EXPECT_EQ(pty.backend->pollEvent().type, Type::None);
}

}  // namespace
