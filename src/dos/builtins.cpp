// The built-in commands of the interpreter. Each is a function of a Call and one row of kBuiltins;
// a new command is its function and its row.
#include "dos/builtins.h"


#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <tuple>

#include "dos/hostfs.h"
#include "dos/listing.h"
#include "dos/names.h"
#include "dos/programs.h"

#ifndef PLIXA_VERSION
#define PLIXA_VERSION "2.2"
#endif

namespace dos {

namespace {

using detail::firstWordView;
using detail::isBlank;
using detail::trimBlanks;
using detail::trimView;
using detail::upperCase;

std::string withoutQuotes(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return s;
}

void cmdCd(Call& c) {
  const std::string arg = withoutQuotes(trimBlanks(std::string(c.tail())));
  try {
    if (arg.empty()) {
      c.write(c.machine().currentDirectory() + "\n");
    } else if (arg.size() == 2 && arg[1] == ':') {
      c.write(c.machine().currentDirectory(arg[0]) + "\n");
    } else {
      c.machine().changeDirectory(arg);
    }
  } catch (const DosError& e) {
    c.fail(e.code() == ErrorCode::PathNotFound ? "Invalid directory" : e.what());
  }
}

void cmdEcho(Call& c) {
  const std::string_view tail = c.tail();
  const std::string t = upperCase(std::string(trimView(tail)));
  if (t.empty() && (tail.empty() || isBlank(tail[0]))) {
    c.write(std::string("ECHO is ") + (c.echo() ? "on" : "off") + "\n");
  } else if (t == "ON" && isBlank(tail[0])) {
    c.setEcho(true);
  } else if (t == "OFF" && isBlank(tail[0])) {
    c.setEcho(false);
  } else {
    c.write(std::string(tail.substr(1)) + "\n");  // the text as written, trailing spaces and all
  }
}

void cmdRem(Call&) {}

void cmdGoto(Call& c) {
  if (!c.inBatch()) return;
  std::string_view label = firstWordView(c.tail()).first;
  while (!label.empty() && label[0] == ':') label.remove_prefix(1);
  // "goto %1" without a parameter: DOS says so and goes on with the next line.
  if (label.empty()) return c.fail("No batch label specified");
  if (c.jumpTo(label)) return;
  c.fail("Label not found");
  c.endBatch();
}

void cmdCall(Call& c) {
  const std::string_view rest = trimView(c.tail());
  if (!rest.empty()) c.continueWith(rest, true);
}

void cmdPause(Call& c) {
  c.write("Press any key to continue . . .");
  c.readKey();
  c.write("\n");
}

void cmdCls(Call& c) { c.clearScreen(); }

void cmdType(Call& c) {
  const std::vector<std::string> words = splitArguments(std::string(c.tail()));
  for (const std::string& w : words)
    if (w.size() > 1 && w[0] == '/') return c.fail("Invalid switch - " + upperCase(w));  // TYPE has none
  if (words.empty()) return c.fail("Required parameter missing");
  if (words.size() > 1) return c.fail("Too many parameters - " + words[1]);
  const std::string& name = words[0];
  if (deviceName(name) == "NUL") return;
  try {
    // A '?' may be part of a listed name (a character code page 437 lacks); a pattern is refused.
    if (hasWildcard(name) && !detail::isHostFile(c.machine().hostPath(name)))
      return c.fail("Invalid filename or file not found");
    // A piece at a time, so the first bytes show at once and memory stays flat; the bytes as
    // they are: a file without a last line end leaves the cursor after its text.
    const std::string host = c.machine().hostPath(name);
    bool started = false;
    try {
      detail::readHostFileInPieces(host, [&](std::string_view piece) {
        started = true;
        const auto eof = piece.find('\x1a');
        // A write that fails (a full disk under a redirection) ends the reading; the interpreter
        // reports it when the command ends.
        return c.write(piece.substr(0, eof)) && eof == std::string_view::npos;
      });
    } catch (const DosError& e) {
      if (!started) throw;
      // Part-way: what was shown stays, the file is named, and a batch file can test the level.
      c.fail(std::string(e.what()) + " (" + name + ")");
      c.setErrorLevel(1);
      return;
    }
  } catch (const DosError& e) {
    c.fail(e.code() == ErrorCode::FileNotFound ? std::string(e.what()) + " - " + name : std::string(e.what()));
  }
}

constexpr char kVersion[] = "PLIXA command interpreter version " PLIXA_VERSION;

void cmdVer(Call& c) { c.write(std::string("\n") + kVersion + "\n\n"); }

// PROMPT TEXT sets the prompt's $ codes; PROMPT alone brings DOS's own back.
void cmdPrompt(Call& c) {
  std::string_view t = c.tail();
  while (!t.empty() && (isBlank(t.front()) || t.front() == '=')) t.remove_prefix(1);
  c.setVariable("PROMPT", std::string(t));
}

void cmdSet(Call& c) {
  std::string_view t = c.tail();
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) {
    // SET alone lists the environment; a name without '=' is no command DOS knows.
    if (!trimView(t).empty()) return c.fail("Syntax error");
    for (const auto& [name, value] : c.variables()) c.write(name + "=" + value + "\n");
    return;
  }
  // DOS keeps the blanks around '=': "SET A = 1" sets "A " to " 1".
  const std::string name = upperCase(std::string(t.substr(0, eq)));
  if (name.empty()) return c.fail("Syntax error");
  c.setVariable(name, std::string(t.substr(eq + 1)));
}

void cmdPath(Call& c) {
  std::string t = trimBlanks(std::string(c.tail()));
  if (!t.empty() && t[0] == '=') t = trimBlanks(t.substr(1));
  if (t.empty()) {
    const std::string path = c.variable("PATH");
    c.write((path.empty() ? std::string("No Path") : "PATH=" + path) + "\n");
  } else if (t == ";") {
    c.setVariable("PATH", "");
  } else {
    c.setVariable("PATH", upperCase(t));
  }
}

void cmdExit(Call& c) {
  if (c.permanent()) return;
  const std::string t = trimBlanks(std::string(c.tail()));
  if (!t.empty() && t.size() < 10 && t.find_first_not_of("0123456789") == std::string::npos)
    c.setErrorLevel(std::atoi(t.c_str()) & 0xff);
  c.exitAll();
}

// IF EXIST: a file, a wildcard that matches a file, or a device; directories are not files to
// DOS, but NUL is in every directory that exists ("IF EXIST SUB\NUL").
bool exists(Machine& machine, const std::string& name) {
  try {
    if (!deviceName(name).empty()) {
      const auto sep = name.find_last_of("\\/:");
      const std::string folder = sep == std::string::npos ? "." : name.substr(0, sep + 1);
      return detail::isHostDirectory(machine.hostPath(folder));
    }
    if (!hasWildcard(name)) return detail::isHostFile(machine.hostPath(name));
    for (const DirEntry& e : matchFiles(machine, name).entries)
      if (!e.directory) return true;
  } catch (const DosError&) {
    // a drive that is invalid or not ready, or a folder that does not exist, holds nothing
  }
  return false;
}

void cmdIf(Call& c) {
  std::string_view rest = c.tail();
  auto [word, after] = firstWordView(rest);
  bool negate = false;
  while (word.size() == 3 && detail::sameName(std::string(word), "NOT")) {
    negate = !negate;
    rest = after;
    std::tie(word, after) = firstWordView(rest);
  }
  bool condition = false;
  std::string_view command;
  const std::string up = upperCase(std::string(word.substr(0, 11)));
  if (word.size() <= 10 && (up == "ERRORLEVEL" || up == "EXIST")) {
    const auto [operand, remainder] = firstWordView(after);
    if (operand.empty()) return c.fail("Syntax error");
    if (up == "ERRORLEVEL") {
      if (operand.size() > 9 || operand.find_first_not_of("0123456789") != std::string_view::npos)
        return c.fail("Syntax error");
      condition = c.errorLevel() >= std::atoi(std::string(operand).c_str());
    } else {
      condition = exists(c.machine(), std::string(operand));
    }
    command = remainder;
  } else {
    const auto eq = rest.find("==");
    if (eq == std::string_view::npos) return c.fail("Syntax error");
    const std::string_view left = trimView(rest.substr(0, eq));
    std::string_view right = rest.substr(eq + 2);
    while (!right.empty() && isBlank(right.front())) right.remove_prefix(1);
    std::size_t end = 0;
    bool quoted = false;
    while (end < right.size() && (quoted || !isBlank(right[end]))) {
      if (right[end] == '"') quoted = !quoted;
      ++end;
    }
    // "IF %1==x" with an empty %1 is a syntax error in DOS, not a false condition.
    if (left.empty() || end == 0) return c.fail("Syntax error");
    condition = left == right.substr(0, end);
    command = right.substr(end);
  }
  command = trimView(command);
  if (command.empty()) return c.fail("Syntax error");
  if (condition != negate) c.continueWith(command, false);
}

void cmdShift(Call& c) { c.shiftParameters(); }

// CHOICE [/C[:]keys] [/N] [/S] [/T[:]c,nn] [text]: shows the text and "[Y,N]?", waits for one of
// the keys and sets ERRORLEVEL to its place among them (1 for the first); 255 after a bad switch.
// Being a program in DOS, it sets ERRORLEVEL as programs do.
void cmdChoice(Call& c) {
  auto refuse = [&c](const std::string& message) {
    c.fail("CHOICE: " + message);
    c.setErrorLevel(255);
  };
  std::string keys = "YN", text;
  bool listKeys = true, caseSensitive = false, timed = false, textSeen = false, textDone = false;
  char fallback = 0;
  int seconds = 0;
  const std::string_view t = c.tail();
  for (std::size_t i = 0;;) {
    while (i < t.size() && isBlank(t[i])) ++i;
    if (i == t.size()) break;
    if (t[i] == '/') {
      std::size_t end = i;
      while (end < t.size() && !isBlank(t[end])) ++end;
      const std::string word(t.substr(i, end - i));
      i = end;
      const char letter = word.size() > 1 ? upperDos(word[1]) : 0;
      std::string value = word.substr(std::min<std::size_t>(2, word.size()));
      if ((letter == 'C' || letter == 'T') && !value.empty() && value[0] == ':') value.erase(0, 1);
      if (letter == 'C') {
        if (value.empty()) return refuse("invalid choice switch syntax. Expected form: /C[:]choices");
        keys = value;
      } else if (letter == 'T') {
        const bool good = value.size() >= 3 && value.size() <= 4 && value[1] == ',' &&
                          value.find_first_not_of("0123456789", 2) == std::string::npos;
        if (!good) return refuse("Incorrect timeout syntax. Expected form Tc,nn or T:c,nn");
        timed = true;
        fallback = value[0];
        seconds = std::atoi(value.c_str() + 2);
      } else if (letter == 'N' && word.size() == 2) {
        listKeys = false;
      } else if (letter == 'S' && word.size() == 2) {
        caseSensitive = true;
      } else {
        return refuse("invalid switch - " + upperCase(word));
      }
      textDone = textSeen;
      continue;
    }
    if (textDone) return refuse("only one prompt string allowed");
    textSeen = true;
    // The text runs to the next switch; quotes keep a '/' or trailing blanks in it.
    if (t[i] == '"') {
      const auto close = t.find('"', i + 1);
      text += std::string(t.substr(i + 1, (close == std::string_view::npos ? t.size() : close) - i - 1));
      i = close == std::string_view::npos ? t.size() : close + 1;
      continue;
    }
    std::size_t end = i;
    while (end < t.size() && !(t[end] == '/' && isBlank(t[end - 1]))) ++end;
    text += trimBlanks(std::string(t.substr(i, end - i)));
    i = end;
  }
  if (!caseSensitive)
    for (char& k : keys) k = upperDos(k);
  auto place = [&](int key) {
    for (std::size_t k = 0; k < keys.size(); ++k)
      if (caseSensitive ? keys[k] == static_cast<char>(key) : keys[k] == upperDos(static_cast<char>(key)))
        return static_cast<int>(k);
    return -1;
  };
  if (timed && place(static_cast<unsigned char>(fallback)) < 0)
    return refuse("Timeout default not in specified (or default) choices.");

  std::string question = text;
  if (listKeys) {
    question += '[';
    for (std::size_t k = 0; k < keys.size(); ++k) question += (k ? "," : "") + std::string(1, keys[k]);
    question += "]?";
  }
  c.write(question);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int key;
    if (timed) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      key = c.readKeyWithin(static_cast<int>(std::max<std::int64_t>(0, left.count())));
      if (key == Console::kNoKey || key < 0) key = static_cast<unsigned char>(fallback);
    } else {
      key = c.readKey();
    }
    if (key < 0 || key == 3) {  // the input ended, or Ctrl+C: no choice, as after Ctrl+Break
      c.write(key == 3 ? "^C\n" : "\n");
      return c.setErrorLevel(0);
    }
    const int k = place(key);
    if (k < 0) {
      c.write("\a");  // not one of the keys: a beep, and the wait goes on
      continue;
    }
    c.write(std::string(1, keys[static_cast<std::size_t>(k)]) + "\n");
    return c.setErrorLevel(k + 1);
  }
}

// Command words, upper case, with the command that each runs. Words not here are programs. What
// IF, CALL and FOR run is judged as a command of its own, and redirections apart, so they leave
// files alone themselves.
constexpr bool kLeavesFilesAlone = true;
const Builtin kBuiltins[] = {
    {{"CD", "CHDIR"}, cmdCd, kLeavesFilesAlone},
    {{"ECHO"}, cmdEcho, kLeavesFilesAlone},
    {{"REM"}, cmdRem, kLeavesFilesAlone},
    {{"GOTO"}, cmdGoto, kLeavesFilesAlone},
    {{"CALL"}, cmdCall, kLeavesFilesAlone},
    {{"PAUSE"}, cmdPause},
    {{"CLS"}, cmdCls, kLeavesFilesAlone},
    {{"DIR"}, cmdDir},  // its /P waits for a key
    {{"VOL"}, cmdVol, kLeavesFilesAlone},
    {{"TYPE"}, cmdType, kLeavesFilesAlone},
    {{"VER"}, cmdVer, kLeavesFilesAlone},
    {{"PROMPT"}, cmdPrompt, kLeavesFilesAlone},
    {{"SET"}, cmdSet, kLeavesFilesAlone},
    {{"PATH"}, cmdPath, kLeavesFilesAlone},
    {{"EXIT"}, cmdExit, kLeavesFilesAlone},
    {{"IF"}, cmdIf, kLeavesFilesAlone},
    {{"SHIFT"}, cmdShift, kLeavesFilesAlone},
    {{"CHOICE"}, cmdChoice},
    {{"COPY"}, cmdCopy},
    {{"DEL", "ERASE"}, cmdDel},
    {{"MD", "MKDIR"}, cmdMd},
    {{"RD", "RMDIR"}, cmdRd},
    {{"REN", "RENAME"}, cmdRen},
    {{"FOR"}, cmdFor, kLeavesFilesAlone},
};

}  // namespace

std::string promptText(const std::string& codes, const Machine& machine) {
  std::string out;
  // The clock is read for $T and $D only, once for the whole prompt.
  std::tm tm{};
  bool clockRead = false;
  auto clock = [&]() -> const std::tm& {
    if (!clockRead) {
      const std::time_t now = std::time(nullptr);
      localtime_r(&now, &tm);
      clockRead = true;
    }
    return tm;
  };
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != '$') {
      out += codes[i];
      continue;
    }
    if (++i == codes.size()) break;
    char buffer[32];
    switch (upperDos(codes[i])) {
      case 'Q': out += '='; break;
      case '$': out += '$'; break;
      case 'T': {
        const std::tm& t = clock();
        std::snprintf(buffer, sizeof buffer, "%2d:%02d:%02d.00", t.tm_hour, t.tm_min, t.tm_sec);
        out += buffer;
        break;
      }
      case 'D':
        std::strftime(buffer, sizeof buffer, "%a %m-%d-%Y", &clock());
        out += buffer;
        break;
      case 'P': out += machine.currentDirectory(); break;
      case 'V': out += kVersion; break;
      case 'N': out += machine.currentDrive(); break;
      case 'G': out += '>'; break;
      case 'L': out += '<'; break;
      case 'B': out += '|'; break;
      case 'H':  // backspace: takes back the character before
        if (!out.empty()) out.pop_back();
        break;
      case 'E': out += '\x1b'; break;
      case '_': out += '\n'; break;
      default: break;  // DOS drops a code it does not know
    }
  }
  return out;
}

const Builtin* findBuiltin(std::string_view word) {
  if (word.empty()) return nullptr;
  for (const Builtin& b : kBuiltins)
    for (std::string_view name : b.names)
      if (name == word) return &b;
  return nullptr;
}

std::span<const Builtin> builtinTable() { return kBuiltins; }

}  // namespace dos
