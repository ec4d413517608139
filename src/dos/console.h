#pragma once
// Where the command interpreter writes its output and reads its keys and lines. The launcher
// hands it the process's standard streams; the menu's command shell hands it one that draws
// through the forms toolkit, so nothing here may know of the screen.
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace dos {

class Console {
 public:
  virtual ~Console() = default;
  // Bytes as the interpreter produces them: code page 437 text with "\n" line ends.
  virtual void write(std::string_view bytes) = 0;
  // One key as a byte 0..255; -1 when the input has ended.
  virtual int readKey() = 0;
  // One line without its end; nothing when the input has ended.
  virtual std::optional<std::string> readLine() = 0;
  // Clears the screen (cls); a console that is no screen leaves its output as it is.
  virtual void clear() = 0;
  // Sends on what write() buffered: before a pause waits and before a program takes the terminal.
  virtual void flush() {}
  // True once when the user has asked to stop what runs (Ctrl+C); asking takes the request. The
  // interpreter asks before each line of a batch file and then ends the batch files of the line.
  virtual bool interrupted() { return false; }
};

// A console over two streams: for tests, and wherever the output is a file or a pipe. With
// `screen` set, clear() writes the ANSI codes that clear a terminal.
class StreamConsole : public Console {
 public:
  StreamConsole(std::ostream& out, std::istream& in, bool screen = false) : out_(out), in_(in), screen_(screen) {}
  void write(std::string_view bytes) override;
  int readKey() override;
  std::optional<std::string> readLine() override;
  void clear() override;
  void flush() override;

 private:
  std::ostream& out_;
  std::istream& in_;
  bool screen_;
};

// This process's standard output and input. Keys and lines are read straight from the descriptor,
// one byte at a time, so that input meant for the programs run after a pause stays unread. With
// `terminal` set (standard output is a terminal), clear() clears it and, when standard input is a
// terminal too, readKey() takes one key in raw mode without waiting for Enter.
class StandardConsole : public Console {
 public:
  explicit StandardConsole(bool terminal) : terminal_(terminal) {}
  void write(std::string_view bytes) override;
  int readKey() override;
  std::optional<std::string> readLine() override;
  void clear() override;
  void flush() override;

 private:
  bool terminal_;
};

}  // namespace dos
