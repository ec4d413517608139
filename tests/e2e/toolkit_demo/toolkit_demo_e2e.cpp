// Runs toolkit-demo in tmux on a socket of its own, types, clicks and resizes, and reads the screen
// back with its colours. Every wait polls for the expected screen under a time limit.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string shellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// One cell read back from `capture-pane -e`: its glyph and its ANSI colours (-1 = the default).
struct CellSeen {
  std::string glyph;
  int fg = -1, bg = -1;
};

void applySgr(const std::string& params, int& fg, int& bg) {
  std::vector<int> v;
  std::stringstream ss(params);
  for (std::string item; std::getline(ss, item, ';');) v.push_back(item.empty() ? 0 : std::stoi(item));
  if (v.empty()) v.push_back(0);
  for (std::size_t i = 0; i < v.size(); ++i) {
    int p = v[i];
    if (p == 0) fg = bg = -1;
    else if (p >= 30 && p <= 37) fg = p - 30;
    else if (p >= 90 && p <= 97) fg = p - 90 + 8;
    else if (p == 39) fg = -1;
    else if (p >= 40 && p <= 47) bg = p - 40;
    else if (p >= 100 && p <= 107) bg = p - 100 + 8;
    else if (p == 49) bg = -1;
    else if ((p == 38 || p == 48) && i + 2 < v.size() && v[i + 1] == 5) {
      (p == 38 ? fg : bg) = v[i + 2];
      i += 2;
    }
  }
}

// The colours carry over from line to line, as tmux writes them.
std::vector<std::vector<CellSeen>> parseCapture(const std::string& text) {
  std::vector<std::vector<CellSeen>> rows(1);
  int fg = -1, bg = -1;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      rows.emplace_back();
      ++i;
    } else if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') applySgr(text.substr(i + 2, end - i - 2), fg, bg);
      i = end + 1;
    } else if (c == 0x1B) {
      i += 2;  // a two-byte escape such as ESC ( B
    } else {
      std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      rows.back().push_back({text.substr(i, len), fg, bg});
      i += len;
    }
  }
  return rows;
}

class DemoInTmux {
 public:
  DemoInTmux() {
    static std::atomic<int> counter{0};
    socket_ = "plixa-toolkit-demo-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // The shell reports how the program ended, on the normal screen it should have given back, and
    // keeps the pane open so the report can be read.
    std::string program = "env TERM=xterm-256color " + shellQuote(TOOLKIT_DEMO) +
                          "; echo \"toolkit-demo ended with status $?\"; sleep 120";
    tmux("-f /dev/null new-session -d -s demo -x 80 -y 25 " + shellQuote(program));
  }
  ~DemoInTmux() { tmux("kill-server 2>/dev/null"); }

  std::string tmux(const std::string& args) {
    // Without TMUX in the environment, so the test also runs from inside a tmux session.
    return run(std::string("env -u TMUX ") + TMUX_PROGRAM + " -L " + socket_ + " " + args);
  }
  std::vector<std::string> screen() {
    std::vector<std::string> lines;
    std::stringstream ss(tmux("capture-pane -p -t demo"));
    for (std::string line; std::getline(ss, line);) lines.push_back(line);
    return lines;
  }
  std::string text() { return tmux("capture-pane -p -t demo"); }
  std::vector<std::vector<CellSeen>> cells() { return parseCapture(tmux("capture-pane -p -e -t demo")); }
  void keys(const std::string& args) { tmux("send-keys -t demo " + args); }
  // A left click at a 1-based terminal cell, as an SGR mouse report (press and release).
  void click(int col, int row) {
    std::string hex;
    auto add = [&hex](const std::string& s) {
      char b[4];
      for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x ", c);
        hex += b;
      }
    };
    std::string pos = std::to_string(col) + ";" + std::to_string(row);
    add("\x1B[<0;" + pos + "M");
    add("\x1B[<0;" + pos + "m");
    keys("-H " + hex);
  }
  // Polls until the screen holds `what` (at the given 0-based line, or anywhere).
  bool waitFor(const std::string& what, int line = -1, int seconds = 10) {
    return waitUntil([&] {
      if (line < 0) return text().find(what) != std::string::npos;
      auto lines = screen();
      return line < static_cast<int>(lines.size()) && lines[line].find(what) != std::string::npos;
    }, seconds);
  }
  bool waitUntil(const std::function<bool()>& done, int seconds = 10) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < limit) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

 private:
  std::string socket_;
};

// Where a text starts on the plain screen.
bool locate(const std::vector<std::string>& lines, const std::string& what, int& row, int& col) {
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::size_t at = lines[r].find(what);
    if (at == std::string::npos) continue;
    row = static_cast<int>(r);
    col = 0;  // count cells, not bytes
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(lines[r][i]) & 0xC0) != 0x80) ++col;
    return true;
  }
  return false;
}

TEST(ToolkitDemo, KeysAltLetterMouseAndColours) {
  DemoInTmux t;
  ASSERT_TRUE(t.waitFor("PLIXA toolkit demo", 0)) << t.text();
  ASSERT_TRUE(t.waitFor("Ready", 21)) << t.text();
  // DOS blue (1) is ANSI blue (4): the title bar.
  auto cells = t.cells();
  ASSERT_GT(cells.size(), 0u);
  ASSERT_GT(cells[0].size(), 31u);
  EXPECT_EQ(cells[0][31].glyph, "P");
  EXPECT_EQ(cells[0][31].bg, 4);
  EXPECT_EQ(cells[0][31].fg, 15);
  // CP437 box drawing arrives as its Unicode glyph.
  EXPECT_EQ(cells[2][1].glyph, "\xE2\x94\x8C");

  // The first tab stop has the focus: typing goes into it; Tab moves on to the next text box.
  t.keys("-l hello");
  ASSERT_TRUE(t.waitFor("Text1 = \"hello\"", 21)) << t.text();
  EXPECT_NE(t.screen()[10].find("hello"), std::string::npos);
  t.keys("Tab");
  t.keys("-l Z");
  ASSERT_TRUE(t.waitFor("Text2 has ", 21)) << t.text();

  // Alt+C is the check box's access key.
  t.keys("M-c");
  ASSERT_TRUE(t.waitFor("Check1 = 1", 21)) << t.text();
  EXPECT_NE(t.screen()[3].find("[X]"), std::string::npos) << t.text();

  // A click on OK: the status line says so, in bright white on DOS red (ANSI red, 1).
  int row = 0, col = 0;
  ASSERT_TRUE(locate(t.screen(), "OK ", row, col));
  t.click(col + 1, row + 1);
  ASSERT_TRUE(t.waitFor("Clicked OK", 21)) << t.text();
  ASSERT_TRUE(locate(t.screen(), "Clicked OK", row, col));
  cells = t.cells();
  EXPECT_EQ(cells[row][col].bg, 1);
  EXPECT_EQ(cells[row][col].fg, 15);

  // Alt+X presses Exit; the program ends cleanly and the terminal is its normal self again.
  t.keys("M-x");
  ASSERT_TRUE(t.waitFor("toolkit-demo ended with status 0")) << t.text();
  EXPECT_EQ(t.text().find("PLIXA toolkit demo"), std::string::npos);
}

TEST(ToolkitDemo, ResizeKeepsTheScreenWholeAndCentred) {
  DemoInTmux t;
  ASSERT_TRUE(t.waitFor("PLIXA toolkit demo", 0)) << t.text();

  t.tmux("resize-window -t demo -x 100 -y 30");
  ASSERT_TRUE(t.waitUntil([&] {
    int row, col;
    return locate(t.screen(), "PLIXA toolkit demo", row, col) && row == 2 && col == 10 + 31;
  })) << t.text();
  // Mouse cells follow the new centre.
  int row = 0, col = 0;
  ASSERT_TRUE(locate(t.screen(), "OK ", row, col));
  EXPECT_EQ(row, 2 + 23);
  t.click(col + 1, row + 1);
  ASSERT_TRUE(t.waitFor("Clicked OK", 2 + 21)) << t.text();

  t.tmux("resize-window -t demo -x 60 -y 20");
  ASSERT_TRUE(t.waitFor("PLIXA needs a terminal of at least 80 x 24")) << t.text();
  EXPECT_EQ(t.text().find("Clicked OK"), std::string::npos);
  t.keys("M-x");  // nothing to type into while the notice is up

  t.tmux("resize-window -t demo -x 80 -y 25");
  ASSERT_TRUE(t.waitFor("PLIXA toolkit demo", 0)) << t.text();
  EXPECT_TRUE(t.waitFor("Clicked OK", 21)) << t.text();
  EXPECT_EQ(t.text().find("PLIXA needs"), std::string::npos);
  EXPECT_EQ(t.text().find("toolkit-demo ended"), std::string::npos);  // still running
}

}  // namespace
