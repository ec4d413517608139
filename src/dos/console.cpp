#include "dos/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>

namespace dos {

namespace {

constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";

// One byte from standard input, or -1 at its end.
int readByte() {
  unsigned char c = 0;
  ssize_t n;
  do n = ::read(STDIN_FILENO, &c, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? c : -1;
}

}  // namespace

void StreamConsole::write(std::string_view bytes) { out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); }

int StreamConsole::readKey() { return in_.get(); }

std::optional<std::string> StreamConsole::readLine() {
  std::string line;
  if (!std::getline(in_, line)) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void StreamConsole::clear() {
  if (!screen_) return;
  write(kClearScreen);
  flush();
}

void StreamConsole::flush() { out_.flush(); }

void StandardConsole::write(std::string_view bytes) {
  std::cout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

int StandardConsole::readKey() {
  termios saved{};
  if (!terminal_ || !::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved) != 0) return readByte();
  termios raw = saved;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  const int key = readByte();
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  return key;
}

std::optional<std::string> StandardConsole::readLine() {
  std::string line;
  int c = readByte();
  if (c < 0) return std::nullopt;
  for (; c >= 0 && c != '\n'; c = readByte()) line += static_cast<char>(c);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void StandardConsole::clear() {
  if (!terminal_) return;
  write(kClearScreen);
  flush();
}

void StandardConsole::flush() { std::cout.flush(); }

}  // namespace dos
