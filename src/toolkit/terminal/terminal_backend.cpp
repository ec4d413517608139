#include "toolkit/terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "cp437/cp437.h"
#include "toolkit/sixel.h"

namespace tk {

// ---------------------------------------------------------------------------------------------
// Putting the terminal back on every way out. One process has at most a few backends alive; the
// one used last is the one to restore.

namespace {

::screen* volatile g_active = nullptr;
int g_live = 0;
struct sigaction g_previous[3];
constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
std::terminate_handler g_previousTerminate = nullptr;

void restoreTerminal() {
  ::screen* s = g_active;
  if (s != nullptr) {
    set_term(s);
    if (!isendwin()) endwin();
  }
}

extern "C" void onFatalSignal(int sig) {
  restoreTerminal();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void onTerminate() {
  restoreTerminal();
  if (g_previousTerminate != nullptr) g_previousTerminate();
  std::abort();
}

void installGuards() {
  static bool once = false;
  if (!once) {
    once = true;
    std::atexit(restoreTerminal);
    g_previousTerminate = std::set_terminate(onTerminate);
  }
  if (g_live++ > 0) return;
  for (int i = 0; i < 3; ++i) {
    struct sigaction now {};
    sigaction(kSignals[i], nullptr, &g_previous[i]);
    if (g_previous[i].sa_handler == SIG_IGN) continue;  // nohup and the like: keep ignoring
    now.sa_handler = onFatalSignal;
    sigemptyset(&now.sa_mask);
    sigaction(kSignals[i], &now, nullptr);
  }
}

void removeGuards() {
  if (--g_live > 0) return;
  for (int i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
}

bool utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The glyphs need a UTF-8 character type; a plain "C" environment gets C.UTF-8.
void ensureUtf8Locale() {
  if (utf8Locale()) return;
  std::setlocale(LC_CTYPE, "");
  if (utf8Locale()) return;
  std::setlocale(LC_CTYPE, "C.UTF-8");
}

// DOS colour numbers to curses colours: blue and red (and cyan and brown) swap places.
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                            COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// The one message for a terminal type that cannot show the forms, whether unknown or unable to
// place the cursor ("dumb"): without cursor addressing only the first line would ever show.
std::runtime_error unusableTerminal(const char* term) {
  const char* name = term != nullptr ? term : std::getenv("TERM");
  return std::runtime_error(std::string("Cannot use the terminal type \"") + (name ? name : "") +
                            "\"; set TERM to a terminal that can place the cursor, such as xterm-256color.");
}

bool hasCursorAddressing() {
  const char* cup = tigetstr("cup");
  return cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0';
}

// Words onto lines at most width wide; a word longer than the width gets a line of its own.
void wrapWords(const std::vector<std::string>& words, int width, std::vector<std::string>& out) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
      out.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) out.push_back(line);
}

// The mouse the forms use: left presses and releases, and the wheel. The pixel screen also hears
// the other buttons, since any click ends it; movement is never asked for.
constexpr mmask_t kFormsMouse = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED;
constexpr mmask_t kPixelsMouse = kFormsMouse | BUTTON2_PRESSED | BUTTON3_PRESSED;

// What the user asked for in kSixelVariable: 1 sixel, 0 half blocks, -1 ask the terminal.
int sixelWanted() {
  const char* v = std::getenv(kSixelVariable);
  if (v == nullptr) return -1;
  const std::string s = v;
  if (s == "1" || s == "on" || s == "yes") return 1;
  if (s == "0" || s == "off" || s == "no") return 0;
  return -1;
}

}  // namespace

bool repliesSixel(const std::string& reply) {
  const std::size_t start = reply.find("\x1b[?");
  if (start == std::string::npos) return false;
  const std::size_t end = reply.find('c', start);
  if (end == std::string::npos) return false;
  const std::string params = reply.substr(start + 3, end - start - 3);
  std::size_t from = 0;
  for (;;) {
    const std::size_t semi = params.find(';', from);
    if (params.substr(from, semi == std::string::npos ? std::string::npos : semi - from) == "4") return true;
    if (semi == std::string::npos) return false;
    from = semi + 1;
  }
}

bool DoubleClickDetector::press(int row, int col, std::int64_t nowMs) {
  bool dbl = armed_ && row == row_ && col == col_ && nowMs - at_ <= kDoubleClickMs && nowMs >= at_;
  armed_ = !dbl;
  row_ = row;
  col_ = col;
  at_ = nowMs;
  return dbl;
}

// ---------------------------------------------------------------------------------------------

TerminalBackend::TerminalBackend() { start(stdout, stdin, nullptr, 0, 0); }

TerminalBackend::TerminalBackend(std::FILE* out, std::FILE* in, const char* term, int rows, int cols) {
  start(out, in, term, rows, cols);
}

void TerminalBackend::start(std::FILE* out, std::FILE* in, const char* term, int rows, int cols) {
  out_ = out;
  in_ = in;
  ensureUtf8Locale();
  std::fflush(out_);
  screen_ = newterm(term, out_, in_);
  if (screen_ == nullptr) throw unusableTerminal(term);
  set_term(screen_);
  if (!hasCursorAddressing()) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    throw unusableTerminal(term);
  }
  g_active = screen_;
  installGuards();
  if (rows > 0 && cols > 0) resize_term(rows, cols);
  set_escdelay(25);
  // Raw, not cbreak: Ctrl+C, Ctrl+Z and Ctrl+\ are keys of the forms and the pixel screen, never
  // signals that would end or stop the menu (and the launcher with it). A program that runs in
  // the terminal meanwhile gets the terminal's own modes, and its signals, back.
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Home and End as tmux, screen, rxvt and the Linux console send them, whatever the terminfo
  // entry says: unknown, their bytes would arrive as Alt+[ and two typed characters.
  for (const char* home : {"\x1B[1~", "\x1B[7~", "\x1B[H"}) define_key(home, KEY_HOME);
  for (const char* end : {"\x1B[4~", "\x1B[8~", "\x1B[F"}) define_key(end, KEY_END);
  // The cursor stays hidden, but it rests on the focused control after every frame (see present).
  leaveok(stdscr, FALSE);
  curs_set(0);
  if (has_colors() && start_color() == OK) {
    colours_ = COLORS >= 16 ? 16 : 8;
    // ncurses ends every update by setting the terminal back to pair 0's colours, and the next
    // update sets its own again: 34 of an idle clock tick's 36 bytes. Pair 0 in the colours of the
    // clock line, bright white on black, leaves a tick its digit and a cursor move.
    restFore_ = colours_ == 16 ? 15 : 7;
    assume_default_colors(colours_ == 16 ? 15 : COLOR_WHITE, COLOR_BLACK);
  }
  mouseinterval(0);
  useMouse();
  layout();
  // Until a program has once left curses mode, ncurses writes its output out at every cursor move,
  // so each frame reached the terminal in a write per row (37 for the first one), and the terminal
  // could show it half drawn. Leaving at once, before anything is drawn, and coming back with the
  // first frame's update makes every frame one write (one per 2 KB of output).
  endwin();
}

TerminalBackend::~TerminalBackend() {
  select();
  if (!isendwin()) endwin();
  if (g_active == screen_) g_active = nullptr;
  delscreen(screen_);
  removeGuards();
  std::fflush(out_);
}

void TerminalBackend::select() const {
  set_term(screen_);
  g_active = screen_;
}

void TerminalBackend::layout() {
  // 80 x 24, the first size of most terminal windows, shows the screen without its bottom row.
  rowsShown_ = LINES >= kRows ? kRows : kRows - 1;
  tooSmall_ = LINES < kMinRows || COLS < kCols;
  rowOff_ = tooSmall_ ? 0 : (LINES - rowsShown_) / 2;
  colOff_ = tooSmall_ ? 0 : (COLS - kCols) / 2;
}

void TerminalBackend::colourOf(int fore, int back, unsigned& attrs, short& pair) {
  attrs = A_NORMAL;
  pair = 0;
  if (colours_ == 0) {
    if (back != 0 && back != 8) attrs |= A_REVERSE;
    if (fore >= 8) attrs |= A_BOLD;
    return;
  }
  if (colours_ < 16) {
    if (fore >= 8) attrs |= A_BOLD;  // bright foregrounds as bold; bright backgrounds as dark ones
    fore &= 7;
    back &= 7;
  }
  if (fore == restFore_ && back == 0) return;  // pair 0
  short& slot = pairs_[fore + 16 * back];
  if (slot == 0) {
    if (nextPair_ >= COLOR_PAIRS || nextPair_ > 0x7FFF) return;  // out of pairs: plain colours
    short f = fore < 8 ? kAnsi[fore] : static_cast<short>(kAnsi[fore - 8] + 8);
    short b = back < 8 ? kAnsi[back] : static_cast<short>(kAnsi[back - 8] + 8);
    slot = static_cast<short>(nextPair_++);
    init_pair(slot, f, b);
  }
  pair = slot;
}

void TerminalBackend::useMouse() { mousemask(pixelMode_ ? kPixelsMouse : kFormsMouse, nullptr); }

void TerminalBackend::drawRun(int row, int col, const Cell* cells, int count) {
  // One call for the run: ncurses takes a row of cells at once far cheaper than cell by cell.
  cchar_t line[kCols];
  int prevFore = -1, prevBack = -1;
  for (int i = 0; i < count; ++i) {
    const char32_t glyph = cp437::glyph(cells[i].ch);
    int fore = cells[i].fore & 15;
    const int back = cells[i].back & 15;
    // Only the background of a space shows, so it takes the foreground the terminal has already
    // (its left neighbour's) or is about to need (the next glyph's): one colour change fewer.
    if (glyph == U' ') {
      if (back == prevBack) {
        fore = prevFore;
      } else {
        int j = i + 1;
        while (j < count && cp437::glyph(cells[j].ch) == U' ' && (cells[j].back & 15) == back) ++j;
        if (j < count && (cells[j].back & 15) == back) fore = cells[j].fore & 15;
      }
    }
    prevFore = fore;
    prevBack = back;
    unsigned attrs;
    short pair;
    colourOf(fore, back, attrs, pair);
    wchar_t text[2] = {static_cast<wchar_t>(glyph), 0};
    setcchar(&line[i], text, attrs, pair, nullptr);
  }
  mvwadd_wchnstr(stdscr, row + rowOff_, col + colOff_, line, count);
}

void TerminalBackend::putCell(int y, int x, const Cell& cell) {
  unsigned attrs;
  short pair;
  colourOf(cell.fore & 15, cell.back & 15, attrs, pair);
  wchar_t text[2] = {static_cast<wchar_t>(cp437::glyph(cell.ch)), 0};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  // The bottom right cell of the terminal reports an error (the cursor cannot advance) but is drawn.
  mvwadd_wch(stdscr, y, x, &cc);
}

std::vector<std::string> smallTerminalNotice(int cols, int lines) {
  // The sizes are single words, so no line ends inside one; a notice that needs more than one line
  // starts the second half, the terminal's own size, on a line of its own.
  const std::vector<std::string> wanted = {"PLIXA", "needs", "a", "terminal", "of", "at", "least",
                                           std::to_string(kCols) + " x " + std::to_string(kMinRows) + ";"};
  const std::vector<std::string> actual = {"this", "one", "is",
                                           std::to_string(cols) + " x " + std::to_string(lines) + "."};
  std::vector<std::string> out;
  std::vector<std::string> all = wanted;
  all.insert(all.end(), actual.begin(), actual.end());
  wrapWords(all, cols, out);
  if (out.size() > 1) {
    out.clear();
    wrapWords(wanted, cols, out);
    wrapWords(actual, cols, out);
  }
  return out;
}

void TerminalBackend::drawNotice() {
  werase(stdscr);
  std::vector<std::string> lines = smallTerminalNotice(COLS, LINES);
  int top = LINES > static_cast<int>(lines.size()) ? (LINES - static_cast<int>(lines.size())) / 2 : 0;
  unsigned attrs;
  short pair;
  colourOf(7, 0, attrs, pair);  // plain white on black, whatever pair 0 is
  wattr_set(stdscr, attrs, pair, nullptr);
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
    int width = static_cast<int>(lines[i].size());
    int left = COLS > width ? (COLS - width) / 2 : 0;
    mvwaddnstr(stdscr, top + static_cast<int>(i), left, lines[i].c_str(), COLS - left);
  }
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

void TerminalBackend::redraw() {
  layout();
  if (pixelMode_) {
    redrawPixels();
    return;
  }
  if (tooSmall_) {
    drawNotice();
  } else {
    werase(stdscr);
    if (haveLast_)
      for (int r = 0; r < rowsShown_; ++r) drawRun(r, 0, &last_.at(r, 0), kCols);
    placeCursor();
  }
  fullRedraw_ = tooSmall_;  // a notice is replaced whole once the terminal is large enough
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalBackend::present(const ScreenBuffer& screen) {
  select();
  if (suspended_) {
    last_ = screen;
    haveLast_ = true;
    fullRedraw_ = true;
    return;
  }
  if (fullRedraw_ || !haveLast_) {
    last_ = screen;
    haveLast_ = true;
    redraw();
    return;
  }
  bool changed = false;
  for (int r = 0; r < rowsShown_; ++r)
    for (int c = 0; c < kCols;) {
      if (screen.at(r, c) == last_.at(r, c)) {
        ++c;
        continue;
      }
      // The run of changed cells from here goes out in one piece.
      const int start = c;
      while (c < kCols && !(screen.at(r, c) == last_.at(r, c))) {
        last_.at(r, c) = screen.at(r, c);
        ++c;
      }
      drawRun(r, start, &last_.at(r, start), c - start);
      changed = true;
    }
  if (!changed && screen.cursor == last_.cursor) return;
  last_.cursor = screen.cursor;
  placeCursor();
  wnoutrefresh(stdscr);
  doupdate();
}

// The cursor on the focused control's cell; with nothing focused it stays where it was.
void TerminalBackend::placeCursor() {
  if (tooSmall_ || last_.cursor.row < 0 || last_.cursor.row >= rowsShown_) return;
  wmove(stdscr, last_.cursor.row + rowOff_, last_.cursor.col + colOff_);
}

// ---------------------------------------------------------------------------------------------
// Input.

bool TerminalBackend::keyCode(int code, InputEvent& event) {
  event.type = InputEvent::Type::Key;
  switch (code) {
    case KEY_UP: event.key = KeyUp; return true;
    case KEY_DOWN: event.key = KeyDown; return true;
    case KEY_LEFT: event.key = KeyLeft; return true;
    case KEY_RIGHT: event.key = KeyRight; return true;
    case KEY_HOME: case KEY_A1: event.key = KeyHome; return true;
    case KEY_END: case KEY_C1: event.key = KeyEnd; return true;
    case KEY_PPAGE: case KEY_A3: event.key = KeyPageUp; return true;
    case KEY_NPAGE: case KEY_C3: event.key = KeyPageDown; return true;
    case KEY_IC: event.key = KeyInsert; return true;
    case KEY_DC: event.key = KeyDelete; return true;
    case KEY_BTAB: event.key = KeyShiftTab; return true;
    case KEY_BACKSPACE: event.key = KeyBackspace; return true;
    case KEY_ENTER: event.key = KeyEnter; return true;
    default: break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(12)) {
    event.key = KeyF1 + (code - KEY_F(1));
    return true;
  }
  if (code == KEY_RESIZE) {
    event = InputEvent{};
    event.type = InputEvent::Type::Resize;
    fullRedraw_ = true;
    redraw();
    return true;
  }
  if (code == KEY_MOUSE) {
    event = InputEvent{};
    mouse();
    return true;
  }
  if (pixelMode_) {
    event.key = KeyOther;  // every key ends the saver, the ones without a code too
    return true;
  }
  event = InputEvent{};  // a key the program has no use for
  return true;
}

// Reports that arrive together come out of getmouse newest first; the program gets them in order.
void TerminalBackend::mouse() {
  std::vector<MEVENT> reports;
  MEVENT me;
  while (getmouse(&me) == OK) reports.push_back(me);
  for (auto it = reports.rbegin(); it != reports.rend(); ++it) {
    if (it->bstate & BUTTON1_PRESSED) buttonDown_ = true;
    if (it->bstate & BUTTON1_RELEASED) buttonDown_ = false;
    // On the pixel screen a click anywhere counts, at its terminal cell.
    if (tooSmall_ && !pixelMode_) continue;
    int row = it->y - (pixelMode_ ? 0 : rowOff_), col = it->x - (pixelMode_ ? 0 : colOff_);
    if (!pixelMode_ && (row < 0 || row >= rowsShown_ || col < 0 || col >= kCols)) continue;
    InputEvent event;
    if (pixelMode_ && (it->bstate & (BUTTON2_PRESSED | BUTTON3_PRESSED)))
      event.type = InputEvent::Type::Click;
    else if (it->bstate & BUTTON1_PRESSED)
      event.type = clicks_.press(row, col, nowMs()) ? InputEvent::Type::DoubleClick : InputEvent::Type::Click;
    else if (it->bstate & BUTTON4_PRESSED)
      event.type = InputEvent::Type::WheelUp;
    else if (it->bstate & BUTTON5_PRESSED)
      event.type = InputEvent::Type::WheelDown;
    else
      continue;
    event.row = row;
    event.col = col;
    pending_.push_back(event);
  }
}

bool TerminalBackend::character(std::uint32_t wc, InputEvent& event) {
  event.type = InputEvent::Type::Key;
  switch (wc) {
    case 8: case 127: event.key = KeyBackspace; return true;
    case 10: case 13: event.key = KeyEnter; return true;
    default: break;
  }
  int b = cp437::fromUnicode(static_cast<char32_t>(wc));
  if (b < 0) {
    event.key = pixelMode_ ? KeyOther : KeyForeignCharacter;
    return true;
  }
  event.key = b;
  return true;
}

bool TerminalBackend::readInput(int timeoutMs, InputEvent& event) {
  event = InputEvent{};
  if (!pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
    return true;
  }
  wtimeout(stdscr, timeoutMs);
  wint_t wc = 0;
  const std::int64_t asked = nowMs();
  int rc = wget_wch(stdscr, &wc);
  if (rc == ERR) {
    const bool early = timeoutMs < 0 || nowMs() - asked < timeoutMs;
    if (early && inputEnded()) throw std::runtime_error("End of input on the terminal");
    return false;
  }
  if (rc == KEY_CODE_YES) {
    keyCode(static_cast<int>(wc), event);
  } else if (wc == 27) {
    // ncurses has already waited ESCDELAY for a key sequence; a letter that came with the escape
    // is Alt+letter, anything else belongs to the next read.
    wtimeout(stdscr, 0);
    wint_t next = 0;
    int rc2 = wget_wch(stdscr, &next);
    event.type = InputEvent::Type::Key;
    event.key = KeyEscape;
    if (rc2 == OK && next >= 32 && next != 127) {
      int b = cp437::fromUnicode(static_cast<char32_t>(next));
      if (b >= 0) {
        event.key = b;
        event.alt = true;
      }
    } else if (rc2 == OK) {
      unget_wch(static_cast<wchar_t>(next));
    } else if (rc2 == KEY_CODE_YES) {
      ungetch(static_cast<int>(next));
    }
  } else {
    character(static_cast<std::uint32_t>(wc), event);
  }
  if (event.type == InputEvent::Type::None && !pending_.empty()) {
    event = pending_.front();
    pending_.pop_front();
  }
  // While the notice is up there is nothing to type into; a key still ends the pixel screen.
  if (tooSmall_ && !pixelMode_ && event.type != InputEvent::Type::Resize) event = InputEvent{};
  return true;
}

// ncurses answers ERR at once, again and again, when its input has ended (a closed terminal, or
// /dev/null). Asked after an early ERR: hung up, or readable with nothing to read, means the
// user is gone for good.
bool TerminalBackend::inputEnded() const {
  const int fd = fileno(in_);
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return true;
  int available = 0;
  if (ioctl(fd, FIONREAD, &available) != 0) return true;  // a file or /dev/null: at its end
  return available == 0;
}

InputEvent TerminalBackend::waitEvent(std::int64_t timeoutMs) {
  select();
  const std::int64_t deadline = timeoutMs < 0 ? -1 : nowMs() + timeoutMs;
  if (suspended_) {
    if (timeoutMs > 0) sleepMs(timeoutMs);
    return {};
  }
  for (;;) {
    int wait = -1;
    if (deadline >= 0) {
      std::int64_t left = deadline - nowMs();
      wait = left <= 0 ? 0 : static_cast<int>(std::min<std::int64_t>(left, 1 << 30));
    }
    // A sixel frame held back for the byte rate goes out as soon as the rate allows.
    if (sixelOwed()) showPixels();
    if (sixelOwed()) wait = wait < 0 ? kSixelRetryMs : std::min(wait, kSixelRetryMs);
    InputEvent event;
    if (!readInput(wait, event)) return {};
    if (event.type != InputEvent::Type::None) return event;
    if (deadline >= 0 && nowMs() >= deadline) return {};
  }
}

InputEvent TerminalBackend::pollEvent() {
  select();
  if (suspended_) return {};
  if (sixelOwed()) showPixels();
  InputEvent event;
  while (readInput(0, event))
    if (event.type != InputEvent::Type::None) return event;
  return {};
}

// ---------------------------------------------------------------------------------------------
// Time.

std::int64_t TerminalBackend::nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::tm TerminalBackend::localTime() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::int64_t TerminalBackend::msSinceMidnight() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  return ((tm.tm_hour * 60LL + tm.tm_min) * 60 + tm.tm_sec) * 1000 + ms;
}

void TerminalBackend::sleepMs(std::int64_t ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void TerminalBackend::beep() {
  select();
  if (suspended_) {
    consoleWrite("\a");
    return;
  }
  ::beep();
}

// ---------------------------------------------------------------------------------------------
// The plain console.

// A click that leads to the console (or a child program) has its release report still on the way;
// let it arrive now, or it would land in the console's line input as text.
void TerminalBackend::awaitRelease() {
  const std::int64_t deadline = nowMs() + 150;
  std::deque<InputEvent> queue;
  queue.swap(pending_);  // what was waiting before stays first
  while (buttonDown_) {
    std::int64_t left = deadline - nowMs();
    if (left <= 0) break;
    InputEvent event;
    if (!readInput(static_cast<int>(left), event)) break;
    if (event.type != InputEvent::Type::None) queue.push_back(event);
  }
  buttonDown_ = false;
  queue.insert(queue.end(), pending_.begin(), pending_.end());
  pending_.swap(queue);
}

void TerminalBackend::suspend() {
  select();
  if (suspended_) return;
  awaitRelease();
  suspended_ = true;
  if (!isendwin()) endwin();
  std::fflush(out_);
}

void TerminalBackend::resume() {
  select();
  if (!suspended_) return;
  takeTerminalBack();
  fullRedraw_ = true;
  redraw();
}

// From the plain console back to curses' own modes, on a screen to be repainted whole.
void TerminalBackend::takeTerminalBack() {
  suspended_ = false;
  clicks_.reset();
  // Whatever ran meanwhile may have scribbled anywhere: repaint everything.
  clearok(curscr, TRUE);
  useMouse();
}

namespace {

constexpr int kSequenceMs = 50;     // the bytes of one key sequence arrive together
constexpr int kCursorReportMs = 300;  // a terminal answers a cursor query at once, or never

// Raw mode while the console reads keys: nothing echoed, no line editing, Ctrl+C and Ctrl+Z are
// keys. The mode found is put back on the way out, however that is.
class RawInput {
 public:
  explicit RawInput(int fd) : fd_(fd) {
    ok_ = ::isatty(fd) && ::tcgetattr(fd, &saved_) == 0;
    if (!ok_) return;
    termios raw = saved_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &raw);
  }
  ~RawInput() {
    if (ok_) ::tcsetattr(fd_, TCSANOW, &saved_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

 private:
  int fd_;
  termios saved_{};
  bool ok_ = false;
};

// One byte from the terminal, or -1 when none came within timeoutMs (negative: no limit).
int readTerminalByte(int fd, int timeoutMs) {
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return -1;
    unsigned char c = 0;
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) throw std::runtime_error("End of input on the console");
    return c;
  }
}

std::string csi(int n, char final) { return "\x1b[" + std::to_string(n) + final; }

}  // namespace

void TerminalBackend::consoleSend(const std::string& bytes) {
  select();
  std::fwrite(bytes.data(), 1, bytes.size(), out_);
  std::fflush(out_);
}

void TerminalBackend::consoleWrite(const std::string& cp437) {
  select();
  if (!suspended_) fullRedraw_ = true;  // written over the forms: repaint them next time
  // A line feed starts a new line whatever the terminal's output settings are.
  std::string lines;
  lines.reserve(cp437.size() + 8);
  const int width = consoleColumns();
  char previous = 0;
  for (char c : cp437) {
    if (c == '\n' && previous != '\r') lines += '\r';
    lines += c;
    previous = c;
    switch (c) {
      case '\r': case '\n': consoleCol_ = 0; break;
      case '\t': consoleCol_ = std::min(width - 1, (consoleCol_ / 8 + 1) * 8); break;
      case '\b': consoleCol_ = std::max(0, consoleCol_ - 1); break;
      case '\a': break;
      default: consoleCol_ = consoleCol_ + 1 > width ? 1 : consoleCol_ + 1;
    }
  }
  consoleSend(cp437::toConsoleUtf8(lines));
}

void TerminalBackend::consoleClear() {
  consoleSend("\x1b[H\x1b[2J");
  consoleCol_ = 0;
}

int TerminalBackend::consoleColumns() {
  winsize ws{};
  if (::ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return COLS > 0 ? COLS : kCols;
}

void TerminalBackend::consoleMoveCursor(int rows, int column) {
  std::string s;
  if (rows < 0) s += csi(-rows, 'A');
  if (rows > 0) s += csi(rows, 'B');
  s += '\r';
  if (column > 0) s += csi(column, 'C');
  consoleSend(s);
  consoleCol_ = column;
}

void TerminalBackend::consoleMoveTo(int row, int column) {
  consoleSend("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H");
  consoleCol_ = column;
}

// Asks the terminal where its cursor is: a program that ran meanwhile may have left it anywhere.
// Keys typed before the answer keep their place in the input. A terminal that does not answer
// gets the column our own writes left.
int TerminalBackend::consoleCursorColumn() {
  select();
  const int in = fileno(in_);
  if (!::isatty(in) || !::isatty(fileno(out_))) return consoleCol_;
  RawInput raw(in);  // the answer must neither echo nor wait for Enter
  consoleSend("\x1b[6n");
  std::string got;
  const std::int64_t deadline = nowMs() + kCursorReportMs;
  for (;;) {
    const std::int64_t left = deadline - nowMs();
    const int b = left <= 0 ? -1 : readTerminalByte(in, static_cast<int>(left));
    if (b < 0) break;
    got += static_cast<char>(b);
    if (b != 'R') continue;
    // ESC [ row ; column R at the end of what came
    const auto esc = got.rfind("\x1b[");
    const auto semi = got.find(';', esc == std::string::npos ? 0 : esc);
    if (esc == std::string::npos || semi == std::string::npos) continue;
    const std::string rowText = got.substr(esc + 2, semi - esc - 2);
    const std::string colText = got.substr(semi + 1, got.size() - semi - 2);
    auto digits = [](const std::string& t) {
      return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos && t.size() < 6;
    };
    if (!digits(rowText) || !digits(colText)) continue;
    consoleInput_.insert(consoleInput_.end(), got.begin(), got.begin() + static_cast<std::ptrdiff_t>(esc));
    consoleCol_ = std::max(0, std::stoi(colText) - 1);
    return consoleCol_;
  }
  consoleInput_.insert(consoleInput_.end(), got.begin(), got.end());
  return consoleCol_;
}

int TerminalBackend::consoleByte(int timeoutMs) {
  if (!consoleInput_.empty()) {
    const int b = consoleInput_.front();
    consoleInput_.pop_front();
    return b;
  }
  return readTerminalByte(fileno(in_), timeoutMs);
}

// What follows an escape: a key's sequence (CSI or SS3, as terminals send them with the keypad in
// either mode), or nothing, and then it is the Escape key. -1: a sequence that is no key of ours.
int TerminalBackend::escapeKey() {
  const int next = consoleByte(kSequenceMs);
  if (next < 0) return KeyEscape;
  if (next == 'O') {
    switch (consoleByte(kSequenceMs)) {
      case 'A': return KeyUp;
      case 'B': return KeyDown;
      case 'C': return KeyRight;
      case 'D': return KeyLeft;
      case 'H': return KeyHome;
      case 'F': return KeyEnd;
      case 'M': return KeyEnter;
      case 'P': return KeyF1;
      case 'Q': return KeyF2;
      case 'R': return KeyF3;
      case 'S': return KeyF4;
      default: return -1;
    }
  }
  if (next != '[') {
    consoleInput_.push_front(static_cast<unsigned char>(next));  // Alt+key: Escape, then the key
    return KeyEscape;
  }
  std::string params;
  int final = -1;
  for (;;) {
    final = consoleByte(kSequenceMs);
    if (final < 0) return -1;
    if (final >= 0x40 && final <= 0x7E) break;
    params += static_cast<char>(final);
  }
  int n = 0;
  for (char c : params) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
  }
  switch (final) {
    case 'A': return KeyUp;
    case 'B': return KeyDown;
    case 'C': return KeyRight;
    case 'D': return KeyLeft;
    case 'H': return KeyHome;
    case 'F': return KeyEnd;
    case 'P': return KeyF1;
    case 'Q': return KeyF2;
    case 'S': return KeyF4;
    case '~': break;
    default: return -1;  // 'R' too: a late answer to a cursor query, not Shift+F3
  }
  switch (n) {
    case 1: case 7: return KeyHome;
    case 4: case 8: return KeyEnd;
    case 2: return KeyInsert;
    case 3: return KeyDelete;
    case 5: return KeyPageUp;
    case 6: return KeyPageDown;
    case 11: case 12: case 13: case 14: case 15: return KeyF1 + (n - 11);
    case 17: case 18: case 19: case 20: case 21: return KeyF6 + (n - 17);
    case 23: case 24: return KeyF11 + (n - 23);
    default: return -1;
  }
}

// One key from the console's bytes; -1 for input that is no key (an unknown sequence, a character
// code page 437 lacks).
int TerminalBackend::consoleKey(int firstMs) {
  const int b = consoleByte(firstMs);
  switch (b) {
    case -1: return -2;
    case 27: return escapeKey();
    case 8: case 127: return KeyBackspace;
    case 13: case 10: return KeyEnter;
    default: break;
  }
  if (b < 0x80) return b;
  return cp437::fromUnicode(cp437::readUtf8(static_cast<std::uint8_t>(b), [this] { return consoleByte(kSequenceMs); }));
}

void TerminalBackend::consoleReadKeys(const std::function<bool(int key)>& take) {
  select();
  RawInput raw(fileno(in_));
  for (;;) {
    const int key = consoleKey();
    if (key >= 0 && !take(key)) return;
  }
}

int TerminalBackend::consoleReadKeyWithin(int timeoutMs) {
  select();
  RawInput raw(fileno(in_));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int key = consoleKey(static_cast<int>(std::max<std::int64_t>(0, left.count())));
    if (key == -2) return -1;
    if (key >= 0) return key;
  }
}


// ---------------------------------------------------------------------------------------------
// The pixel screen.

void TerminalBackend::enterPixels() {
  select();
  if (pixelMode_) return;
  if (suspended_) takeTerminalBack();
  pixelMode_ = true;
  leaveok(stdscr, TRUE);  // no focus here: the cursor stays wherever the picture leaves it
  useMouse();
  havePixels_ = false;
  if (!lastPixels_) lastPixels_ = std::make_unique<PixelSurface>();
  redrawPixels();  // black, and curses' own modes back before the terminal is asked anything
  if (sixel_ < 0) {
    sixel_ = sixelWanted();
    if (sixel_ < 0) sixel_ = askSixel() ? 1 : 0;
  }
}

void TerminalBackend::leavePixels() {
  select();
  if (!pixelMode_) return;
  pixelMode_ = false;
  leaveok(stdscr, FALSE);
  havePixels_ = haveGrid_ = sixelShown_ = false;
  sixelOnScreen_.reset();
  heldSixel_.clear();
  useMouse();
  // Nothing of the picture stays behind on the console (a sixel image is not curses' to erase).
  clearok(curscr, TRUE);
  werase(stdscr);
  wnoutrefresh(stdscr);
  doupdate();
  fullRedraw_ = true;
  awaitRelease();
  suspended_ = true;
  if (!isendwin()) endwin();
  std::fflush(out_);
}

void TerminalBackend::presentPixels(const PixelSurface& surface) {
  select();
  if (!pixelMode_) return;
  if (!havePixels_ || !(surface == *lastPixels_)) {
    *lastPixels_ = surface;
    havePixels_ = true;
    sixelShown_ = false;
    heldSixel_.clear();
  }
  showPixels();
}

// Asks the terminal for its primary device attributes. Only a terminal on both sides can answer;
// input that arrives before the answer is the user's and goes back to curses.
bool TerminalBackend::askSixel() {
  const int in = fileno(in_), out = fileno(out_);
  if (!isatty(in) || !isatty(out)) return false;
  std::fputs("\x1b[c", out_);
  std::fflush(out_);
  std::string reply;
  const std::int64_t deadline = nowMs() + kDeviceAttributesTimeoutMs;
  for (;;) {
    const std::size_t start = reply.find("\x1b[?");
    if (start != std::string::npos && reply.find('c', start) != std::string::npos) break;
    const std::int64_t left = deadline - nowMs();
    if (left <= 0) break;
    pollfd p{in, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
    char c;
    const ssize_t n = ::read(in, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply += c;
  }
  const std::size_t start = reply.find("\x1b[?");
  const bool answered = start != std::string::npos && reply.find('c', start) != std::string::npos;
  const std::string typed = answered ? reply.substr(0, start) : reply;
  for (auto it = typed.rbegin(); it != typed.rend(); ++it) ungetch(static_cast<unsigned char>(*it));  // last in, first out
  return answered && repliesSixel(reply.substr(start));
}

// The whole pixel screen again: black, then the last picture at the terminal's present size.
void TerminalBackend::redrawPixels() {
  if (sixel_ == 1) clearok(curscr, TRUE);  // a sixel image is outside what curses knows of
  sixelOnScreen_.reset();                   // erased: the next image is a whole one
  heldSixel_.clear();
  werase(stdscr);
  if (tooSmall_) drawNotice();
  haveGrid_ = false;
  sixelShown_ = false;
  wnoutrefresh(stdscr);
  doupdate();
  if (!tooSmall_ && havePixels_) showPixels();
}

void TerminalBackend::showPixels() {
  if (suspended_ || tooSmall_ || !havePixels_) return;
  if (sixel_ == 1) {
    if (!sixelShown_) writeSixel();
    return;
  }
  CellGrid grid = halfBlocks(*lastPixels_, LINES, COLS);
  const bool diff = haveGrid_ && grid.rows == lastGrid_.rows && grid.cols == lastGrid_.cols;
  bool changed = false;
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c) {
      const Cell& cell = grid.at(r, c);
      if (diff && cell == lastGrid_.at(r, c)) continue;
      putCell(r, c, cell);
      changed = true;
    }
  lastGrid_ = std::move(grid);
  haveGrid_ = true;
  if (!changed) return;
  wnoutrefresh(stdscr);
  doupdate();
}

namespace {

// A rectangle of the pixel screen in whole terminal cells: cell column col, row row, cols x rows.
struct CellRect {
  int col, row, cols, rows;
};

// The cells of cellW x cellH pixels in which a and b differ, as few rectangles: the runs of
// changed cells along each row of cells (a gap of one unchanged cell joins two runs), and a run
// that has the same columns as one in the row above extends it.
std::vector<CellRect> changedCells(const PixelSurface& a, const PixelSurface& b, int cellW, int cellH) {
  const int cols = (kPixelWidth + cellW - 1) / cellW, rows = (kPixelHeight + cellH - 1) / cellH;
  std::vector<CellRect> done, open;
  const std::uint8_t* pa = a.data();
  const std::uint8_t* pb = b.data();
  std::vector<bool> changed(static_cast<std::size_t>(cols));
  for (int r = 0; r < rows; ++r) {
    std::fill(changed.begin(), changed.end(), false);
    for (int y = r * cellH; y < std::min(kPixelHeight, (r + 1) * cellH); ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * kPixelWidth;
      if (std::memcmp(pa + at, pb + at, kPixelWidth) == 0) continue;
      for (int x = 0; x < kPixelWidth; ++x)
        if (pa[at + x] != pb[at + x]) changed[static_cast<std::size_t>(x / cellW)] = true;
    }
    std::vector<CellRect> next;
    for (int c = 0; c < cols;) {
      if (!changed[static_cast<std::size_t>(c)]) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < cols && (changed[static_cast<std::size_t>(end)] ||
                            (end + 1 < cols && changed[static_cast<std::size_t>(end + 1)])))
        ++end;
      auto same = std::find_if(open.begin(), open.end(), [&](const CellRect& o) { return o.col == c && o.cols == end - c; });
      if (same != open.end()) {
        ++same->rows;
        next.push_back(*same);
        open.erase(same);
      } else {
        next.push_back({c, r, end - c, 1});
      }
      c = end;
    }
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  return done;
}

}  // namespace

void TerminalBackend::assumeCellPixels(int width, int height) {
  cellWidth_ = width;
  cellHeight_ = height;
}

bool TerminalBackend::sixelOwed() const {
  return pixelMode_ && sixel_ == 1 && havePixels_ && !sixelShown_ && !suspended_ && !tooSmall_;
}

// The image goes where the cursor is put: centred when the terminal tells its size in pixels,
// else at the top left. Where the cells' size is known, only the cells that changed since the
// picture on the screen are sent, as an image of their own over it. Whatever is sent stays within
// kSixelBytesPerSecond: a frame that would exceed it waits (and takes in what changes meanwhile),
// and a terminal of unknown cell size gets its whole pictures fewer times a second.
void TerminalBackend::writeSixel() {
  int cellW = cellWidth_, cellH = cellHeight_;
  winsize ws{};
  if ((cellW <= 0 || cellH <= 0) && ioctl(fileno(out_), TIOCGWINSZ, &ws) == 0 && ws.ws_xpixel > 0 &&
      ws.ws_ypixel > 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    cellW = std::max(1, ws.ws_xpixel / ws.ws_col);
    cellH = std::max(1, ws.ws_ypixel / ws.ws_row);
  }
  const bool placed = cellW > 0 && cellH > 0;
  int top = 0, left = 0;
  if (placed) {
    const int imageCols = (kPixelWidth + cellW - 1) / cellW, imageRows = (kPixelHeight + cellH - 1) / cellH;
    top = std::max(0, (LINES - imageRows) / 2);
    left = std::max(0, (COLS - imageCols) / 2);
  }
  auto at = [](int row, int col) { return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H"; };
  const std::array<int, 4> screen{cellW, cellH, LINES, COLS};
  std::string out;
  if (!heldSixel_.empty() && heldSixelFor_ == screen) {
    out = std::move(heldSixel_);
    heldSixel_.clear();
  } else if (placed && sixelOnScreen_) {
    for (const CellRect& r : changedCells(*lastPixels_, *sixelOnScreen_, cellW, cellH)) {
      const int x = r.col * cellW, y = r.row * cellH;
      out += at(top + r.row, left + r.col) + sixelImage(*lastPixels_, x, y, std::min(kPixelWidth - x, r.cols * cellW),
                                                        std::min(kPixelHeight - y, r.rows * cellH));
    }
    if (out.empty()) {
      sixelShown_ = true;
      return;
    }
  } else {
    out = at(top, left) + sixelImage(*lastPixels_);
  }
  // A budget that fills at kSixelBytesPerSecond up to kSixelBurstBytes; a frame goes out once the
  // budget holds it (a frame larger than the burst once the budget is full), and what it costs
  // beyond the budget is owed. The first picture goes out at once: the screen must not stay black.
  const std::int64_t now = nowMs();
  const double size = static_cast<double>(out.size());
  sixelBudget_ = std::min(static_cast<double>(kSixelBurstBytes),
                          sixelBudget_ + static_cast<double>(now - sixelBudgetAt_) * kSixelBytesPerSecond / 1000.0);
  sixelBudgetAt_ = now;
  if (sixelOnScreen_ && sixelBudget_ < std::min(size, static_cast<double>(kSixelBurstBytes))) {
    heldSixel_ = std::move(out);
    heldSixelFor_ = screen;
    return;
  }
  sixelBudget_ -= size;
  std::fwrite(out.data(), 1, out.size(), out_);
  std::fflush(out_);
  if (!sixelOnScreen_) sixelOnScreen_ = std::make_unique<PixelSurface>();
  *sixelOnScreen_ = *lastPixels_;
  sixelShown_ = true;
}

}  // namespace tk
