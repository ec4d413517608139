// The interpreter's engine: batch files read line by line, %-expansion, the dispatch of a line to
// a built-in command (builtins.cpp), a drive change or a program.
#include "dos/interpreter.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "dos/builtins.h"
#include "dos/hostfs.h"
#include "dos/programs.h"

extern char** environ;

namespace dos {

namespace {

using detail::isBlank;
using detail::trimBlanks;
using detail::upperCase;

constexpr char kBadCommand[] = "Bad command or file name";

// Characters that end a built-in command's name, so "cd\", "cd..", "echo." and "dir/w" work.
bool endsCommandWord(char c) { return std::strchr(" \t\\/.,;=+\"[]", c) != nullptr; }

// "X:" or "X:\" (or "X:/"), alone on the line: a drive change.
bool isDriveChange(const std::string& line, char& letter) {
  const std::string t = trimBlanks(line);
  if (t.size() < 2 || t.size() > 3 || t[1] != ':' || !std::isalpha(static_cast<unsigned char>(t[0]))) return false;
  if (t.size() == 3 && t[2] != '\\' && t[2] != '/') return false;
  letter = t[0];
  return true;
}

enum class LineRead { Line, End, Missing };

// Reads the line that starts at `offset` of a batch file, opening and closing the file for it, so
// that a file replaced meanwhile is read in its new contents. `next` is where the line after starts.
LineRead readBatchLine(const std::string& hostPath, long offset, std::string& line, long& next) {
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LineRead::Missing;
  line.clear();
  long at = offset;
  bool any = false;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bool done = false;
    for (ssize_t i = 0; i < n; ++i) {
      const char c = buffer[i];
      if (c == '\x1a') {  // Ctrl+Z ends a DOS text file
        done = true;
        break;
      }
      any = true;
      ++at;
      if (c == '\n') {
        done = true;
        break;
      }
      line += c;
    }
    if (done) break;
  }
  ::close(fd);
  if (!any) return LineRead::End;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  next = at;
  return LineRead::Line;
}

}  // namespace

namespace detail {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::pair<std::string, std::string> firstWord(const std::string& text) {
  const std::string t = text.substr(std::min(text.size(), text.find_first_not_of(" \t")));
  if (t.empty()) return {"", ""};
  if (t[0] == '"') {
    const auto close = t.find('"', 1);
    if (close == std::string::npos) return {t.substr(1), ""};
    return {t.substr(1, close - 1), t.substr(close + 1)};
  }
  const auto end = t.find_first_of(" \t");
  if (end == std::string::npos) return {t, ""};
  return {t.substr(0, end), t.substr(end)};
}

}  // namespace detail

Interpreter::Interpreter(Machine& machine, Console& console) : machine_(machine), console_(console) {
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const auto eq = entry.find('=');
    if (eq == std::string::npos || eq == 0) continue;
    const std::string name = entry.substr(0, eq);
    if (name == "PATH") {
      hostSearchPath_ = entry.substr(eq + 1);
      continue;
    }
    if (name == kDrivesVariable || name == kHomeVariable) continue;  // always from the machine
    variables_.emplace_back(name, entry.substr(eq + 1));
  }
}

std::string Interpreter::variable(const std::string& name) const {
  for (const auto& [n, v] : variables_)
    if (detail::sameName(n, name)) return v;
  return "";
}

void Interpreter::setVariable(const std::string& name, const std::string& value) {
  for (auto it = variables_.begin(); it != variables_.end(); ++it) {
    if (detail::sameName(it->first, name)) {
      if (value.empty())
        variables_.erase(it);
      else
        it->second = value;
      return;
    }
  }
  if (!value.empty()) variables_.emplace_back(upperCase(name), value);
}

std::string Interpreter::prompt() const { return machine_.currentDirectory() + ">"; }

int Interpreter::runLine(const std::string& line) {
  exitRequested_ = false;
  stopReason_.clear();
  const std::size_t depth = batches_.size();
  execute(line, false);
  drain(depth);
  console_.flush();
  return errorLevel_;
}

int Interpreter::runBatch(const std::string& dosPath, const std::vector<std::string>& parameters) {
  std::string line = "\"" + dosPath + "\"";
  for (const std::string& p : parameters) line += " " + p;
  return runLine(line);
}

void Interpreter::fail(const std::string& message) {
  console_.write(message + "\n");
  errorLevel_ = 1;
}

void Interpreter::stop(const std::string& reason) {
  stopReason_ = reason;
  batches_.clear();
  errorLevel_ = errorLevel_ ? errorLevel_ : 1;
}

void Interpreter::drain(std::size_t depth) {
  while (batches_.size() > depth) {
    if (console_.interrupted()) {
      batches_.erase(batches_.begin() + static_cast<std::ptrdiff_t>(depth), batches_.end());
      return;
    }
    Batch& top = batches_.back();
    std::string line;
    long next = top.offset;
    switch (readBatchLine(top.hostPath, top.offset, line, next)) {
      case LineRead::Missing:
        console_.write("Batch file missing\n");
        batches_.pop_back();
        continue;
      case LineRead::End:
        batches_.pop_back();
        continue;
      case LineRead::Line:
        top.offset = next;
        break;
    }
    execute(line, true);
  }
}

void Interpreter::startBatch(const std::string& hostPath, std::vector<std::string> parameters, bool replace) {
  Batch b{hostPath, std::move(parameters), 0};
  if (replace && !batches_.empty()) {
    batches_.back() = std::move(b);
  } else {
    if (batches_.empty()) echo_ = true;
    batches_.push_back(std::move(b));
  }
}

bool Interpreter::jumpTo(const std::string& label) {
  if (batches_.empty()) return false;
  Batch& top = batches_.back();
  long offset = 0;
  std::string line;
  long next = 0;
  while (readBatchLine(top.hostPath, offset, line, next) == LineRead::Line) {
    const std::string t = trimBlanks(line);
    if (!label.empty() && !t.empty() && t[0] == ':' && detail::sameName(detail::firstWord(t.substr(1)).first, label)) {
      top.offset = next;
      return true;
    }
    offset = next;
  }
  return false;
}

std::string Interpreter::expand(const std::string& line) const {
  if (batches_.empty()) return line;
  const std::vector<std::string>& params = batches_.back().parameters;
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%' || i + 1 >= line.size()) {
      out += line[i];
      continue;
    }
    const char next = line[i + 1];
    if (next == '%') {
      out += '%';
      ++i;
    } else if (next >= '0' && next <= '9') {
      const std::size_t k = static_cast<std::size_t>(next - '0');
      if (k < params.size()) out += params[k];
      ++i;
    } else {
      const auto close = line.find('%', i + 1);
      if (close == std::string::npos) {
        out += line[i];  // a lone percent sign stays
        continue;
      }
      out += variable(line.substr(i + 1, close - i - 1));
      i = close;
    }
  }
  return out;
}

void Interpreter::execute(const std::string& raw, bool inBatch) {
  const std::string expanded = inBatch ? expand(raw) : raw;
  std::size_t i = 0;
  bool quiet = false;
  while (i < expanded.size() && (isBlank(expanded[i]) || expanded[i] == '@')) {
    if (expanded[i] == '@') quiet = true;
    ++i;
  }
  const std::string line = expanded.substr(i);
  if (line.empty() || line[0] == ':') return;  // blank lines and labels do nothing
  if (inBatch && echo_ && !quiet) console_.write(prompt() + line + "\n");
  dispatch(line, inBatch, false);
}

void Interpreter::dispatch(const std::string& line, bool inBatch, bool isCall) {
  char drive = 0;
  if (isDriveChange(line, drive)) {
    try {
      machine_.changeDrive(drive);
    } catch (const DosError& e) {
      fail(e.what());
    }
    return;
  }
  std::size_t n = 0;
  while (n < line.size() && !endsCommandWord(line[n])) ++n;
  const Builtin* builtin = findBuiltin(upperCase(line.substr(0, n)));
  if (!builtin) return external(line, inBatch, isCall);
  Call call(*this, line.substr(n), inBatch);
  builtin->run(call);
}

std::vector<std::string> Interpreter::childEnvironment() const {
  std::vector<std::string> env;
  for (const auto& [name, value] : variables_)
    if (!detail::sameName(name, "PATH")) env.push_back(name + "=" + value);
  if (!hostSearchPath_.empty()) env.push_back("PATH=" + hostSearchPath_);
  env.push_back(std::string(kDrivesVariable) + "=" + machine_.drives().toEnvironment());
  env.push_back(std::string(kHomeVariable) + "=" + std::string(1, machine_.drives().home()));
  return env;
}

void Interpreter::external(const std::string& line, bool inBatch, bool isCall) {
  const auto [word, tail] = detail::firstWord(line);
  std::string fileName = word.substr(word.find_last_of("\\/:") == std::string::npos ? 0 : word.find_last_of("\\/:") + 1);
  bool guarded = false;
  if (!guarded_.empty()) {
    auto base = [](const std::string& name) {
      const std::string up = upperCase(name);
      const auto dot = up.rfind('.');
      const std::string ext = dot == std::string::npos ? "" : up.substr(dot);
      return (ext == ".EXE" || ext == ".COM") ? up.substr(0, dot) : up;
    };
    guarded = base(fileName) == base(guarded_);
  }

  const std::optional<ProgramMatch> match = findProgram(machine_, word, variable("PATH"), hostSearchPath_);
  if (!match) {
    if (guarded) return stop(word + " could not be found");
    return fail(kBadCommand);
  }
  if (match->batch) {
    std::vector<std::string> params = splitArguments(tail, true);  // %1... keep their quotes, as in DOS
    params.insert(params.begin(), word);
    // Without "call" a batch file takes the place of the one running, as in DOS.
    startBatch(match->hostPath, std::move(params), inBatch && !isCall);
    return;
  }

  std::string folder;
  try {
    folder = machine_.hostCurrentDirectory();
  } catch (const DosError& e) {
    return fail(e.what());
  }
  console_.flush();
  termios saved{};
  const bool haveTerminal = ::isatty(STDIN_FILENO) && ::tcgetattr(STDIN_FILENO, &saved) == 0;
  const ChildStatus status = runChild(match->hostPath, splitArguments(tail), folder, childEnvironment());
  if (!status.started) {
    if (guarded) return stop(word + " could not be started: " + status.error);
    return fail(kBadCommand);
  }
  errorLevel_ = status.errorLevel();
  if (status.signal && haveTerminal) {
    // A program killed in raw mode would leave the terminal unusable for what follows.
    ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  if (guarded && status.signal) return stop(word + " was ended by signal " + std::to_string(status.signal) + " (" +
                                            strsignal(status.signal) + ")");
  if (guarded && status.exitCode != 0) return stop(word + " ended with exit status " + std::to_string(status.exitCode));
}

// What a built-in command reaches of the interpreter.

bool Call::inBatch() const { return inBatch_ && !shell_.batches_.empty(); }
Machine& Call::machine() { return shell_.machine_; }
Console& Call::console() { return shell_.console_; }
void Call::write(std::string_view bytes) { shell_.console_.write(bytes); }
void Call::fail(const std::string& message) { shell_.fail(message); }
int Call::errorLevel() const { return shell_.errorLevel_; }
void Call::setErrorLevel(int level) { shell_.errorLevel_ = level; }
bool Call::echo() const { return shell_.echo_; }
void Call::setEcho(bool on) { shell_.echo_ = on; }
std::string Call::variable(const std::string& name) const { return shell_.variable(name); }
void Call::setVariable(const std::string& name, const std::string& value) { shell_.setVariable(name, value); }
const std::vector<std::pair<std::string, std::string>>& Call::variables() const { return shell_.variables_; }
void Call::run(const std::string& line, bool asCall) { shell_.dispatch(line, inBatch_, asCall); }
bool Call::jumpTo(const std::string& label) { return shell_.jumpTo(label); }
void Call::endBatch() {
  if (!shell_.batches_.empty()) shell_.batches_.pop_back();
}
void Call::shiftParameters() {
  if (!shell_.batches_.empty() && !shell_.batches_.back().parameters.empty())
    shell_.batches_.back().parameters.erase(shell_.batches_.back().parameters.begin());
}
bool Call::permanent() const { return shell_.permanent_; }
void Call::exitAll() {
  shell_.exitRequested_ = true;
  shell_.batches_.clear();
}

}  // namespace dos
