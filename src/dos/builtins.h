#pragma once
// The interpreter's built-in commands, one table row each (builtins.cpp; the file commands in
// filecommands.cpp), and what a command is handed when it runs. Internal to the DOS layer: others
// run commands through Interpreter.
#include <array>
#include <optional>
#include <span>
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
  Call(Interpreter& shell, std::string_view tail, bool inBatch) : shell_(shell), tail_(tail), inBatch_(inBatch) {}

  // The line after the command word, as typed: "\" for "cd\", " /w" for "dir /w", "." for "echo.".
  std::string_view tail() const { return tail_; }
  // The line came from a batch file that is still running.
  bool inBatch() const;

  Machine& machine();
  // The command's standard output: the console, or the file or pipe the line redirects it to.
  // False once a write there has failed (a full disk): the rest is dropped, and the interpreter
  // tells the failure once when the command ends, with a non-zero ERRORLEVEL.
  bool write(std::string_view bytes);
  // The standard output is the console, not a file or a pipe.
  bool writesToConsole() const;
  // The rows of the screen the console shows (Console::rows).
  int screenRows();
  // A message on a line of its own, on the console even when the output is redirected (DOS's
  // standard error). Like every built-in's failure in DOS, it leaves ERRORLEVEL as it was.
  void fail(std::string_view message);
  // The command's standard input: the console, or the file or pipe the line redirects it from.
  int readKey();
  int readKeyWithin(int milliseconds);  // Console::kNoKey when the time ran out
  std::optional<std::string> readLine();
  // Asks a question on the console and reads answers until one starts with one of `letters`
  // (upper case, any case typed); returns that letter, or 0 when the input ends first.
  char ask(std::string_view question, std::string_view letters);
  // Clears the screen; into a file or a pipe it writes the ANSI code that would, as DOS does.
  void clearScreen();

  int errorLevel() const;
  void setErrorLevel(int level);
  bool echo() const;
  void setEcho(bool on);
  std::string variable(const std::string& name) const;
  void setVariable(const std::string& name, const std::string& value);  // an empty value removes it
  const std::vector<std::pair<std::string, std::string>>& variables() const;

  // The rest of this command's tail is a command of its own ("call CMD", "if COND CMD"): the
  // interpreter runs it when this command returns, without nesting, so a chain of any length
  // costs no stack. A batch file it names returns to the running one when `asCall` is set.
  void continueWith(std::string_view rest, bool asCall);
  // FOR: runs one command line in this command's place; a batch file it calls runs to its end
  // first. False when the loop should stop (exit, a batch file that took over, a stopped run).
  bool runEach(const std::string& command);
  bool inFor() const;
  // Ends the FOR loop this command runs in after the current item (a nested FOR, refused).
  void endFor();
  // Batch files (when inBatch()): continue the running one after the line ":label" (any case, the
  // first eight characters); false when it has none.
  bool jumpTo(std::string_view label);
  void endBatch();         // stops the running batch file
  void shiftParameters();  // %1 becomes %0, ...
  // A permanent interpreter (the launcher's) ignores exit.
  bool permanent() const;
  // exit: ends every batch file and tells the caller of runLine that exit was asked for.
  void exitAll();

  // Where continueWith() said the next command starts in the line, and whether it is called.
  const std::optional<std::pair<std::string_view, bool>>& next() const { return next_; }

 private:
  std::optional<std::pair<std::string_view, bool>> next_;
  Interpreter& shell_;
  std::string_view tail_;
  bool inBatch_;
};

using BuiltinHandler = void (*)(Call& call);

// A row of the built-in table: the command's names in upper case (a second one is an alias, as
// CHDIR is of CD), the function that runs it, and whether it leaves files alone: it writes no file
// and waits for no one, so the batch file running cannot have changed while it ran. A row that
// does not say so may change files.
struct Builtin {
  std::array<std::string_view, 2> names;
  BuiltinHandler run;
  bool leavesFilesAlone = false;
};

// The built-in command an upper-case command word names, or nullptr when it names a program.
const Builtin* findBuiltin(std::string_view word);
// Every row of the table, for the test that holds the manual page to it.
std::span<const Builtin> builtinTable();

// The prompt that PROMPT's $ codes make ("$P$G" -> "C:\PLIXA>"): $Q =, $$ $, $T time, $D date,
// $P drive and folder, $V version, $N drive, $G >, $L <, $B |, $H takes back a character, $E ESC,
// $_ a line end.
std::string promptText(const std::string& codes, const Machine& machine);

// DIR and VOL (dircommand.cpp).
void cmdDir(Call& c);
void cmdVol(Call& c);
// The volume lines of a drive, as VOL and DIR show them. Throws DosError for a drive that is
// invalid or not ready.
std::vector<std::string> volumeLines(Machine& machine, char drive);

// The file commands (filecommands.cpp).
void cmdCopy(Call& c);
void cmdDel(Call& c);
void cmdMd(Call& c);
void cmdRd(Call& c);
void cmdRen(Call& c);
void cmdFor(Call& c);

namespace detail {
bool isBlank(char c);  // space or tab
// The first word of a text and what follows it; a word may be in double quotes.
std::pair<std::string, std::string> firstWord(const std::string& text);
// The same over a view, without copying: the word (quotes removed) and the rest.
std::pair<std::string_view, std::string_view> firstWordView(std::string_view text);
std::string_view trimView(std::string_view text);  // spaces and tabs at both ends
std::string padLeft(const std::string& s, std::size_t width);  // blanks in front up to width
// "C:\SUB" + "A.TXT" -> "C:\SUB\A.TXT"; the root keeps its one backslash.
std::string joinDos(const std::string& folder, const std::string& name);
}  // namespace detail

}  // namespace dos
