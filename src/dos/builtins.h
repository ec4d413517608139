#pragma once
// The interpreter's built-in commands, one table row each (builtins.cpp), and what a command is
// handed when it runs. Internal to the DOS layer: others run commands through Interpreter.
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/console.h"
#include "dos/dos.h"

namespace dos {

class Interpreter;

// One run of a built-in command: the rest of its line, and the parts of the interpreter that a
// command may use.
class Call {
 public:
  Call(Interpreter& shell, std::string tail, bool inBatch) : shell_(shell), tail_(std::move(tail)), inBatch_(inBatch) {}

  // The line after the command word, as typed: "\" for "cd\", " /w" for "dir /w", "." for "echo.".
  const std::string& tail() const { return tail_; }
  // The line came from a batch file that is still running.
  bool inBatch() const;

  Machine& machine();
  Console& console();
  void write(std::string_view bytes);
  // The message on a line of its own, and ERRORLEVEL 1.
  void fail(const std::string& message);

  int errorLevel() const;
  void setErrorLevel(int level);
  bool echo() const;
  void setEcho(bool on);
  std::string variable(const std::string& name) const;
  void setVariable(const std::string& name, const std::string& value);  // an empty value removes it
  const std::vector<std::pair<std::string, std::string>>& variables() const;

  // Runs a command line in this command's place (the rest of "call ...", "if ... COMMAND"). A
  // batch file it names returns to the running one when `asCall` is set, else takes its place.
  void run(const std::string& line, bool asCall);
  // Batch files (when inBatch()): continue the running one after the line ":label" (any case);
  // false when it has none.
  bool jumpTo(const std::string& label);
  void endBatch();         // stops the running batch file
  void shiftParameters();  // %1 becomes %0, ...
  // A permanent interpreter (the launcher's) ignores exit.
  bool permanent() const;
  // exit: ends every batch file and tells the caller of runLine that exit was asked for.
  void exitAll();

 private:
  Interpreter& shell_;
  std::string tail_;
  bool inBatch_;
};

using BuiltinHandler = void (*)(Call& call);

// A row of the built-in table: the command's names in upper case (a second one is an alias, as
// CHDIR is of CD) and the function that runs it.
struct Builtin {
  std::array<std::string_view, 2> names;
  BuiltinHandler run;
};

// The built-in command an upper-case command word names, or nullptr when it names a program.
const Builtin* findBuiltin(std::string_view word);

namespace detail {
bool isBlank(char c);  // space or tab
// The first word of a text and what follows it; a word may be in double quotes.
std::pair<std::string, std::string> firstWord(const std::string& text);
}  // namespace detail

}  // namespace dos
