#pragma once
// The DOS command interpreter: command lines and batch files with DOS semantics, built-in
// commands, redirection and pipes, and host programs run as child processes. The launcher runs
// plixa.bat through it; the menu's command shell runs its lines through it in-process, so cd and
// drive changes stay in its Machine. All of its state is in the object: several may live side by
// side, and one may run lines again after a line ends.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/batchtext.h"
#include "dos/console.h"
#include "dos/dos.h"
#include "dos/forked.h"

namespace dos {

class Call;

// The file name (without drive and folders, as typed) of the program or batch file a command line
// starts; empty for a built-in command, a drive change or an empty line. "call X" starts X.
std::string programFileName(std::string_view line);

class Interpreter {
 public:
  // Built-in commands write to the console and read their keys there, unless a line redirects
  // them. The environment starts as this process's, with an empty DOS PATH; the host PATH is kept
  // aside for the last step of program lookup and for child programs.
  Interpreter(Machine& machine, Console& console);

  // Runs one command line as typed at a prompt (no %-expansion, no echo); a batch file it names
  // runs to its end. Returns ERRORLEVEL.
  int runLine(const std::string& line);
  // Runs a batch file as the command "dosPath parameters..." would. Returns ERRORLEVEL.
  int runBatch(const std::string& dosPath, const std::vector<std::string>& parameters = {});

  // The exit status of the last program (128 + the signal when a signal ended it). As in DOS,
  // built-in commands leave it as it was, whether they succeed or fail.
  int errorLevel() const { return errorLevel_; }
  // `exit` was run by the last runLine/runBatch.
  bool exitRequested() const { return exitRequested_; }

  // A permanent interpreter (COMMAND /P, the one the user started plixa.bat from) ignores exit.
  void setPermanent(bool permanent) { permanent_ = permanent; }

  // A program (file name, with or without .EXE/.COM, any case) whose failure stops every batch
  // file: not found, not startable, a non-zero exit status or a signal. The launcher guards the
  // menu program this way, so a broken menu never sends the launch batch file round again.
  void guardProgram(const std::string& fileName) { guarded_ = fileName; }
  bool stopped() const { return !stopReason_.empty(); }
  const std::string& stopReason() const { return stopReason_; }  // e.g. "C:\PLIXA\PLIXAOBJ.EXE ended with exit status 3"

  // The entry of a program this executable holds: a command that finds the running executable's
  // own file (under any name or link) runs `entry` in a forked child instead of an exec'd one.
  void setOwnProgram(OwnProgram entry) { ownProgram_ = entry; }
  // A program's command line that `refused` picks is not run but answered with `message`,
  // ERRORLEVEL 1: the menu's own shell refuses to start a second menu inside the first, from a
  // batch file too.
  void refuseLines(std::function<bool(const std::string& line)> refused, std::string message) {
    refused_ = std::move(refused);
    refusal_ = std::move(message);
  }

  // DOS environment variables (names without regard to case); an empty value removes one.
  std::string variable(const std::string& name) const;
  void setVariable(const std::string& name, const std::string& value);

  std::string prompt() const;  // PROMPT's codes made into text, "$P$G" when unset: "C:\PLIXA>"
  Machine& machine() { return machine_; }
  Console& console() { return console_; }

 private:
  friend class Call;  // what the built-in commands reach (builtins.h)

  struct Batch {
    std::string hostPath;
    std::vector<std::string> parameters;  // %0 is the name it was started by
    long offset = 0;                     // where the next line starts
    bool callerEcho = true;              // ECHO of the one it returns to, given back when it ends
  };
  // Where the running command's standard input and output go: a host file descriptor, or -1 for
  // the console.
  struct Streams {
    int input = -1;
    int output = -1;
  };

  void execute(const std::string& line, bool inBatch);
  void echoCommand(const std::string& line);
  void runPipeline(const std::string& line, bool inBatch);
  void dispatch(const std::string& command, bool inBatch, bool isCall);
  bool runNested(const std::string& command, bool inBatch);
  void external(std::string_view line, bool inBatch, bool isCall);
  // What is kept of the files (the batch text, resolved names) is asked of the host again.
  void filesMayHaveChanged();
  void drain(std::size_t depth);
  bool stopRequested();
  void startBatch(const std::string& hostPath, std::vector<std::string> parameters, bool replace);
  bool roomForCall(const Batch& next) const;
  void popBatch();
  void clearBatches();
  bool jumpTo(std::string_view label);
  std::string expand(const std::string& line) const;
  std::vector<std::string> childEnvironment() const;
  void message(std::string_view text);
  bool write(std::string_view bytes);
  int readKey();
  int readKeyWithin(int milliseconds);  // -1: no time limit
  std::optional<std::string> readLine();
  void stop(const std::string& reason);

  Machine& machine_;
  Console& console_;
  std::vector<std::pair<std::string, std::string>> variables_;
  std::string hostSearchPath_;
  std::vector<Batch> batches_;
  detail::BatchText batchText_;
  std::size_t lineDepth_ = 0;       // batch files stacked when the running line started
  std::uint64_t batchStarts_ = 0;  // counts batch files started, so FOR sees one take over
  Streams streams_;
  int outputError_ = 0;  // the host error that stopped a write of the running command's output
  bool echo_ = true;
  bool inFor_ = false;       // FOR cannot be nested
  bool forEnded_ = false;    // a command run by FOR ended the loop
  int nesting_ = 0;          // batch files run to their end from inside a FOR
  bool permanent_ = false;
  bool exitRequested_ = false;
  bool userStopped_ = false;  // Ctrl+C stopped this line's batch files
  int errorLevel_ = 0;
  std::string guarded_;
  std::string stopReason_;
  OwnProgram ownProgram_ = nullptr;
  std::function<bool(const std::string&)> refused_;
  std::string refusal_;
};

}  // namespace dos
