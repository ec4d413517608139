#include "toolkit/terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>
#include <vector>

#include "toolkit/terminal/cp437.h"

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

}  // namespace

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
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  // Home and End as tmux, screen, rxvt and the Linux console send them, whatever the terminfo
  // entry says: unknown, their bytes would arrive as Alt+[ and two typed characters.
  for (const char* home : {"\x1B[1~", "\x1B[7~", "\x1B[H"}) define_key(home, KEY_HOME);
  for (const char* end : {"\x1B[4~", "\x1B[8~", "\x1B[F"}) define_key(end, KEY_END);
  leaveok(stdscr, TRUE);
  curs_set(0);
  if (has_colors() && start_color() == OK) {
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    colours_ = COLORS >= 16 ? 16 : 8;
  }
  mouseinterval(0);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
  layout();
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
  tooSmall_ = LINES < kRows || COLS < kCols;
  rowOff_ = tooSmall_ ? 0 : (LINES - kRows) / 2;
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
  if (fore == 7 && back == 0) return;  // the default pair is white on black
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

void TerminalBackend::drawCell(int row, int col, const Cell& cell) {
  unsigned attrs;
  short pair;
  colourOf(cell.fore & 15, cell.back & 15, attrs, pair);
  wchar_t text[2] = {static_cast<wchar_t>(cp437::glyph(cell.ch)), 0};
  cchar_t cc;
  setcchar(&cc, text, attrs, pair, nullptr);
  // The bottom right cell of the terminal reports an error (the cursor cannot advance) but is drawn.
  mvwadd_wch(stdscr, row + rowOff_, col + colOff_, &cc);
}

std::vector<std::string> smallTerminalNotice(int cols, int lines) {
  // The sizes are single words, so no line ends inside one; a notice that needs more than one line
  // starts the second half, the terminal's own size, on a line of its own.
  const std::vector<std::string> wanted = {"PLIXA", "needs", "a", "terminal", "of", "at", "least", "80 x 25;"};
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
  for (std::size_t i = 0; i < lines.size() && top + static_cast<int>(i) < LINES; ++i) {
    int width = static_cast<int>(lines[i].size());
    int left = COLS > width ? (COLS - width) / 2 : 0;
    mvwaddnstr(stdscr, top + static_cast<int>(i), left, lines[i].c_str(), COLS - left);
  }
}

void TerminalBackend::redraw() {
  layout();
  if (tooSmall_) {
    drawNotice();
  } else {
    werase(stdscr);
    if (haveLast_)
      for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) drawCell(r, c, last_.at(r, c));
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
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = screen.at(r, c);
      if (cell == last_.at(r, c)) continue;
      drawCell(r, c, cell);
      last_.at(r, c) = cell;
      changed = true;
    }
  if (!changed) return;
  wnoutrefresh(stdscr);
  doupdate();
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
    if (tooSmall_) continue;
    int row = it->y - rowOff_, col = it->x - colOff_;
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) continue;
    InputEvent event;
    if (it->bstate & BUTTON1_PRESSED)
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
    event = InputEvent{};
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
  // While the notice is up there is nothing to type into.
  if (tooSmall_ && event.type != InputEvent::Type::Resize) event = InputEvent{};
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
    InputEvent event;
    if (!readInput(wait, event)) return {};
    if (event.type != InputEvent::Type::None) return event;
    if (deadline >= 0 && nowMs() >= deadline) return {};
  }
}

InputEvent TerminalBackend::pollEvent() {
  select();
  if (suspended_) return {};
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
  suspended_ = false;
  fullRedraw_ = true;
  clicks_.reset();
  // Whatever ran meanwhile may have scribbled anywhere: repaint everything.
  clearok(curscr, TRUE);
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED, nullptr);
  redraw();
}

void TerminalBackend::consoleWrite(const std::string& cp437) {
  select();
  if (!suspended_) fullRedraw_ = true;  // written over the forms: repaint them next time
  std::string text = cp437::toConsoleUtf8(cp437);
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

std::string TerminalBackend::consoleReadLine(const std::string& prompt) {
  consoleWrite(prompt);
  // Read straight from the descriptor: curses reads it too, and stdio would keep typed-ahead bytes.
  const int fd = fileno(in_);
  std::string line;
  for (;;) {
    char c;
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (line.empty()) throw std::runtime_error("End of input on the console");
      break;
    }
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return cp437::fromUtf8(line);
}

}  // namespace tk
