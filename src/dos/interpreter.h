#pragma once
// The DOS command interpreter: command lines and batch files with DOS semantics, built-in
// commands, and host programs run as child processes. The launcher runs plixa.bat through it; the
// menu's command shell runs its lines through it in-process, so cd and drive changes stay in its
// Machine.
#include <string>
#include <utility>
#include <vector>

#include "dos/console.h"
#include "dos/dos.h"

namespace dos {

class Call;

class Interpreter {
 public:
  // Built-in commands write to the console and pause reads its key there. The environment starts
  // as this process's, with an empty DOS PATH; the host PATH is kept aside for the last step of
  // program lookup and for child programs.
  Interpreter(Machine& machine, Console& console);

  // Runs one command line as typed at a prompt (no %-expansion, no echo); a batch file it names
  // runs to its end. Returns ERRORLEVEL.
  int runLine(const std::string& line);
  // Runs a batch file as the command "dosPath parameters..." would. Returns ERRORLEVEL.
  int runBatch(const std::string& dosPath, const std::vector<std::string>& parameters = {});

  // The exit status of the last program (128 + the signal when a signal ended it); 1 after a
  // built-in command failed.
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

  // DOS environment variables (names without regard to case); an empty value removes one.
  std::string variable(const std::string& name) const;
  void setVariable(const std::string& name, const std::string& value);

  std::string prompt() const;  // "C:\PLIXA>"
  Machine& machine() { return machine_; }
  Console& console() { return console_; }

 private:
  friend class Call;  // what the built-in commands reach (builtins.h)

  struct Batch {
    std::string hostPath;
    std::vector<std::string> parameters;  // %0 is the name it was started by
    long offset = 0;                     // where the next line starts
  };

  void execute(const std::string& line, bool inBatch);
  void dispatch(const std::string& line, bool inBatch, bool isCall);
  void external(const std::string& line, bool inBatch, bool isCall);
  void drain(std::size_t depth);
  void startBatch(const std::string& hostPath, std::vector<std::string> parameters, bool replace);
  bool jumpTo(const std::string& label);
  std::string expand(const std::string& line) const;
  std::vector<std::string> childEnvironment() const;
  void fail(const std::string& message);
  void stop(const std::string& reason);

  Machine& machine_;
  Console& console_;
  std::vector<std::pair<std::string, std::string>> variables_;
  std::string hostSearchPath_;
  std::vector<Batch> batches_;
  bool echo_ = true;
  bool permanent_ = false;
  bool exitRequested_ = false;
  int errorLevel_ = 0;
  std::string guarded_;
  std::string stopReason_;
};

}  // namespace dos
