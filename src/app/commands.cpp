#include "app/commands.h"

#include <csignal>
#include <stdexcept>

#include "forms/mainmenu/shell.h"

namespace app {

namespace {

volatile std::sig_atomic_t g_stopRequested = 0;

extern "C" void onInterrupt(int) { g_stopRequested = 1; }

// SIGINT asks for a stop for as long as one of these lives; the handler found is put back after.
class InterruptGuard {
 public:
  InterruptGuard() {
    struct sigaction ask {};
    ask.sa_handler = onInterrupt;
    sigemptyset(&ask.sa_mask);
    ask.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &ask, &previous_);
  }
  ~InterruptGuard() { ::sigaction(SIGINT, &previous_, nullptr); }
  InterruptGuard(const InterruptGuard&) = delete;
  InterruptGuard& operator=(const InterruptGuard&) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace

void ToolkitConsole::announce() {
  if (announced_) return;
  announced_ = true;
  ui_.consoleWrite(echoed_ ? "\r\n" : "^C\r\n");
  midLine_ = false;
}

void ToolkitConsole::write(std::string_view bytes) {
  if (g_stopRequested) {
    announce();
    return;
  }
  ui_.consoleWrite(std::string(bytes));
  if (!bytes.empty()) midLine_ = bytes.back() != '\n';
}

int ToolkitConsole::readKey() { return readKeyWithin(-1); }

int ToolkitConsole::readKeyWithin(int milliseconds) {
  int key = 0;
  try {
    key = milliseconds < 0 ? ui_.consoleReadKey() : ui_.consoleReadKeyWithin(milliseconds);
  } catch (const std::runtime_error&) {
    return -1;  // the terminal has gone
  }
  if (milliseconds >= 0 && key < 0) return kNoKey;
  if (key == 3) g_stopRequested = 1;
  return key > 255 ? 0 : key;
}

std::optional<std::string> ToolkitConsole::readLine() {
  try {
    return ui_.consoleReadLine("");
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

void ToolkitConsole::clear() { ui_.consoleClear(); }

bool ToolkitConsole::interrupted() {
  if (!g_stopRequested) return false;
  announce();
  g_stopRequested = 0;
  return true;
}

// A program may have left the cursor anywhere: it is asked where.
void ToolkitConsole::reclaimTerminal() { midLine_ = ui_.consoleCursorColumn() > 0; }

void ToolkitConsole::programInterrupted() {
  g_stopRequested = 1;
  // A terminal that echoes control keys showed "^C" where the program's cursor was; one that
  // does not (or a program that had turned echo off) left the cursor at the start of a line.
  echoed_ = midLine_;
}

void ToolkitConsole::beginLine() {
  g_stopRequested = 0;
  announced_ = false;
  echoed_ = false;
}

void ToolkitConsole::endLine() {
  if (g_stopRequested) announce();
  g_stopRequested = 0;
}

CommandRunner::CommandRunner(tk::Toolkit& ui, dos::Machine& machine) : console_(ui), interpreter_(machine, console_) {
  // The shell refuses a typed line that starts the menu again; a batch file it runs could still
  // reach this program under any name or link.
  interpreter_.refuseOwnProgram(mainmenu::kShellMenuRunning);
}

int CommandRunner::run(const std::string& line) {
  InterruptGuard guard;
  console_.beginLine();
  struct End {
    ToolkitConsole& console;
    ~End() {
      try {
        console.endLine();
      } catch (...) {  // the line's own error is the one to report
      }
    }
  } end{console_};
  const int level = interpreter_.runLine(line);
  if (console_.midLine()) console_.write("\n");
  return level;
}

}  // namespace app
