#include "dos/interpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iostream>
#include <optional>

#include "dos/hostfs.h"
#include "dos/listing.h"
#include "dos/programs.h"

extern char** environ;

#ifndef PLIXA_VERSION
#define PLIXA_VERSION "2.2"
#endif

namespace dos {

namespace {

using detail::trimBlanks;
using detail::upperCase;

constexpr char kBadCommand[] = "Bad command or file name";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Characters that end a built-in command's name, so "cd\", "cd..", "echo." and "dir/w" work.
bool endsCommandWord(char c) { return std::strchr(" \t\\/.,;=+\"[]", c) != nullptr; }

bool isBuiltin(const std::string& word) {
  static const char* const names[] = {"CD",  "CHDIR", "ECHO", "REM",  "GOTO", "CALL", "PAUSE", "CLS",
                                      "DIR", "TYPE",  "VER",  "SET",  "PATH", "EXIT", "IF",    "SHIFT"};
  for (const char* n : names)
    if (word == n) return true;
  return false;
}

std::string withoutQuotes(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

// "X:" or "X:\" (or "X:/"), alone on the line: a drive change.
bool isDriveChange(const std::string& line, char& letter) {
  const std::string t = trimBlanks(line);
  if (t.size() < 2 || t.size() > 3 || t[1] != ':' || !std::isalpha(static_cast<unsigned char>(t[0]))) return false;
  if (t.size() == 3 && t[2] != '\\' && t[2] != '/') return false;
  letter = t[0];
  return true;
}

// The first word of a text and what follows it; a word may be in double quotes.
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

std::string withCommas(std::uintmax_t n) {
  std::string digits = std::to_string(n), out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string padRight(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// The name columns of a dir line: "NAME     EXT" for a name that fits 8.3, else the name itself.
std::string dirNameColumns(const std::string& name) {
  if (name == "." || name == "..") return padRight(name, 12);
  const auto dot = name.rfind('.');
  const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  const bool fits = !base.empty() && base.size() <= 8 && ext.size() <= 3 && base.find('.') == std::string::npos &&
                    name.find(' ') == std::string::npos;
  if (fits) return padRight(upperCase(base), 8) + " " + padRight(upperCase(ext), 3);
  return padRight(name, 12);
}

std::string dirDateTime(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char buffer[32];
  const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d  %2d:%02d%c", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100,
                hour12, tm.tm_min, tm.tm_hour < 12 ? 'a' : 'p');
  return buffer;
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

}  // namespace

Interpreter::Interpreter(Machine& machine, std::ostream& out, std::istream& in) : machine_(machine), out_(out), in_(in) {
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
  out_.flush();
  return errorLevel_;
}

int Interpreter::runBatch(const std::string& dosPath, const std::vector<std::string>& parameters) {
  std::string line = "\"" + dosPath + "\"";
  for (const std::string& p : parameters) line += " " + p;
  return runLine(line);
}

void Interpreter::fail(const std::string& message) {
  out_ << message << "\n";
  errorLevel_ = 1;
}

void Interpreter::stop(const std::string& reason) {
  stopReason_ = reason;
  batches_.clear();
  errorLevel_ = errorLevel_ ? errorLevel_ : 1;
}

void Interpreter::drain(std::size_t depth) {
  while (batches_.size() > depth) {
    Batch& top = batches_.back();
    std::string line;
    long next = top.offset;
    switch (readBatchLine(top.hostPath, top.offset, line, next)) {
      case LineRead::Missing:
        out_ << "Batch file missing\n";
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
  if (inBatch && echo_ && !quiet) out_ << prompt() << line << "\n";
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
  const std::string word = upperCase(line.substr(0, n));
  const std::string tail = line.substr(n);
  if (!isBuiltin(word)) {
    external(line, inBatch, isCall);
    return;
  }
  if (word == "CD" || word == "CHDIR") cmdCd(tail);
  else if (word == "ECHO") cmdEcho(tail);
  else if (word == "REM") return;
  else if (word == "GOTO") cmdGoto(tail, inBatch);
  else if (word == "CALL") {
    const std::string rest = trimBlanks(tail);
    if (!rest.empty()) dispatch(rest, inBatch, true);
  } else if (word == "PAUSE") cmdPause();
  else if (word == "CLS") cmdCls();
  else if (word == "DIR") cmdDir(tail);
  else if (word == "TYPE") cmdType(tail);
  else if (word == "VER") out_ << "\nPLIXA command interpreter version " << PLIXA_VERSION << "\n\n";
  else if (word == "SET") cmdSet(tail);
  else if (word == "PATH") cmdPath(tail);
  else if (word == "EXIT") cmdExit(tail);
  else if (word == "IF") cmdIf(tail, inBatch);
  else if (word == "SHIFT") cmdShift();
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
  const auto [word, tail] = firstWord(line);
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
  out_.flush();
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

void Interpreter::cmdCd(const std::string& tail) {
  const std::string arg = withoutQuotes(trimBlanks(tail));
  try {
    if (arg.empty()) {
      out_ << machine_.currentDirectory() << "\n";
    } else if (arg.size() == 2 && arg[1] == ':') {
      out_ << machine_.currentDirectory(arg[0]) << "\n";
    } else {
      machine_.changeDirectory(arg);
    }
  } catch (const DosError& e) {
    fail(e.code() == ErrorCode::PathNotFound ? "Invalid directory" : e.what());
  }
}

void Interpreter::cmdEcho(const std::string& tail) {
  const std::string t = trimBlanks(tail);
  if (t.empty() && (tail.empty() || isBlank(tail[0]))) {
    out_ << "ECHO is " << (echo_ ? "on" : "off") << "\n";
  } else if (upperCase(t) == "ON" && isBlank(tail[0])) {
    echo_ = true;
  } else if (upperCase(t) == "OFF" && isBlank(tail[0])) {
    echo_ = false;
  } else {
    out_ << tail.substr(1) << "\n";  // the text as written, trailing spaces and all
  }
}

void Interpreter::cmdGoto(const std::string& tail, bool inBatch) {
  if (!inBatch || batches_.empty()) return;
  std::string label = firstWord(tail).first;
  while (!label.empty() && label[0] == ':') label.erase(0, 1);
  Batch& top = batches_.back();
  long offset = 0;
  std::string line;
  long next = 0;
  for (;;) {
    const LineRead r = readBatchLine(top.hostPath, offset, line, next);
    if (r != LineRead::Line) break;
    const std::string t = trimBlanks(line);
    if (!label.empty() && !t.empty() && t[0] == ':') {
      std::string name = firstWord(t.substr(1)).first;
      if (detail::sameName(name, label)) {
        top.offset = next;
        return;
      }
    }
    offset = next;
  }
  fail("Label not found");
  batches_.pop_back();
}

int Interpreter::readKey() {
  const bool standardInput = &in_ == &std::cin;
  if (standardInput && !(terminal_ && ::isatty(STDIN_FILENO))) {
    // One byte straight from the descriptor: a buffered read would take input meant for the
    // programs that run after the pause.
    unsigned char c = 0;
    ssize_t n;
    do n = ::read(STDIN_FILENO, &c, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? c : -1;
  }
  if (terminal_ && ::isatty(STDIN_FILENO)) {
    termios saved{};
    if (::tcgetattr(STDIN_FILENO, &saved) == 0) {
      termios raw = saved;
      raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
      unsigned char c = 0;
      ssize_t n;
      do n = ::read(STDIN_FILENO, &c, 1);
      while (n < 0 && errno == EINTR);
      ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
      return n == 1 ? c : -1;
    }
  }
  return in_.get();
}

void Interpreter::cmdPause() {
  out_ << "Press any key to continue . . ." << std::flush;
  readKey();
  out_ << "\n";
}

void Interpreter::cmdCls() {
  if (terminal_) out_ << "\x1b[2J\x1b[H" << std::flush;
}

void Interpreter::cmdDir(const std::string& tail) {
  std::string target;
  for (const std::string& arg : splitArguments(tail))
    if (arg[0] != '/' && target.empty()) target = arg;  // switches such as /w and /p change nothing here
  std::string folderPath = target.empty() ? machine_.currentDirectory() : target;
  std::string pattern = "*.*";
  std::string host, absolute;
  try {
    host = machine_.hostPath(folderPath);
    if (!detail::isHostDirectory(host)) {
      // The last part is a file name or pattern: list the folder before it.
      const auto sep = folderPath.find_last_of("\\/");
      std::string last;
      if (sep != std::string::npos) {
        last = folderPath.substr(sep + 1);
        folderPath = folderPath.substr(0, sep + 1);
      } else if (folderPath.size() >= 2 && folderPath[1] == ':') {
        last = folderPath.substr(2);
        folderPath = folderPath.substr(0, 2);
      } else {
        last = folderPath;
        folderPath = machine_.currentDirectory();
      }
      pattern = last.find('.') == std::string::npos ? last + ".*" : last;
      host = machine_.hostPath(folderPath);
    }
    absolute = machine_.absolute(folderPath);
  } catch (const DosError& e) {
    return fail(e.what());
  }

  out_ << "\n Volume in drive " << absolute[0] << " has no label\n";
  out_ << " Directory of " << absolute << "\n\n";
  std::vector<DirEntry> entries;
  try {
    entries = listHostFolder(host);
  } catch (const DosError&) {
    return fail(errorText(ErrorCode::FileNotFound));
  }
  std::size_t count = 0;
  std::uintmax_t bytes = 0;
  auto line = [&](const std::string& name, const DirEntry& e) {
    out_ << dirNameColumns(name) << (e.directory ? std::string(" <DIR>        ") : padLeft(withCommas(e.size), 14)) << " "
         << dirDateTime(e.modified) << "\n";
    ++count;
    bytes += e.size;
  };
  if (absolute.size() > 3 && pattern == "*.*") {
    DirEntry self;
    self.directory = true;
    struct stat st {};
    self.modified = ::stat(host.c_str(), &st) == 0 ? st.st_mtime : std::time(nullptr);
    line(".", self);
    line("..", self);
  }
  for (const DirEntry& e : entries)
    if (matchesPattern(e.name, pattern)) line(e.name, e);
  if (count == 0) {
    fail(errorText(ErrorCode::FileNotFound));
    return;
  }
  out_ << padLeft(std::to_string(count), 9) << " file(s)" << padLeft(withCommas(bytes), 15) << " bytes\n";
  struct statvfs fs {};
  if (::statvfs(host.c_str(), &fs) == 0)
    out_ << padLeft(withCommas(static_cast<std::uintmax_t>(fs.f_bavail) * fs.f_frsize), 32) << " bytes free\n";
}

void Interpreter::cmdType(const std::string& tail) {
  const std::string name = withoutQuotes(trimBlanks(tail));
  if (name.empty()) return fail("Required parameter missing");
  if (hasWildcard(name)) return fail("Invalid filename or file not found");
  try {
    std::string bytes = readFileBytes(machine_, name);
    const auto eof = bytes.find('\x1a');
    if (eof != std::string::npos) bytes.resize(eof);
    out_ << bytes;
    if (!bytes.empty() && bytes.back() != '\n') out_ << "\n";
  } catch (const DosError& e) {
    fail(e.what());
  }
}

void Interpreter::cmdSet(const std::string& tail) {
  const std::string t = tail.empty() ? "" : tail.substr(isBlank(tail[0]) ? 1 : 0);
  const auto eq = t.find('=');
  if (eq == std::string::npos) {
    const std::string prefix = trimBlanks(t);
    bool any = false;
    for (const auto& [name, value] : variables_) {
      if (!prefix.empty() && !detail::sameName(name.substr(0, prefix.size()), prefix)) continue;
      out_ << name << "=" << value << "\n";
      any = true;
    }
    if (!any && !prefix.empty()) fail("Environment variable " + prefix + " not defined");
    return;
  }
  const std::string name = upperCase(trimBlanks(t.substr(0, eq)));
  if (name.empty()) return fail("Syntax error");
  setVariable(name, t.substr(eq + 1));
}

void Interpreter::cmdPath(const std::string& tail) {
  std::string t = trimBlanks(tail);
  if (!t.empty() && t[0] == '=') t = trimBlanks(t.substr(1));
  if (t.empty()) {
    const std::string path = variable("PATH");
    out_ << (path.empty() ? std::string("No Path") : "PATH=" + path) << "\n";
  } else if (t == ";") {
    setVariable("PATH", "");
  } else {
    setVariable("PATH", upperCase(t));
  }
}

void Interpreter::cmdExit(const std::string& tail) {
  if (permanent_) return;
  const std::string t = trimBlanks(tail);
  if (!t.empty() && t.find_first_not_of("0123456789") == std::string::npos) errorLevel_ = std::atoi(t.c_str()) & 0xff;
  exitRequested_ = true;
  batches_.clear();
}

void Interpreter::cmdIf(const std::string& tail, bool inBatch) {
  std::string rest = tail;
  auto [word, after] = firstWord(rest);
  bool negate = false;
  if (upperCase(word) == "NOT") {
    negate = true;
    rest = after;
    std::tie(word, after) = firstWord(rest);
  }
  bool condition = false;
  std::string command;
  const std::string up = upperCase(word);
  if (up == "ERRORLEVEL" || up == "EXIST") {
    const auto [operand, remainder] = firstWord(after);
    if (operand.empty()) return fail("Syntax error");
    if (up == "ERRORLEVEL") {
      if (operand.find_first_not_of("0123456789") != std::string::npos) return fail("Syntax error");
      condition = errorLevel_ >= std::atoi(operand.c_str());
    } else {
      try {
        const std::string host = machine_.hostPath(operand);
        if (hasWildcard(operand)) {
          const auto slash = host.rfind('/');
          for (const DirEntry& e : listHostFolder(host.substr(0, slash)))
            if (matchesPattern(e.name, host.substr(slash + 1))) condition = true;
        } else {
          condition = ::access(host.c_str(), F_OK) == 0;
        }
      } catch (const DosError&) {
        condition = false;
      }
    }
    command = remainder;
  } else {
    const auto eq = rest.find("==");
    if (eq == std::string::npos) return fail("Syntax error");
    const std::string left = trimBlanks(rest.substr(0, eq));
    std::string right = rest.substr(eq + 2);
    right = right.substr(std::min(right.size(), right.find_first_not_of(" \t")));
    std::size_t end = 0;
    bool quoted = false;
    while (end < right.size() && (quoted || !isBlank(right[end]))) {
      if (right[end] == '"') quoted = !quoted;
      ++end;
    }
    condition = left == right.substr(0, end);
    command = right.substr(end);
  }
  command = trimBlanks(command);
  if (command.empty()) return fail("Syntax error");
  if (condition != negate) dispatch(command, inBatch, false);
}

void Interpreter::cmdShift() {
  if (!batches_.empty() && !batches_.back().parameters.empty())
    batches_.back().parameters.erase(batches_.back().parameters.begin());
}

}  // namespace dos
