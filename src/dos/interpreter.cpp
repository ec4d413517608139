// The interpreter's engine: batch files read line by line, %-expansion, pipes and redirection, and
// the dispatch of a command to a built-in command (builtins.cpp), a drive change or a program.
#include "dos/interpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "dos/batchtext.h"
#include "dos/builtins.h"
#include "dos/commandline.h"
#include "dos/hostfs.h"
#include "dos/listing.h"
#include "dos/names.h"
#include "dos/programs.h"

extern char** environ;

namespace dos {

namespace {

using detail::isBlank;
using detail::trimBlanks;
using detail::upperCase;

constexpr char kBadCommand[] = "Bad command or file name";
// How deep batch files called from inside FOR may nest (each level runs its batch file to its end
// in place); beyond it DOS would have run out of memory.
constexpr int kMaxNesting = 100;
// How many batch files CALL may stack, and how many bytes their names and parameters may hold
// together: DOS ran out of memory for a batch file that calls itself, and so do we, long before
// the process grows (a few KiB a level at most, where a real menu nests a handful deep).
constexpr std::size_t kMaxCallDepth = 1000;
constexpr std::size_t kMaxCallBytes = 4u << 20;
constexpr char kInsufficientMemory[] = "Insufficient memory";

// Characters that end a built-in command's name, so "cd\", "cd..", "echo." and "dir/w" work
// (and "rem>x", a comment that keeps its redirection characters).
bool endsCommandWord(char c) { return std::strchr(" \t\\/.,;=+\"[]<>|", c) != nullptr; }

// "X:" or "X:\" (or "X:/"), alone on the line: a drive change.
bool isDriveChange(std::string_view line, char& letter) {
  const std::string_view t = detail::trimView(line);
  if (t.size() < 2 || t.size() > 3 || t[1] != ':' || !std::isalpha(static_cast<unsigned char>(t[0]))) return false;
  if (t.size() == 3 && t[2] != '\\' && t[2] != '/') return false;
  letter = t[0];
  return true;
}

// A comment: "rem usage: copy <from> <to>" redirects nothing (DOS would try, and fail).
bool isComment(std::string_view line) {
  const std::string_view t = detail::trimView(line);
  return t.size() >= 3 && detail::sameName(std::string(t.substr(0, 3)), "REM") && (t.size() == 3 || endsCommandWord(t[3]));
}

// A host file descriptor, closed when it goes out of scope.
class OwnedFd {
 public:
  OwnedFd() = default;
  explicit OwnedFd(int fd) : fd_(fd) {}
  OwnedFd(OwnedFd&& o) noexcept : fd_(o.release()) {}
  OwnedFd& operator=(OwnedFd&& o) noexcept {
    reset(o.release());
    return *this;
  }
  ~OwnedFd() { reset(); }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// 0, or the host error that stopped the write (a full disk, a closed pipe).
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Opens what a redirection names. CON leaves `fd` at -1, the console; NUL is the host's null
// device. False, with DOS's message, when it cannot be opened.
bool openRedirection(const Machine& machine, const std::string& name, bool output, bool append, OwnedFd& fd,
                     std::string& error) {
  const std::string device = deviceName(name);
  if (device == "CON") return true;
  if (device == "NUL") {
    fd.reset(::open("/dev/null", (output ? O_WRONLY : O_RDONLY) | O_CLOEXEC));
    return fd.get() >= 0;
  }
  error = output ? "File creation error" : errorText(ErrorCode::FileNotFound);
  std::string host;
  try {
    host = machine.hostPath(name);
  } catch (const DosError& e) {
    if (!output) error = e.what();
    return false;
  }
  if (detail::isHostDirectory(host)) return false;
  if (!output) {
    fd.reset(::open(host.c_str(), O_RDONLY | O_CLOEXEC));
    return fd.get() >= 0;
  }
  struct stat st;
  const bool exists = ::stat(host.c_str(), &st) == 0;
  if (!exists && hasWildcard(name)) return false;  // a wildcard names no new file
  fd.reset(::open(host.c_str(), (append ? O_RDWR | O_APPEND : O_WRONLY | O_TRUNC) | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) return false;
  if (append && exists && S_ISREG(st.st_mode) && st.st_size > 0) {
    // DOS appends over the Ctrl+Z that ends a text file.
    char last = 0;
    if (::pread(fd.get(), &last, 1, st.st_size - 1) == 1 && last == '\x1a' && ::ftruncate(fd.get(), st.st_size - 1) != 0)
      return false;
  }
  return true;
}

// Where the files between the commands of a pipe are made.
std::string pipeFolder() {
  const char* base = std::getenv("TMPDIR");
  return base && *base ? base : "/tmp";
}

// The file between two commands of a pipe: nameless, gone when closed.
OwnedFd pipeFile() {
  std::string path = pipeFolder() + "/plixa-pipe-XXXXXX";
  OwnedFd fd(::mkostemp(path.data(), O_CLOEXEC));
  if (fd.get() >= 0) ::unlink(path.c_str());
  return fd;
}

}  // namespace

namespace detail {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::pair<std::string, std::string> firstWord(const std::string& text) {
  const auto [word, rest] = firstWordView(text);
  return {std::string(word), std::string(rest)};
}

std::pair<std::string_view, std::string_view> firstWordView(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isBlank(text[start])) ++start;
  const std::string_view t = text.substr(start);
  if (t.empty()) return {t, t};
  if (t[0] == '"') {
    const auto close = t.find('"', 1);
    if (close == std::string_view::npos) return {t.substr(1), t.substr(t.size())};
    return {t.substr(1, close - 1), t.substr(close + 1)};
  }
  std::size_t end = 0;
  while (end < t.size() && !isBlank(t[end])) ++end;
  return {t.substr(0, end), t.substr(end)};
}

std::string padLeft(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string joinDos(const std::string& folder, const std::string& name) {
  return folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

std::string_view trimView(std::string_view text) {
  std::size_t first = 0, last = text.size();
  while (first < last && isBlank(text[first])) ++first;
  while (last > first && isBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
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

std::string Interpreter::prompt() const {
  const std::string codes = variable("PROMPT");
  return promptText(codes.empty() ? "$P$G" : codes, machine_);
}

int Interpreter::runLine(const std::string& line) {
  exitRequested_ = false;
  stopReason_.clear();
  userStopped_ = false;
  const std::size_t depth = batches_.size();
  lineDepth_ = depth;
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

void Interpreter::message(std::string_view text) {
  console_.write(std::string(text) + "\n");
}

bool Interpreter::write(std::string_view bytes) {
  if (streams_.output < 0) {
    console_.write(bytes);
    return true;
  }
  // After a failed write the rest of the command's output is dropped; the failure is told once,
  // when the command has ended (runPipeline).
  if (outputError_ == 0) outputError_ = writeAll(streams_.output, bytes);
  return outputError_ == 0;
}

int Interpreter::readKey() { return readKeyWithin(-1); }

int Interpreter::readKeyWithin(int milliseconds) {
  if (streams_.input < 0) {
    console_.flush();
    return milliseconds < 0 ? console_.readKey() : console_.readKeyWithin(milliseconds);
  }
  if (milliseconds >= 0 && detail::waitForInput(streams_.input, milliseconds) == 0) return Console::kNoKey;
  unsigned char c = 0;
  ssize_t n;
  do n = ::read(streams_.input, &c, 1);
  while (n < 0 && errno == EINTR);
  return n == 1 ? c : -1;
}

std::optional<std::string> Interpreter::readLine() {
  if (streams_.input < 0) {
    console_.flush();
    return console_.readLine();
  }
  std::string line;
  bool any = false;
  for (int c; (c = readKey()) >= 0;) {
    any = true;
    if (c == '\n') break;
    line += static_cast<char>(c);
  }
  if (!any) return std::nullopt;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void Interpreter::stop(const std::string& reason) {
  stopReason_ = reason;
  clearBatches();
  errorLevel_ = errorLevel_ ? errorLevel_ : 1;
}

// A stop asked for on the console ends every batch file of the line, however deeply CALL and FOR
// have nested them, and the rest of a FOR.
bool Interpreter::stopRequested() {
  if (!userStopped_ && console_.interrupted()) {
    userStopped_ = true;
    clearBatches();
  }
  return userStopped_;
}

void Interpreter::drain(std::size_t depth) {
  while (batches_.size() > depth) {
    if (stopRequested()) return;
    Batch& top = batches_.back();
    std::string line;
    long next = top.offset;
    switch (batchText_.line(top.hostPath, top.offset, line, next)) {
      case detail::BatchText::Read::Missing:
        message("Batch file missing");
        popBatch();
        continue;
      case detail::BatchText::Read::End:
        popBatch();
        continue;
      case detail::BatchText::Read::Line:
        top.offset = next;
        break;
    }
    execute(line, true);
  }
}

void Interpreter::startBatch(const std::string& hostPath, std::vector<std::string> parameters, bool replace) {
  ++batchStarts_;
  Batch b{hostPath, std::move(parameters), 0, echo_};
  if (replace && !batches_.empty()) {
    b.callerEcho = batches_.back().callerEcho;
    batches_.back() = std::move(b);
    return;
  }
  if (batches_.size() > lineDepth_ && !roomForCall(b)) {
    // Out of memory for one more: the whole chain of calls unwinds to the batch file this line
    // started, which goes on after its own CALL (the launcher's plixa.bat goes on with its cycle).
    message(kInsufficientMemory);
    while (batches_.size() > lineDepth_ + 1) popBatch();
    batches_.shrink_to_fit();
    return;
  }
  if (batches_.empty()) echo_ = true;  // a batch file started from the prompt echoes until told not to
  batches_.push_back(std::move(b));
}

bool Interpreter::roomForCall(const Batch& next) const {
  if (batches_.size() >= kMaxCallDepth) return false;
  auto bytesOf = [](const Batch& b) {
    std::size_t n = b.hostPath.size();
    for (const std::string& p : b.parameters) n += p.size() + sizeof p;
    return n;
  };
  std::size_t bytes = bytesOf(next);
  for (const Batch& b : batches_) bytes += bytesOf(b);
  return bytes <= kMaxCallBytes;
}

// A batch file that ends gives the one it returns to (or the prompt) its own ECHO state back.
void Interpreter::popBatch() {
  echo_ = batches_.back().callerEcho;
  batches_.pop_back();
}

void Interpreter::clearBatches() {
  if (batches_.empty()) return;
  echo_ = batches_.front().callerEcho;
  batches_.clear();
}

bool Interpreter::jumpTo(std::string_view label) {
  if (batches_.empty()) return false;
  Batch& top = batches_.back();
  // DOS compares the first eight characters of a label only.
  const long offset = batchText_.labelOffset(top.hostPath, label);
  if (offset < 0) return false;
  top.offset = offset;
  return true;
}

std::string Interpreter::expand(const std::string& line) const {
  if (batches_.empty()) return line;
  const std::vector<std::string>& params = batches_.back().parameters;
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '%') {
      out += line[i];
      continue;
    }
    if (i + 1 >= line.size()) break;  // a lone percent sign at the end is dropped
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
      if (close == std::string::npos) continue;  // no closing '%': DOS drops the lone one
      out += variable(line.substr(i + 1, close - i - 1));
      i = close;
    }
  }
  return out;
}

void Interpreter::execute(const std::string& raw, bool inBatch) {
  machine_.forgetResolutions();  // the command before may have changed any folder
  const std::string expanded = inBatch ? expand(raw) : raw;
  std::size_t i = 0;
  bool quiet = false;
  while (i < expanded.size() && (isBlank(expanded[i]) || expanded[i] == '@')) {
    if (expanded[i] == '@') quiet = true;
    ++i;
  }
  const std::string line = expanded.substr(i);
  if (line.empty() || line[0] == ':') return;  // blank lines and labels do nothing
  if (inBatch && echo_ && !quiet) echoCommand(line);
  runPipeline(line, inBatch);
}

void Interpreter::echoCommand(const std::string& line) {
  // An echoed command is shown as DOS shows its prompt: after a blank line.
  console_.write("\n" + prompt() + line + "\n");
}

void Interpreter::runPipeline(const std::string& line, bool inBatch) {
  if (line.find_first_of("<>|") == std::string::npos || isComment(line)) return dispatch(line, inBatch, false);
  Pipeline pipeline = parsePipeline(line);
  if (pipeline.syntaxError) return message("Syntax error");
  OwnedFd carry;  // what the command before wrote, for the next one to read
  // A command that cannot run for want of its files has not succeeded either.
  auto failed = [this](const std::string& text) {
    message(text);
    errorLevel_ = errorLevel_ ? errorLevel_ : 1;
  };
  for (std::size_t k = 0; k < pipeline.stages.size(); ++k) {
    const PipelineStage& stage = pipeline.stages[k];
    const bool piped = k + 1 < pipeline.stages.size();
    Streams streams = streams_;
    OwnedFd input, output;
    std::string error;
    if (stage.input) {
      if (!openRedirection(machine_, *stage.input, false, false, input, error)) return failed(error);
      streams.input = input.get();
    } else if (carry.get() >= 0) {
      input = std::move(carry);
      streams.input = input.get();
    }
    if (stage.output) {
      filesMayHaveChanged();  // it may name the batch file itself
      if (!openRedirection(machine_, *stage.output, true, stage.append, output, error)) return failed(error);
      streams.output = output.get();
    } else if (piped) {
      output = pipeFile();
      if (output.get() < 0) return failed("Intermediate file error during pipe");
      streams.output = output.get();
    }
    const Streams saved = streams_;
    const int savedError = outputError_;
    streams_ = streams;
    outputError_ = 0;
    dispatch(stage.command, inBatch, false);
    streams_ = saved;
    const int writeError = outputError_;
    outputError_ = savedError;
    if (writeError != 0) {
      // What the command wrote did not all arrive: it failed, and a pipe's next command would
      // read a part of it as if it were the whole.
      std::string file = pipeFolder();
      if (stage.output) {
        try {
          file = machine_.absolute(*stage.output);
        } catch (const DosError&) {
          file = *stage.output;
        }
      }
      return failed(writeErrorText(writeError) + " (" + file + ")");
    }
    if (exitRequested_ || stopped()) return;
    if (piped) {
      // The next command reads what this one wrote; one whose output went to a file gives it none.
      if (stage.output)
        carry.reset(::open("/dev/null", O_RDONLY | O_CLOEXEC));
      else if (::lseek(output.get(), 0, SEEK_SET) == 0)
        carry = std::move(output);
    }
  }
}

void Interpreter::dispatch(const std::string& command, bool inBatch, bool isCall) {
  // "call call ... X" and "if C if C ... X" are walked in this loop, never by recursion: each
  // built-in that runs the rest of its line hands back where that rest starts.
  std::string_view rest = command;
  for (;;) {
    std::size_t start = 0;
    while (start < rest.size() && isBlank(rest[start])) ++start;
    rest.remove_prefix(start);
    if (rest.empty()) return;
    char drive = 0;
    if (isDriveChange(rest, drive)) {
      try {
        machine_.changeDrive(drive);
      } catch (const DosError& e) {
        message(e.what());
      }
      return;
    }
    std::size_t n = 0;
    while (n < rest.size() && !endsCommandWord(rest[n])) ++n;
    const Builtin* builtin = n <= 8 ? findBuiltin(upperCase(std::string(rest.substr(0, n)))) : nullptr;
    if (!builtin || !builtin->leavesFilesAlone) filesMayHaveChanged();
    if (!builtin) return external(rest, inBatch, isCall);
    Call call(*this, rest.substr(n), inBatch);
    builtin->run(call);
    if (!call.next()) return;
    rest = call.next()->first;
    isCall = isCall || call.next()->second;
  }
}

std::string programFileName(std::string_view line) {
  std::string_view rest = line;
  for (;;) {
    std::size_t start = 0;
    while (start < rest.size() && (isBlank(rest[start]) || rest[start] == '@')) ++start;
    rest.remove_prefix(start);
    char drive = 0;
    if (rest.empty() || isDriveChange(rest, drive)) return "";
    std::size_t n = 0;
    while (n < rest.size() && !endsCommandWord(rest[n])) ++n;
    const std::string name = upperCase(std::string(rest.substr(0, n)));
    if (n <= 8 && findBuiltin(name) != nullptr) {
      if (name != "CALL") return "";
      rest.remove_prefix(n);
      continue;
    }
    std::string word = detail::firstWord(std::string(rest)).first;
    word = word.substr(0, word.find_first_of("<>|"));  // "plixa>out" starts plixa
    const std::size_t folder = word.find_last_of("\\/:");
    return folder == std::string::npos ? word : word.substr(folder + 1);
  }
}

bool Interpreter::runNested(const std::string& command, bool inBatch) {
  const std::size_t depth = batches_.size();
  const std::uint64_t starts = batchStarts_;
  dispatch(command, inBatch, false);
  if (exitRequested_ || stopped() || stopRequested()) return false;
  if (batches_.size() <= depth) return batchStarts_ == starts && batches_.size() == depth;
  if (nesting_ >= kMaxNesting) {
    message(kInsufficientMemory);
    while (batches_.size() > depth) popBatch();
    return false;
  }
  // A batch file called from FOR runs to its end before the next item, on the console as any
  // batch file's lines do.
  ++nesting_;
  const Streams saved = streams_;
  const bool wasFor = inFor_;
  streams_ = Streams{};
  inFor_ = false;
  drain(depth);
  inFor_ = wasFor;
  streams_ = saved;
  --nesting_;
  return !(exitRequested_ || stopped() || userStopped_) && batches_.size() == depth;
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

void Interpreter::filesMayHaveChanged() {
  batchText_.mayHaveChanged();
  machine_.forgetResolutions();
}

void Interpreter::external(std::string_view line, bool inBatch, bool isCall) {
  const auto [word, tail] = detail::firstWord(std::string(line));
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

  if (refused_ && refused_(std::string(line))) {
    errorLevel_ = 1;
    return message(refusal_);
  }
  const std::optional<ProgramMatch> match = findProgram(machine_, word, variable("PATH"), hostSearchPath_);
  if (!match) {
    if (guarded) return stop(word + " could not be found");
    return message(kBadCommand);
  }
  if (match->batch) {
    // DOS splits batch parameters at blanks, commas, semicolons and equals signs, and a quote is
    // a character like any other: "e f" gives %1 "e and %2 f".
    std::vector<std::string> params = detail::splitAny(tail, " \t,;=");
    params.insert(params.begin(), word);
    // Without "call" a batch file takes the place of the one running, as in DOS.
    startBatch(match->hostPath, std::move(params), inBatch && !isCall);
    return;
  }

  std::string folder;
  try {
    folder = machine_.hostCurrentDirectory();
  } catch (const DosError& e) {
    return message(e.what());
  }
  // Arguments are DOS text; the host program reads UTF-8.
  std::vector<std::string> arguments = splitArguments(tail);
  for (std::string& a : arguments) a = hostTextOf(a);
  console_.releaseTerminal();
  const ChildStatus status =
      ownProgram_ != nullptr && isRunningExecutable(match->device, match->inode)
          ? runForked(ownProgram_, match->hostPath, arguments, folder, childEnvironment(), streams_.input,
                      streams_.output)
          : runChild(match->hostPath, arguments, folder, childEnvironment(), streams_.input, streams_.output);
  console_.reclaimTerminal();
  machine_.forgetResolutions();  // the program may have changed any folder
  if (status.signal == SIGINT) console_.programInterrupted();
  if (!status.started) {
    if (guarded) return stop(word + " could not be started: " + status.error);
    return message(kBadCommand);
  }
  errorLevel_ = status.errorLevel();
  if (guarded && status.signal) return stop(word + " was ended by signal " + std::to_string(status.signal) + " (" +
                                            strsignal(status.signal) + ")");
  if (guarded && status.exitCode != 0) return stop(word + " ended with exit status " + std::to_string(status.exitCode));
}

// What a built-in command reaches of the interpreter.

bool Call::inBatch() const { return inBatch_ && !shell_.batches_.empty(); }
Machine& Call::machine() { return shell_.machine_; }
bool Call::write(std::string_view bytes) { return shell_.write(bytes); }
bool Call::writesToConsole() const { return shell_.streams_.output < 0; }
int Call::screenRows() { return shell_.console_.rows(); }
void Call::fail(std::string_view message) { shell_.message(message); }
int Call::readKey() { return shell_.readKey(); }
int Call::readKeyWithin(int milliseconds) { return shell_.readKeyWithin(milliseconds); }
std::optional<std::string> Call::readLine() { return shell_.readLine(); }

char Call::ask(std::string_view question, std::string_view letters) {
  for (;;) {
    shell_.console_.write(question);
    shell_.console_.flush();
    const std::optional<std::string> answer = shell_.readLine();
    if (!answer) {
      shell_.console_.write("\n");
      return 0;
    }
    if (shell_.streams_.input >= 0) shell_.console_.write(*answer + "\n");  // show an answer read from a file
    const std::string_view t = detail::trimView(*answer);
    if (!t.empty() && letters.find(upperDos(t[0])) != std::string_view::npos) return upperDos(t[0]);
  }
}

void Call::clearScreen() {
  if (shell_.streams_.output >= 0)
    shell_.write("\x1b[2J");
  else
    shell_.console_.clear();
}

int Call::errorLevel() const { return shell_.errorLevel_; }
void Call::setErrorLevel(int level) { shell_.errorLevel_ = level; }
bool Call::echo() const { return shell_.echo_; }
void Call::setEcho(bool on) { shell_.echo_ = on; }
std::string Call::variable(const std::string& name) const { return shell_.variable(name); }
void Call::setVariable(const std::string& name, const std::string& value) { shell_.setVariable(name, value); }
const std::vector<std::pair<std::string, std::string>>& Call::variables() const { return shell_.variables_; }
void Call::continueWith(std::string_view rest, bool asCall) { next_.emplace(rest, asCall); }

bool Call::runEach(const std::string& command) {
  // Each command FOR runs shows as a batch line does, unless it starts with '@'.
  std::size_t i = 0;
  while (i < command.size() && isBlank(command[i])) ++i;
  const bool quiet = i < command.size() && command[i] == '@';
  const std::string line = command.substr(quiet ? i + 1 : i);
  if (shell_.echo_ && !quiet) shell_.echoCommand(line);
  shell_.inFor_ = true;
  shell_.forEnded_ = false;
  const bool goOn = shell_.runNested(line, inBatch_) && !shell_.forEnded_;
  shell_.inFor_ = false;
  shell_.forEnded_ = false;
  return goOn;
}

bool Call::inFor() const { return shell_.inFor_; }
void Call::endFor() { shell_.forEnded_ = true; }
bool Call::jumpTo(std::string_view label) { return shell_.jumpTo(label); }
void Call::endBatch() {
  if (!shell_.batches_.empty()) shell_.popBatch();
}
void Call::shiftParameters() {
  if (!shell_.batches_.empty() && !shell_.batches_.back().parameters.empty())
    shell_.batches_.back().parameters.erase(shell_.batches_.back().parameters.begin());
}
bool Call::permanent() const { return shell_.permanent_; }
void Call::exitAll() {
  shell_.exitRequested_ = true;
  shell_.clearBatches();
}

}  // namespace dos
