#include "toolkit/testing/headless.h"

#include <algorithm>
#include <ctime>

namespace tk {

namespace {
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Days since 1970-01-01 of a civil date (proleptic Gregorian), so the virtual clock needs no time zone.
std::int64_t daysFromCivil(int y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}
}  // namespace

HeadlessBackend::HeadlessBackend() { setLocalTime(1995, 3, 8, 12, 0, 0); }

HeadlessBackend& HeadlessBackend::key(int code) {
  Step s;
  s.event.type = InputEvent::Type::Key;
  s.event.key = code;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessBackend& HeadlessBackend::alt(char letter) {
  Step s;
  s.event.type = InputEvent::Type::Key;
  s.event.key = static_cast<unsigned char>(letter);
  s.event.alt = true;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessBackend& HeadlessBackend::type(const std::string& text) {
  for (char ch : text) key(static_cast<unsigned char>(ch));
  return *this;
}

HeadlessBackend& HeadlessBackend::mouse(InputEvent::Type type, int row, int col) {
  Step s;
  s.event.type = type;
  s.event.row = row;
  s.event.col = col;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessBackend& HeadlessBackend::click(int row, int col) { return mouse(InputEvent::Type::Click, row, col); }

HeadlessBackend& HeadlessBackend::doubleClick(int row, int col) {
  click(row, col);
  return mouse(InputEvent::Type::DoubleClick, row, col);
}

HeadlessBackend& HeadlessBackend::wheel(int row, int col, bool up) {
  return mouse(up ? InputEvent::Type::WheelUp : InputEvent::Type::WheelDown, row, col);
}

HeadlessBackend& HeadlessBackend::resize() {
  Step s;
  s.event.type = InputEvent::Type::Resize;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessBackend& HeadlessBackend::wait(double seconds) {
  Step s;
  s.waitMs = static_cast<std::int64_t>(seconds * 1000.0 + 0.5);
  if (s.waitMs <= 0) return *this;
  script_.push_back(std::move(s));
  return *this;
}

HeadlessBackend& HeadlessBackend::checkpoint(std::function<void()> fn) {
  Step s;
  s.checkpoint = std::move(fn);
  script_.push_back(std::move(s));
  return *this;
}

HeadlessBackend& HeadlessBackend::consoleLine(const std::string& line) { return type(line).key(KeyEnter); }

bool HeadlessBackend::scriptDone() const { return script_.empty(); }

void HeadlessBackend::setLocalTime(int year, int month, int day, int hour, int minute, int second) {
  // The wall clock reads this date and time now; it runs on with the virtual clock.
  std::int64_t days = daysFromCivil(year, month, day);
  startOfDayMs_ = (static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second) * 1000 - now_;
  startDate_ = std::tm{};
  startDate_.tm_year = year - 1900;
  startDate_.tm_mon = month - 1;
  startDate_.tm_mday = day;
  // tm_yday keeps the day number of the start date so localTime() can count days on.
  startDate_.tm_yday = static_cast<int>(days);
}

std::tm HeadlessBackend::localTime() {
  std::int64_t ms = startOfDayMs_ + now_;
  std::int64_t dayOffset = ms >= 0 ? ms / kDayMs : -((-ms + kDayMs - 1) / kDayMs);
  std::int64_t inDay = ms - dayOffset * kDayMs;
  std::int64_t days = startDate_.tm_yday + dayOffset;
  // Civil date from a day number.
  std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
  std::tm t{};
  t.tm_year = static_cast<int>(y - 1900);
  t.tm_mon = static_cast<int>(m - 1);
  t.tm_mday = static_cast<int>(d);
  t.tm_hour = static_cast<int>(inDay / 3600000);
  t.tm_min = static_cast<int>(inDay / 60000 % 60);
  t.tm_sec = static_cast<int>(inDay / 1000 % 60);
  t.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
  t.tm_yday = static_cast<int>(days - daysFromCivil(static_cast<int>(y), 1, 1));
  t.tm_isdst = 0;
  return t;
}

std::int64_t HeadlessBackend::msSinceMidnight() {
  std::int64_t ms = (startOfDayMs_ + now_) % kDayMs;
  return ms < 0 ? ms + kDayMs : ms;
}

void HeadlessBackend::present(const ScreenBuffer& screen) {
  screen_ = screen;
  ++frames_;
}

bool HeadlessBackend::runCheckpoint() {
  if (script_.empty() || !script_.front().checkpoint) return false;
  auto fn = std::move(script_.front().checkpoint);
  script_.pop_front();
  fn();
  return true;
}

InputEvent HeadlessBackend::waitEvent(std::int64_t timeoutMs) {
  if (script_.empty()) {
    throw ScriptExhausted("headless script ran dry while the program waits for input (form \"" + waitingForm_ +
                          "\" is on top)");
  }
  if (runCheckpoint()) return {};
  Step& s = script_.front();
  if (s.waitMs > 0) {
    if (timeoutMs < 0 || timeoutMs >= s.waitMs) {
      now_ += s.waitMs;
      script_.pop_front();
    } else {
      now_ += timeoutMs;
      s.waitMs -= timeoutMs;
    }
    return {};
  }
  InputEvent e = s.event;
  script_.pop_front();
  return e;
}

InputEvent HeadlessBackend::pollEvent() {
  while (!script_.empty()) {
    if (runCheckpoint()) continue;
    Step& s = script_.front();
    if (s.waitMs > 0) return {};  // the input comes later; only sleepMs lets virtual time pass
    InputEvent e = s.event;
    script_.pop_front();
    return e;
  }
  throw ScriptExhausted("headless script ran dry while the program polls for input (form \"" + waitingForm_ +
                        "\" is on top)");
}

void HeadlessBackend::sleepMs(std::int64_t ms) {
  if (ms <= 0) return;
  now_ += ms;
  // Scripted waits elapse with the sleep, so queued input keeps its place in virtual time.
  std::int64_t left = ms;
  while (left > 0 && !script_.empty() && script_.front().waitMs > 0) {
    Step& s = script_.front();
    if (s.waitMs > left) {
      s.waitMs -= left;
      left = 0;
    } else {
      left -= s.waitMs;
      script_.pop_front();
    }
  }
}

void HeadlessBackend::suspend() { suspended_ = true; }

void HeadlessBackend::enterPixels() {
  suspended_ = false;
  inPixels_ = true;
  pixels_.clear();
}

void HeadlessBackend::leavePixels() {
  inPixels_ = false;
  suspended_ = true;
}

void HeadlessBackend::presentPixels(const PixelSurface& surface) {
  pixels_ = surface;
  ++pixelFrames_;
}

void HeadlessBackend::resume() { suspended_ = false; }

namespace {
std::string trimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
}  // namespace

// The console behaves as a DOS screen (and a terminal) does: a character written into the last
// column leaves the cursor there until the next one wraps; a line feed at the bottom scrolls.
void HeadlessBackend::consoleNewLine() {
  conCol_ = 0;
  conWrapPending_ = false;
  if (conRow_ < kRows - 1) {
    ++conRow_;
    return;
  }
  conScrolled_.push_back(trimRight(conScreen_.rowText(0)));
  for (int r = 0; r < kRows - 1; ++r)
    for (int c = 0; c < kCols; ++c) conScreen_.at(r, c) = conScreen_.at(r + 1, c);
  conScreen_.fill(kRows - 1, 0, 1, kCols, ' ', 7, 0);
}

void HeadlessBackend::consoleWrite(const std::string& cp437) {
  for (char ch : cp437) {
    switch (ch) {
      case '\r':
        conCol_ = 0;
        conWrapPending_ = false;
        break;
      case '\n':
        consoleNewLine();
        break;
      case '\t':
        conWrapPending_ = false;
        conCol_ = std::min(kCols - 1, (conCol_ / 8 + 1) * 8);
        break;
      case '\b':
        conWrapPending_ = false;
        conCol_ = std::max(0, conCol_ - 1);
        break;
      case '\a':
        ++beeps_;
        break;
      default:
        if (conWrapPending_) consoleNewLine();
        conScreen_.at(conRow_, conCol_) = Cell{static_cast<std::uint8_t>(ch), 7, 0};
        if (conCol_ == kCols - 1) conWrapPending_ = true;
        else ++conCol_;
    }
  }
}

void HeadlessBackend::consoleReadKeys(const std::function<bool(int key)>& take) {
  for (;;) {
    if (script_.empty()) throw ScriptExhausted("headless script ran dry while the console reads keys");
    if (runCheckpoint()) continue;
    Step s = std::move(script_.front());
    script_.pop_front();
    if (s.waitMs > 0) {
      now_ += s.waitMs;
      continue;
    }
    if (s.event.type != InputEvent::Type::Key) continue;  // the mouse does nothing here
    if (!take(s.event.key)) return;
  }
}

int HeadlessBackend::consoleReadKeyWithin(int timeoutMs) {
  const auto deadline = now_ + timeoutMs;
  for (;;) {
    if (script_.empty()) throw ScriptExhausted("headless script ran dry while the console waits for a key");
    if (runCheckpoint()) continue;
    Step& s = script_.front();
    if (s.waitMs > 0) {
      // A wait longer than what is left is cut: the rest of it comes after the time ran out.
      const auto step = std::min<decltype(now_)>(s.waitMs, deadline - now_);
      now_ += step;
      s.waitMs -= step;
      if (s.waitMs <= 0) script_.pop_front();
      if (now_ >= deadline) return -1;
      continue;
    }
    Step taken = std::move(s);
    script_.pop_front();
    if (taken.event.type == InputEvent::Type::Key) return taken.event.key;
  }
}

void HeadlessBackend::consoleClear() {
  conScreen_ = ScreenBuffer{};
  conRow_ = conCol_ = 0;
  conWrapPending_ = false;
}

void HeadlessBackend::consoleMoveCursor(int rows, int column) {
  conRow_ = std::clamp(conRow_ + rows, 0, kRows - 1);
  conCol_ = std::clamp(column, 0, kCols - 1);
  conWrapPending_ = false;
}

void HeadlessBackend::consoleMoveTo(int row, int column) {
  conRow_ = std::clamp(row, 0, kRows - 1);
  conCol_ = std::clamp(column, 0, kCols - 1);
  conWrapPending_ = false;
}

std::vector<std::string> HeadlessBackend::consoleOutput() const {
  std::vector<std::string> lines = conScrolled_;
  int last = conRow_;
  for (int r = kRows - 1; r > last; --r)
    if (!consoleRow(r).empty()) {
      last = r;
      break;
    }
  for (int r = 0; r <= last; ++r) lines.push_back(consoleRow(r));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string HeadlessBackend::consoleRow(int row) const { return trimRight(conScreen_.rowText(row)); }

bool HeadlessBackend::consoleFind(const std::string& text) const {
  for (int r = 0; r < kRows; ++r)
    if (conScreen_.rowText(r).find(text) != std::string::npos) return true;
  return false;
}

std::string HeadlessBackend::rowText(int row) const { return screen_.rowText(row); }

std::string HeadlessBackend::text(int row, int col, int width) const {
  std::string s;
  for (int c = col; c < col + width && c < kCols; ++c) s += static_cast<char>(screen_.at(row, c).ch);
  return s;
}

Cell HeadlessBackend::cell(int row, int col) const { return screen_.at(row, col); }

bool HeadlessBackend::find(const std::string& text, int* row, int* col) const {
  for (int r = 0; r < kRows; ++r) {
    auto pos = screen_.rowText(r).find(text);
    if (pos != std::string::npos) {
      if (row) *row = r;
      if (col) *col = static_cast<int>(pos);
      return true;
    }
  }
  return false;
}

}  // namespace tk
