// The built-in commands of the interpreter. Each is a function of a Call and one row of kBuiltins;
// a new command is its function and its row.
#include "dos/builtins.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <tuple>

#include "dos/hostfs.h"
#include "dos/listing.h"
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

void cmdDir(Call& c) {
  Machine& machine = c.machine();
  std::string target;
  for (const std::string& arg : splitArguments(std::string(c.tail())))
    if (arg[0] != '/' && target.empty()) target = arg;  // switches such as /w and /p change nothing here
  std::string folderPath = target.empty() ? machine.currentDirectory() : target;
  std::string pattern = "*.*";
  std::string host, absolute;
  try {
    host = machine.hostPath(folderPath);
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
        folderPath = machine.currentDirectory();
      }
      pattern = last.find('.') == std::string::npos ? last + ".*" : last;
      host = machine.hostPath(folderPath);
    }
    absolute = machine.absolute(folderPath);
  } catch (const DosError& e) {
    return c.fail(e.what());
  }

  c.write("\n Volume in drive " + std::string(1, absolute[0]) + " has no label\n");
  c.write(" Directory of " + absolute + "\n\n");
  std::vector<DirEntry> entries;
  try {
    entries = listHostFolder(host, pattern);
  } catch (const DosError&) {
    return c.fail(errorText(ErrorCode::FileNotFound));
  }
  std::size_t count = 0;
  std::uintmax_t bytes = 0;
  auto line = [&](const std::string& name, const DirEntry& e) {
    c.write(dirNameColumns(name) + (e.directory ? std::string(" <DIR>        ") : padLeft(withCommas(e.size), 14)) +
            " " + dirDateTime(e.modified) + "\n");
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
  for (const DirEntry& e : entries) line(e.name, e);
  if (count == 0) return c.fail(errorText(ErrorCode::FileNotFound));
  c.write(padLeft(std::to_string(count), 9) + " file(s)" + padLeft(withCommas(bytes), 15) + " bytes\n");
  struct statvfs fs {};
  if (::statvfs(host.c_str(), &fs) == 0)
    c.write(padLeft(withCommas(static_cast<std::uintmax_t>(fs.f_bavail) * fs.f_frsize), 32) + " bytes free\n");
}

void cmdType(Call& c) {
  const std::string name = withoutQuotes(trimBlanks(std::string(c.tail())));
  if (name.empty()) return c.fail("Required parameter missing");
  if (deviceName(name) == "NUL") return;
  try {
    // A '?' may be part of a listed name (a character code page 437 lacks); a pattern is refused.
    if (hasWildcard(name) && !detail::isHostFile(c.machine().hostPath(name)))
      return c.fail("Invalid filename or file not found");
    // A piece at a time, so the first bytes show at once and memory stays flat.
    const std::string host = c.machine().hostPath(name);
    bool started = false, shown = false;
    char last = 0;
    try {
      detail::readHostFileInPieces(host, [&](std::string_view piece) {
        started = true;
        const auto eof = piece.find('\x1a');
        const std::string_view part = piece.substr(0, eof);
        if (!part.empty()) {
          shown = true;
          last = part.back();
        }
        c.write(part);
        return eof == std::string_view::npos;
      });
    } catch (const DosError& e) {
      if (!started) throw;
      // Part-way: what was shown stays, the file is named, and a batch file can test the level.
      c.fail(std::string(e.what()) + " - " + name);
      c.setErrorLevel(1);
      return;
    }
    // On the console the next prompt starts on a line of its own; a file gets the bytes only.
    if (c.writesToConsole() && shown && last != '\n') c.write("\n");
  } catch (const DosError& e) {
    c.fail(e.what());
  }
}

void cmdVer(Call& c) { c.write("\nPLIXA command interpreter version " PLIXA_VERSION "\n\n"); }

void cmdSet(Call& c) {
  std::string_view t = c.tail();
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) {
    const std::string prefix(trimView(t));
    bool any = false;
    for (const auto& [name, value] : c.variables()) {
      if (!prefix.empty() && !detail::sameName(name.substr(0, prefix.size()), prefix)) continue;
      c.write(name + "=" + value + "\n");
      any = true;
    }
    if (!any && !prefix.empty()) c.fail("Environment variable " + prefix + " not defined");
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

// Command words, upper case, with the command that each runs. Words not here are programs.
const Builtin kBuiltins[] = {
    {{"CD", "CHDIR"}, cmdCd},
    {{"ECHO"}, cmdEcho},
    {{"REM"}, cmdRem},
    {{"GOTO"}, cmdGoto},
    {{"CALL"}, cmdCall},
    {{"PAUSE"}, cmdPause},
    {{"CLS"}, cmdCls},
    {{"DIR"}, cmdDir},
    {{"TYPE"}, cmdType},
    {{"VER"}, cmdVer},
    {{"SET"}, cmdSet},
    {{"PATH"}, cmdPath},
    {{"EXIT"}, cmdExit},
    {{"IF"}, cmdIf},
    {{"SHIFT"}, cmdShift},
    {{"COPY"}, cmdCopy},
    {{"DEL", "ERASE"}, cmdDel},
    {{"MD", "MKDIR"}, cmdMd},
    {{"RD", "RMDIR"}, cmdRd},
    {{"REN", "RENAME"}, cmdRen},
    {{"FOR"}, cmdFor},
};

}  // namespace

const Builtin* findBuiltin(std::string_view word) {
  if (word.empty()) return nullptr;
  for (const Builtin& b : kBuiltins)
    for (std::string_view name : b.names)
      if (name == word) return &b;
  return nullptr;
}

}  // namespace dos
