#pragma once
// The command interpreter on the toolkit's plain console: what the menu's command shell runs its
// lines through (Toolkit::runCommand). One interpreter serves the whole run of the menu program,
// over the program's own Machine, so cd and drive changes stay in effect from line to line and
// after the shell, as they would on a DOS machine.
#include <optional>
#include <string>
#include <string_view>

#include "dos/console.h"
#include "dos/interpreter.h"
#include "toolkit/toolkit.h"

namespace app {

// A dos::Console drawing through the toolkit. A Ctrl+C while a line runs stops that line: what
// it still writes is dropped after one "^C", and the batch files it started end. So does a
// program ended by Ctrl+C: the batch files around it end too.
class ToolkitConsole : public dos::Console {
 public:
  explicit ToolkitConsole(tk::Toolkit& ui) : ui_(ui) {}
  void write(std::string_view bytes) override;
  int readKey() override;  // an extended key (F1, arrows) reads as 0; Ctrl+C as 3, and it stops the line
  int readKeyWithin(int milliseconds) override;
  std::optional<std::string> readLine() override;
  void clear() override;
  bool interrupted() override;
  void reclaimTerminal() override;
  void programInterrupted() override;
  int rows() override { return ui_.rowsShown(); }

  // Around each line: the console starts it without a stop request, and after it says "^C" if
  // a stop came that nobody has shown yet.
  void beginLine();
  void endLine();
  // The last text written left the cursor in the middle of a line (TYPE of a file without a last
  // line end, a program's last line without its end, the "^Z" the terminal echoed): the shell's
  // next line starts on a line of its own, as DOS's prompt does.
  bool midLine() const { return midLine_; }

 private:
  void announce();

  tk::Toolkit& ui_;
  bool announced_ = false;
  bool echoed_ = false;  // the terminal has shown the "^C" itself
  bool midLine_ = false;
};

class CommandRunner {
 public:
  CommandRunner(tk::Toolkit& ui, dos::Machine& machine);
  // Runs one line as typed at a prompt. While it runs, SIGINT (Ctrl+C on the terminal) asks the
  // line to stop instead of ending the program; a child program gets the signal itself, and the
  // interpreter waits for it with the signal ignored. Returns ERRORLEVEL.
  int run(const std::string& line);
  dos::Interpreter& interpreter() { return interpreter_; }

 private:
  ToolkitConsole console_;
  dos::Interpreter interpreter_;
};

}  // namespace app
