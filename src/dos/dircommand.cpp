// DIR and VOL: a folder's listing and a drive's volume lines as DOS shows them. DIR's switches are
// one row each in kDirSwitches; the DIRCMD variable holds switches that every DIR starts from.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

#include "dos/builtins.h"
#include "dos/hostfs.h"
#include "dos/listing.h"
#include "dos/names.h"
#include "dos/programs.h"

namespace dos {

namespace {

using detail::joinDos;
using detail::padLeft;
using detail::upperCase;

// Lines DIR /P shows before it waits: the pause line and the line typed before fit the screen.
constexpr int kRowsBesidePage = 2;
constexpr char kInvalidSwitch[] = "Invalid switch - ";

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


std::string lowerCase(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// A name's base and extension when it fits DOS's 8.3 form; false for a longer host name.
bool splitEightThree(const std::string& name, std::string& base, std::string& ext) {
  const auto dot = name.rfind('.');
  base = dot == std::string::npos ? name : name.substr(0, dot);
  ext = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && ext.size() <= 3 && base.find('.') == std::string::npos &&
         name.find(' ') == std::string::npos;
}

// The name columns of a dir line: "NAME     EXT" for a name that fits 8.3, else the name itself.
std::string nameColumns(const std::string& name) {
  if (name == "." || name == "..") return padRight(name, 12);
  std::string base, ext;
  if (splitEightThree(name, base, ext)) return padRight(upperCase(base), 8) + " " + padRight(upperCase(ext), 3);
  return padRight(name, 12);
}

// The name as /W and /B show it: "NAME.EXT".
std::string shortName(const std::string& name) {
  std::string base, ext;
  return name != "." && name != ".." && splitEightThree(name, base, ext) ? upperCase(name) : name;
}

std::string dateTime(std::time_t when) {
  std::tm tm{};
  localtime_r(&when, &tm);
  char buffer[32];
  const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%02d  %2d:%02d%c", tm.tm_mon + 1, tm.tm_mday, tm.tm_year % 100,
                hour12, tm.tm_min, tm.tm_hour < 12 ? 'a' : 'p');
  return buffer;
}


// ---------------------------------------------------------------------------------------------
// Switches

struct DirOptions {
  bool pause = false;       // /P: wait after each screenful
  bool wide = false;        // /W: names only, five to a line
  bool bare = false;        // /B: names only, one to a line, no heading or totals
  bool lower = false;       // /L: names in lower case
  bool subfolders = false;  // /S: the folders below too
  bool ratio = false;       // /C[H]: compression ratios; no drive here is compressed
  bool attributesGiven = false;  // /A
  bool orderGiven = false;       // /O
  std::string attributes;  // of /A: "HS", "-D" ('-' before a letter: must not have it)
  std::string order;       // of /O: "GN", "-D" ('-' before a letter: the other way round)
  std::string ratioHost;   // of /C: "H"
};

// A switch: its letter, the flag it sets ("/-X" clears it), and for switches with a value the
// value's field and the letters it may hold (each may follow a '-').
struct DirSwitch {
  char letter;
  bool DirOptions::*flag;
  std::string DirOptions::*value;
  std::string_view letters;
};

const DirSwitch kDirSwitches[] = {
    {'P', &DirOptions::pause, nullptr, ""},
    {'W', &DirOptions::wide, nullptr, ""},
    {'B', &DirOptions::bare, nullptr, ""},
    {'L', &DirOptions::lower, nullptr, ""},
    {'S', &DirOptions::subfolders, nullptr, ""},
    {'C', &DirOptions::ratio, &DirOptions::ratioHost, "H"},
    {'A', &DirOptions::attributesGiven, &DirOptions::attributes, "DHSRA"},
    {'O', &DirOptions::orderGiven, &DirOptions::order, "NEDSGC"},
};

// Applies one switch ("/W", "/-P", "/A:-D", "/OGN"); the message when it is not one DIR knows.
std::string applySwitch(DirOptions& o, const std::string& text) {
  const std::string up = upperCase(text);
  std::size_t at = 1;
  const bool off = at < up.size() && up[at] == '-';
  if (off) ++at;
  if (at >= up.size()) return kInvalidSwitch + up;
  const DirSwitch* row = nullptr;
  for (const DirSwitch& s : kDirSwitches)
    if (s.letter == up[at]) row = &s;
  if (!row) return kInvalidSwitch + up;
  std::string value = up.substr(at + 1);
  if (!row->value) {
    if (!value.empty()) return kInvalidSwitch + up;
  } else {
    if (!value.empty() && value[0] == ':') value.erase(0, 1);
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (value[i] == '-' && i + 1 < value.size() && value[i + 1] != '-') continue;
      if (row->letters.find(value[i]) == std::string_view::npos) return "Parameter format not correct - " + up;
    }
    if (off && !value.empty()) return kInvalidSwitch + up;
    o.*(row->value) = off ? "" : value;
  }
  o.*(row->flag) = !off;
  return "";
}

// Applies every switch of a text ("/w/p", "/A:H /-W"); the other words are the paths it names.
std::string applySwitches(DirOptions& o, const std::string& text, std::vector<std::string>& paths) {
  for (const std::string& word : splitArguments(text)) {
    std::size_t start = 0;
    while (start < word.size()) {
      const auto slash = word.find('/', start + 1);
      const std::string piece = word.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (piece[0] == '/') {
        if (std::string bad = applySwitch(o, piece); !bad.empty()) return bad;
      } else {
        paths.push_back(piece);
      }
      if (slash == std::string::npos) break;
      start = slash;
    }
  }
  return "";
}

// ---------------------------------------------------------------------------------------------
// Which entries, in which order

bool hasAttribute(const DirEntry& e, char letter) {
  switch (letter) {
    case 'D': return e.directory;
    case 'H': return e.hidden;
    case 'R': return e.readOnly;
    case 'A': return !e.directory;  // a file written since the last backup: every host file
    default: return false;          // S: a host has no system files
  }
}

bool shown(const DirOptions& o, const DirEntry& e) {
  if (!o.attributesGiven) return !e.hidden;
  for (std::size_t i = 0; i < o.attributes.size(); ++i) {
    const bool wanted = o.attributes[i] != '-';
    if (!wanted) ++i;
    if (hasAttribute(e, o.attributes[i]) != wanted) return false;
  }
  return true;
}

int compareText(const std::string& a, const std::string& b) {
  const std::string ua = upperCase(a), ub = upperCase(b);
  return ua < ub ? -1 : ua > ub ? 1 : 0;
}

std::pair<std::string, std::string> baseAndExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return {name, ""};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

int compareBy(char key, const DirEntry& a, const DirEntry& b) {
  switch (key) {
    case 'N':
    case 'E': {
      // The names are cut only for the keys that look at them.
      const auto [baseA, extA] = baseAndExtension(a.name);
      const auto [baseB, extB] = baseAndExtension(b.name);
      if (key == 'N')
        if (const int n = compareText(baseA, baseB)) return n;
      return compareText(extA, extB);
    }
    case 'D': return a.modified < b.modified ? -1 : a.modified > b.modified ? 1 : 0;
    case 'S': return a.size < b.size ? -1 : a.size > b.size ? 1 : 0;
    case 'G': return a.directory == b.directory ? 0 : a.directory ? -1 : 1;
    default: return 0;  // C: no file here is compressed
  }
}

// /O alone sorts folders first, then by name; without /O the listing keeps the name order.
void sortEntries(const DirOptions& o, std::vector<DirEntry>& entries) {
  if (!o.orderGiven) return;
  const std::string order = o.order.empty() ? "GN" : o.order;
  std::stable_sort(entries.begin(), entries.end(), [&](const DirEntry& a, const DirEntry& b) {
    for (std::size_t i = 0; i < order.size(); ++i) {
      const bool reverse = order[i] == '-';
      if (reverse) ++i;
      const int n = compareBy(order[i], a, b);
      if (n) return reverse ? n > 0 : n < 0;
    }
    return false;
  });
}

// ---------------------------------------------------------------------------------------------
// The listing

struct Totals {
  std::size_t files = 0;
  std::uintmax_t bytes = 0;
};

std::string totalsLine(const Totals& t) {
  return padLeft(std::to_string(t.files), 9) + " file(s)" + padLeft(withCommas(t.bytes), 15) + " bytes";
}

// A volume's serial number as DOS shows it ("1A2B-3C4D"): made from the host folder of the drive,
// so it stays the same from run to run.
std::string serialNumber(const std::string& hostRoot) {
  std::uint32_t h = 2166136261u;
  for (const char ch : hostRoot) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%04X-%04X", static_cast<unsigned>(h >> 16), static_cast<unsigned>(h & 0xffff));
  return buffer;
}

// Writes DIR's lines, waiting after each screenful under /P.
class DirOutput {
 public:
  DirOutput(Call& c, bool pause) : c_(c), pause_(pause) {}
  void line(const std::string& text) {
    if (stopped_) return;
    c_.write(text + "\n");
    if (!pause_ || ++lines_ < c_.screenRows() - kRowsBesidePage) return;
    c_.write("Press any key to continue . . .");
    const int key = c_.readKey();
    if (key == 3) {  // Ctrl+C
      c_.write("^C\n");
      stopped_ = true;
      return;
    }
    c_.write("\n\n(continuing " + folder_ + ")\n");
    lines_ = 2;
  }
  void inFolder(const std::string& dosFolder) { folder_ = dosFolder; }
  bool stopped() const { return stopped_; }

 private:
  Call& c_;
  bool pause_;
  bool stopped_ = false;
  int lines_ = 0;
  std::string folder_;
};

struct DirRun {
  Call& c;
  const DirOptions& o;
  DirOutput out;
  std::string pattern;
  Totals all;
  std::set<std::pair<dev_t, ino_t>> seen;  // folders listed, so a link that loops is walked once

  std::string named(const std::string& name) const { return o.lower ? lowerCase(name) : name; }

  // Lists one folder; under /S then the folders below it. Nothing is shown for a folder without a
  // match under /S; without /S, "File not found".
  void folder(const std::string& dos, const std::string& host) {
    struct stat st {};
    if (::stat(host.c_str(), &st) == 0 && !seen.insert({st.st_dev, st.st_ino}).second) return;
    // A folder that may not be read is no empty folder.
    if (DIR* d = ::opendir(host.c_str())) {
      ::closedir(d);
    } else if (errno == EACCES || errno == EPERM) {
      const std::string denied = errorText(ErrorCode::AccessDenied);
      c.fail(o.subfolders ? denied + " - " + dos : denied);
      return;
    }
    // Under /S every subfolder is wanted for the walk; else only what the pattern matches needs
    // its size and time from the host.
    std::vector<DirEntry> listed;
    try {
      listed = listHostFolder(host, o.attributesGiven, o.subfolders ? std::string() : pattern);
    } catch (const DosError&) {
      if (!o.subfolders) c.fail(errorText(ErrorCode::FileNotFound));
      return;
    }
    std::vector<DirEntry> entries;
    if (!o.bare && dos.size() > 3 && pattern == "*.*") {
      // "." and ".." stand first in every folder but the root.
      DirEntry self;
      self.directory = true;
      self.modified = st.st_mtime;
      for (const char* name : {".", ".."}) {
        self.name = self.hostName = name;
        if (shown(o, self)) entries.push_back(self);
      }
    }
    const std::size_t dots = entries.size();
    for (const DirEntry& e : listed)
      if (matchesPattern(e.name, pattern) && shown(o, e)) entries.push_back(e);
    std::vector<DirEntry> sorted(entries.begin() + static_cast<std::ptrdiff_t>(dots), entries.end());
    sortEntries(o, sorted);
    std::copy(sorted.begin(), sorted.end(), entries.begin() + static_cast<std::ptrdiff_t>(dots));

    if (entries.empty()) {
      if (!o.subfolders) c.fail(errorText(ErrorCode::FileNotFound));
    } else {
      show(dos, entries);
    }
    if (!o.subfolders) return;
    for (const DirEntry& e : listed) {
      if (out.stopped()) return;
      if (e.directory && (!e.hidden || o.attributesGiven))
        folder(joinDos(dos, e.name), host == "/" ? "/" + e.hostName : host + "/" + e.hostName);
    }
  }

  void show(const std::string& dos, const std::vector<DirEntry>& entries) {
    out.inFolder(dos);
    Totals here;
    for (const DirEntry& e : entries) {
      ++here.files;
      here.bytes += e.size;
    }
    all.files += here.files;
    all.bytes += here.bytes;
    if (o.bare) {
      for (const DirEntry& e : entries) out.line(named(o.subfolders ? joinDos(dos, shortName(e.name)) : shortName(e.name)));
      return;
    }
    if (o.subfolders) {
      if (all.files != here.files) out.line("");
      out.line(" Directory of " + dos);
      out.line("");
    }
    if (o.wide) {
      std::string row;
      int cells = 0;
      for (const DirEntry& e : entries) {
        const std::string name = named(shortName(e.name));
        const std::string cell = e.directory ? "[" + name + "]" : name;
        row += padRight(cell, cell.size() < 15 ? 15 : cell.size() + 1);
        if (++cells == 5) {
          out.line(detail::trimBlanks(row));
          row.clear();
          cells = 0;
        }
      }
      if (cells) out.line(detail::trimBlanks(row));
    } else {
      for (const DirEntry& e : entries)
        out.line(named(nameColumns(e.name)) +
                 (e.directory ? std::string(" <DIR>        ") : padLeft(withCommas(e.size), 14)) + " " +
                 dateTime(e.modified));
    }
    out.line(totalsLine(here));
  }
};

}  // namespace

std::vector<std::string> volumeLines(Machine& machine, char drive) {
  const std::string root = machine.drives().hostRoot(drive);
  if (!machine.drives().isReady(drive)) throw DosError(ErrorCode::DriveNotReady);
  return {" Volume in drive " + std::string(1, upperDos(drive)) + " has no label",
          " Volume Serial Number is " + serialNumber(root)};
}

void cmdVol(Call& c) {
  const std::vector<std::string> words = splitArguments(std::string(c.tail()));
  if (words.size() > 1) return c.fail("Too many parameters - " + words[1]);
  char drive = c.machine().currentDrive();
  if (!words.empty()) {
    const std::string& w = words[0];
    if (w.size() != 2 || w[1] != ':') return c.fail("Invalid drive specification");
    drive = w[0];
  }
  try {
    std::string text = "\n";
    for (const std::string& line : volumeLines(c.machine(), drive)) text += line + "\n";
    c.write(text);
  } catch (const DosError& e) {
    c.fail(e.what());
  }
}

void cmdDir(Call& c) {
  Machine& machine = c.machine();
  DirOptions o;
  std::vector<std::string> paths, ignored;
  // DIRCMD's switches come first, so that the command's own can turn them off ("/-W").
  if (std::string bad = applySwitches(o, c.variable("DIRCMD"), ignored); !bad.empty()) return c.fail(bad);
  if (std::string bad = applySwitches(o, std::string(c.tail()), paths); !bad.empty()) return c.fail(bad);
  if (paths.size() > 1) return c.fail("Too many parameters - " + paths[1]);

  std::string folderPath = paths.empty() ? machine.currentDirectory() : paths[0];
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

  DirRun run{c, o, DirOutput(c, o.pause), pattern, {}, {}};
  if (!o.bare) {
    run.out.inFolder(absolute);
    run.out.line("");
    for (const std::string& line : volumeLines(machine, absolute[0])) run.out.line(line);
    if (!o.subfolders) {
      run.out.line(" Directory of " + absolute);
      run.out.line("");
    }
  }
  run.folder(absolute, host);
  if (run.out.stopped()) return;
  if (o.subfolders && run.all.files == 0) return c.fail(errorText(ErrorCode::FileNotFound));
  if (o.bare || run.all.files == 0) return;
  if (o.subfolders) {
    run.out.line("");
    run.out.line("     Total files listed:");
    run.out.line(totalsLine(run.all));
  }
  struct statvfs fs {};
  if (::statvfs(host.c_str(), &fs) == 0)
    run.out.line(padLeft(withCommas(static_cast<std::uintmax_t>(fs.f_bavail) * fs.f_frsize), 32) + " bytes free");
}

}  // namespace dos
