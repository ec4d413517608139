#pragma once
// Where the command interpreter writes its output and reads its keys and lines. The launcher
// hands it the process's standard streams; the menu's command shell hands it one that draws
// through the forms toolkit, so nothing here may know of the screen.
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

struct termios;

namespace dos {

class Console {
 public:
  virtual ~Console() = default;
  // Bytes as the interpreter produces them: code page 437 text with "\n" line ends. A console on
  // a terminal shows every byte as its code page 437 glyph and lets only CR, LF, TAB, backspace
  // and BEL act as controls, so no byte from a file or a file name can drive the terminal.
  virtual void write(std::string_view bytes) = 0;
  // One whole key, all of its bytes taken (an arrow or function key is several): its code page 437
  // byte, 0 for a key that has none (arrows, function keys, Alt+letter), -1 when the input has ended.
  virtual int readKey() = 0;
  // A key as readKey() gives it, or kNoKey when none comes within `milliseconds` (CHOICE /T). A
  // console that cannot time its wait waits for the key.
  static constexpr int kNoKey = -2;
  virtual int readKeyWithin(int milliseconds) {
    (void)milliseconds;
    return readKey();
  }
  // One line without its end, as code page 437; the console shows what is typed. Nothing when the
  // input has ended.
  virtual std::optional<std::string> readLine() = 0;
  // Clears the screen (cls) by the console's own means; a console that is no screen leaves its
  // output as it is.
  virtual void clear() = 0;
  // Sends on what write() buffered: before a pause waits and before a program takes the terminal.
  virtual void flush() {}
  // True once when the user has asked to stop what runs (Ctrl+C); asking takes the request. The
  // interpreter asks before each line of a batch file and then ends the batch files of the line.
  virtual bool interrupted() { return false; }
  // A program the interpreter ran was ended by Ctrl+C (SIGINT), after its terminal was reclaimed.
  // A console whose Ctrl+C stops the line takes it as a stop request of its own; one that lets
  // the batch files go on (the launcher's, so the menu comes back) leaves it.
  virtual void programInterrupted() {}
  // A child program is about to take the real terminal (its keyboard and screen), and has given it
  // back. The interpreter calls the two around every program it runs; a console that draws through
  // a full-screen toolkit steps aside in the first and redraws itself in the second.
  virtual void releaseTerminal() { flush(); }
  virtual void reclaimTerminal() {}
  // The rows of the screen the output is shown on, so that DIR /P's page and the line typed before
  // it fit: a DOS screen's 25 unless the console knows better (a terminal of 24 rows).
  virtual int rows() { return 25; }
};

// A console over two streams: for tests, and wherever the output is a file or a pipe. With
// `terminal` set it behaves as a console on a UTF-8 terminal does: output shows as code page 437
// glyphs, clear() writes the ANSI codes that clear a terminal, keys and lines are read as UTF-8.
class StreamConsole : public Console {
 public:
  StreamConsole(std::ostream& out, std::istream& in, bool terminal = false) : out_(out), in_(in), terminal_(terminal) {}
  void write(std::string_view bytes) override;
  int readKey() override;
  // No time passes on a stream: the wait ends at once when no more input is there.
  int readKeyWithin(int milliseconds) override;
  std::optional<std::string> readLine() override;  // the line read is written out, as it would show
  void clear() override;
  void flush() override;

 private:
  std::ostream& out_;
  std::istream& in_;
  bool terminal_;
};

// This process's standard output and input. Keys and lines are read straight from the descriptor,
// one byte at a time, so that input meant for the programs run after a pause stays unread. With
// `terminal` set (standard output is a terminal), output shows as code page 437 glyphs and clear()
// clears the screen. When standard input is a terminal, readKey() takes one whole key in raw mode
// without waiting for Enter, and typed UTF-8 comes back as code page 437; input from a file or a
// pipe is taken byte by byte, and a line read from it is shown as DOS shows redirected input.
class StandardConsole : public Console {
 public:
  explicit StandardConsole(bool terminal);
  ~StandardConsole() override;
  void write(std::string_view bytes) override;
  int readKey() override;
  int readKeyWithin(int milliseconds) override;
  std::optional<std::string> readLine() override;
  void clear() override;
  void flush() override;
  int rows() override;  // a terminal's rows, up to a DOS screen's 25
  // Keeps the terminal's modes while a program runs and puts them back after it, so a program
  // killed in raw mode does not leave the terminal unusable for what follows.
  void releaseTerminal() override;
  void reclaimTerminal() override;

 private:
  bool terminal_;
  bool keyboard_;                  // standard input is a terminal
  std::unique_ptr<termios> modes_;  // the terminal's modes while a program runs
};

namespace detail {

// Where the bytes of one key come from: the first waits for a key, the following ones come only
// when they follow at once (as the bytes of one key do) and fit; -1 otherwise.
class KeyBytes {
 public:
  virtual ~KeyBytes() = default;
  virtual int first() = 0;
  virtual int following(bool (*fits)(unsigned char)) = 0;
};

// One whole key as Console::readKey() gives it: an escape sequence (ESC [ ... final byte, ESC O x)
// or Alt+key (ESC x) is one key with no character, a lone ESC is 27, a UTF-8 character is its code
// page 437 byte ('?' when it has none).
int readWholeKey(KeyBytes& bytes);

// Waits up to `milliseconds` (-1: without a limit) for fd to have input: poll's result, 0 when
// the time ran out (an interrupted wait goes on).
int waitForInput(int fd, int milliseconds);

}  // namespace detail

}  // namespace dos
