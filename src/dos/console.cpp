#include "dos/console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <istream>
#include <ostream>

#include "cp437/cp437.h"

namespace dos {

namespace {

constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";
// How long the bytes after the first of one key may take to come: a terminal sends them together.
constexpr int kKeyGapMs = 30;

// One byte from standard input, or -1 at its end.
int readByte() {
  unsigned char c = 0;
  ssize_t n;
  do n = ::read(STDIN_FILENO, &c, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? c : -1;
}

bool anyByte(unsigned char) { return true; }
bool continuationByte(unsigned char b) { return (b & 0xC0) == 0x80; }

// The keys of a stream: following bytes are those already there, and are left unread when they
// do not fit.
class StreamKeyBytes : public detail::KeyBytes {
 public:
  explicit StreamKeyBytes(std::istream& in) : in_(in) {}
  int first() override { return in_.get(); }
  int following(bool (*fits)(unsigned char)) override {
    const int c = in_.peek();
    if (c == std::char_traits<char>::eof() || !fits(static_cast<unsigned char>(c))) return -1;
    return in_.get();
  }

 private:
  std::istream& in_;
};

// The keys of the terminal on standard input, in raw mode: following bytes are those that come
// within a moment of the first.
class TerminalKeyBytes : public detail::KeyBytes {
 public:
  int first() override { return readByte(); }
  int following(bool (*)(unsigned char)) override {
    return detail::waitForInput(STDIN_FILENO, kKeyGapMs) == 1 ? readByte() : -1;
  }
};

std::string utf8Line(const std::string& line, bool utf8) { return utf8 ? cp437::fromUtf8(line, '?') : line; }

}  // namespace

namespace detail {

int readWholeKey(KeyBytes& bytes) {
  const int c = bytes.first();
  if (c < 0) return -1;
  if (c == 0x1b) {
    const int next = bytes.following(anyByte);
    if (next < 0) return 0x1b;  // the Escape key itself
    if (next == '[') {
      // A control sequence: parameter and intermediate bytes up to a final byte 0x40..0x7E.
      for (int n = 0; n < 32; ++n) {
        const int b = bytes.following(anyByte);
        if (b < 0 || (b >= 0x40 && b <= 0x7e)) break;
      }
    } else if (next == 'O') {
      bytes.following(anyByte);  // ESC O P is F1, ESC O A an arrow in application mode
    }
    return 0;  // Alt+key, or a key without a character
  }
  const int byte = cp437::fromUnicode(
      cp437::readUtf8(static_cast<std::uint8_t>(c), [&bytes] { return bytes.following(continuationByte); }));
  return byte < 0 ? '?' : byte;
}

int waitForInput(int fd, int milliseconds) {
  pollfd p{fd, POLLIN, 0};
  int n;
  do n = ::poll(&p, 1, milliseconds);
  while (n < 0 && errno == EINTR);
  return n;
}

}  // namespace detail

void StreamConsole::write(std::string_view bytes) {
  if (terminal_) {
    const std::string shown = cp437::toConsoleUtf8(std::string(bytes));
    out_.write(shown.data(), static_cast<std::streamsize>(shown.size()));
  } else {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

int StreamConsole::readKey() {
  if (!terminal_) return in_.get();
  StreamKeyBytes bytes(in_);
  return detail::readWholeKey(bytes);
}

int StreamConsole::readKeyWithin(int) {
  if (in_.peek() == std::char_traits<char>::eof()) {
    in_.clear();
    return kNoKey;
  }
  return readKey();
}

std::optional<std::string> StreamConsole::readLine() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  line = utf8Line(line, terminal_);
  write(line + "\n");
  return line;
}

void StreamConsole::clear() {
  if (!terminal_) return;
  out_.write(kClearScreen.data(), static_cast<std::streamsize>(kClearScreen.size()));
  flush();
}

void StreamConsole::flush() { out_.flush(); }

StandardConsole::StandardConsole(bool terminal) : terminal_(terminal), keyboard_(::isatty(STDIN_FILENO) == 1) {}

StandardConsole::~StandardConsole() = default;

void StandardConsole::write(std::string_view bytes) {
  if (terminal_) {
    const std::string shown = cp437::toConsoleUtf8(std::string(bytes));
    std::fwrite(shown.data(), 1, shown.size(), stdout);
  } else {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  }
}

int StandardConsole::readKey() { return readKeyWithin(-1); }

int StandardConsole::readKeyWithin(int milliseconds) {
  // A key pressed meanwhile counts only in raw mode; a line waiting for its Enter is no key.
  auto waited = [&] { return detail::waitForInput(STDIN_FILENO, milliseconds) != 0; };
  termios saved{};
  if (!keyboard_ || ::tcgetattr(STDIN_FILENO, &saved) != 0) {
    if (milliseconds >= 0 && !waited()) return kNoKey;
    return readByte();
  }
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  int key = kNoKey;
  if (milliseconds < 0 || waited()) {
    TerminalKeyBytes bytes;
    key = detail::readWholeKey(bytes);
  }
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

std::optional<std::string> StandardConsole::readLine() {
  flush();
  std::string line;
  int c = readByte();
  if (c < 0) return std::nullopt;
  for (; c >= 0 && c != '\n'; c = readByte()) line += static_cast<char>(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (keyboard_) return utf8Line(line, true);  // the terminal showed it as it was typed
  write(line + "\n");
  return line;
}

void StandardConsole::clear() {
  if (!terminal_) return;
  std::fwrite(kClearScreen.data(), 1, kClearScreen.size(), stdout);
  flush();
}

// Standard output through stdio, not iostream: the launcher stays in memory while programs run,
// and iostream's start-up and locale would be paid at every start.
void StandardConsole::flush() { std::fflush(stdout); }

int StandardConsole::rows() {
  winsize size{};
  if (!terminal_ || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return Console::rows();
  // A taller terminal still pages as a DOS screen does.
  return std::min<int>(size.ws_row, Console::rows());
}

void StandardConsole::releaseTerminal() {
  flush();
  modes_.reset();
  termios modes{};
  if (keyboard_ && ::tcgetattr(STDIN_FILENO, &modes) == 0) modes_ = std::make_unique<termios>(modes);
}

void StandardConsole::reclaimTerminal() {
  if (modes_) ::tcsetattr(STDIN_FILENO, TCSANOW, modes_.get());
  modes_.reset();
}

}  // namespace dos
