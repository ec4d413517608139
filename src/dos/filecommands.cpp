// The built-in commands that work on files: COPY, DEL/ERASE, MD/MKDIR, RD/RMDIR, REN/RENAME, and
// FOR, which walks a set of file names. Each is a row of kBuiltins (builtins.cpp). They take DOS
// paths on mapped drives, wildcards as DOS has them (listing.h), and answer with DOS's messages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <set>

#include "dos/builtins.h"
#include "dos/hostfs.h"
#include "dos/listing.h"
#include "dos/names.h"
#include "dos/programs.h"

namespace dos {

namespace {

using detail::aboutFile;
using detail::firstWordView;
using detail::joinDos;
using detail::padLeft;
using detail::isBlank;
using detail::trimView;
using detail::upperCase;

constexpr char kRequiredParameter[] = "Required parameter missing";

// DOS names the first word too many: "Too many parameters - B.TXT".
std::string tooMany(const std::string& word) { return "Too many parameters - " + word; }


std::string joinHost(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// The words of a command tail, quotes removed, and its switches (upper case, "/Y", "/-Y").
struct Arguments {
  std::vector<std::string> words;
  std::vector<std::string> switches;
};

Arguments argumentsOf(std::string_view tail) {
  Arguments a;
  for (std::string& w : splitArguments(std::string(tail))) {
    if (w.size() > 1 && w[0] == '/')
      a.switches.push_back(upperCase(w));
    else
      a.words.push_back(std::move(w));
  }
  return a;
}

// The first switch not among `known`, for "Invalid switch - /X"; "" when all are known.
std::string unknownSwitch(const Arguments& a, std::initializer_list<std::string_view> known) {
  for (const std::string& s : a.switches) {
    bool ok = false;
    for (std::string_view k : known) ok = ok || s == k;
    if (!ok) return s;
  }
  return "";
}

bool hasSwitch(const Arguments& a, std::string_view name) {
  for (const std::string& s : a.switches)
    if (s == name) return true;
  return false;
}

bool sameHostFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// ---------------------------------------------------------------------------------------------
// COPY

// One file COPY reads: a host file, or the console (COPY CON) or NUL.
struct Source {
  std::string shown;  // the name COPY lists, "" for a device
  std::string host;   // "" for a device
  std::string device;
};

// What COPY writes to.
struct Target {
  enum Kind { Folder, Pattern, File, Device } kind = Folder;
  std::string hostFolder, dosFolder;  // Folder and Pattern
  std::string pattern;                // Pattern
  std::string host, dos;              // File
  std::string device;                 // Device
};

// Where COPY's bytes go: a new file that replaces the target when all is written, the console,
// or nowhere (NUL).
struct CopyOutput {
  std::optional<detail::NewHostFile> file;
  std::string name;  // the file's DOS name, for a failure to write it
  bool console = false;
};

struct CopyJob {
  Call& c;
  bool confirm = true;      // ask before overwriting
  bool overwriteAll = false;
  bool ascii = false;       // text: stops at Ctrl+Z, and ends the result with one

  void put(CopyOutput& out, std::string_view bytes) {
    if (out.file)
      aboutFile(out.name, [&] { out.file->write(bytes); });
    else if (out.console)
      c.write(bytes);
  }

  // The bytes of one source, a piece at a time; text stops at its first Ctrl+Z.
  void copy(const Source& s, CopyOutput& out) {
    if (s.device == "CON") {
      // Lines typed until the end of input or a Ctrl+Z.
      while (const std::optional<std::string> line = c.readLine()) {
        const auto eof = line->find('\x1a');
        if (eof != std::string::npos) {
          put(out, std::string_view(*line).substr(0, eof));
          break;
        }
        put(out, *line + "\r\n");
      }
      return;
    }
    if (!s.device.empty()) return;
    if (!ascii && out.file) return aboutFile(out.name, [&] { out.file->append(s.host, s.shown); });
    aboutFile(s.shown, [&] {
      detail::readHostFileInPieces(s.host, [&](std::string_view piece) {
        const auto eof = ascii ? piece.find('\x1a') : std::string_view::npos;
        put(out, piece.substr(0, eof));  // names the target when it fails
        return eof == std::string_view::npos;
      });
    });
  }

  // False when the answer is No (or the input ended).
  bool mayOverwrite(const std::string& host, const std::string& dos) {
    if (!confirm || overwriteAll || !detail::isHostFile(host)) return true;
    const char answer = c.ask("Overwrite " + dos + " (Yes/No/All)?", "YNA");
    if (answer == 'A') overwriteAll = true;
    return answer == 'Y' || answer == 'A';
  }

  // Copies the sources into one target; a copy of one file keeps its permissions and its date,
  // as DOS keeps the date.
  void write(const Target& t, const std::string& host, const std::string& dos, const std::vector<const Source*>& sources,
             const std::string* from) {
    CopyOutput out;
    if (t.kind == Target::Device) {
      out.console = t.device == "CON";
      for (const Source* s : sources) copy(*s, out);
      return;
    }
    struct stat st {};
    const bool keep = from && ::stat(from->c_str(), &st) == 0;
    out.name = dos;
    out.file.emplace(host, keep ? static_cast<int>(st.st_mode & 0777) : -1);  // fails as before any byte moved
    for (const Source* s : sources) copy(*s, out);
    if (ascii) put(out, "\x1a");
    aboutFile(dos, [&] { out.file->commit(false); });
    if (keep) {
      const timespec times[2] = {st.st_atim, st.st_mtim};
      ::utimensat(AT_FDCWD, host.c_str(), times, 0);
    }
  }
};

// The files a source specification names: a device, the files a pattern matches, or the files
// of a directory it names (`folder` tells which).
std::vector<Source> sourcesOf(Call& c, const std::string& spec, bool* folder = nullptr) {
  const std::string device = deviceName(spec);
  if (!device.empty()) return {Source{"", "", device}};
  FileSpec f;
  try {
    f = matchFiles(c.machine(), spec);
  } catch (const DosError& e) {
    if (e.code() == ErrorCode::PathNotFound) return {};  // "File not found - SPEC"
    throw;
  }
  if (!hasWildcard(spec) && f.entries.size() == 1 && f.entries[0].directory) {
    const std::string name = spec.back() == '\\' || spec.back() == '/' ? spec : spec + "\\";
    f = matchFiles(c.machine(), name + "*.*");
    if (folder) *folder = true;
  }
  std::vector<Source> sources;
  for (const DirEntry& e : f.entries)
    if (!e.directory) sources.push_back(Source{f.typedFolder + e.name, joinHost(f.hostFolder, e.hostName), ""});
  return sources;
}

Target targetOf(Call& c, const std::optional<std::string>& dest) {
  Machine& m = c.machine();
  Target t;
  if (!dest) {
    t.hostFolder = m.hostCurrentDirectory();
    t.dosFolder = m.currentDirectory();
    return t;
  }
  const std::string device = deviceName(*dest);
  if (!device.empty()) {
    t.kind = Target::Device;
    t.device = device;
    return t;
  }
  const char last = dest->back();
  const bool namesFolder = last == '\\' || last == '/' || (dest->size() == 2 && last == ':');
  const std::string host = m.hostPath(*dest);
  if (namesFolder || detail::isHostDirectory(host)) {
    if (!detail::isHostDirectory(host)) throw DosError(ErrorCode::PathNotFound);
    t.hostFolder = host;
    t.dosFolder = m.absolute(*dest);
    return t;
  }
  const auto sep = dest->find_last_of("\\/:");
  const std::string folder = sep == std::string::npos ? "." : dest->substr(0, sep + 1);
  t.hostFolder = m.hostPath(folder);
  t.dosFolder = m.absolute(folder);
  if (!detail::isHostDirectory(t.hostFolder)) throw DosError(ErrorCode::PathNotFound);
  if (hasWildcard(dest->substr(sep == std::string::npos ? 0 : sep + 1)) && !detail::isHostFile(host)) {
    t.kind = Target::Pattern;
    t.pattern = dest->substr(sep == std::string::npos ? 0 : sep + 1);
    return t;
  }
  t.kind = Target::File;
  t.host = host;
  t.dos = m.absolute(*dest);
  return t;
}

void copied(Call& c, int count) { c.write(padLeft(std::to_string(count), 9) + " file(s) copied\n"); }

}  // namespace

void cmdCopy(Call& c) {
  const Arguments a = argumentsOf(c.tail());
  if (const std::string bad = unknownSwitch(a, {"/Y", "/-Y", "/A", "/B", "/V"}); !bad.empty())
    return c.fail("Invalid switch - " + bad);
  // Sources joined by '+' ("A+B", "A + B"), then the destination.
  std::vector<std::string> specs;
  std::optional<std::string> dest;
  bool joined = false;
  for (const std::string& word : a.words) {
    std::size_t start = 0;
    for (;;) {
      const auto plus = word.find('+', start);
      const std::string piece = word.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
      if (!piece.empty()) {
        if (specs.empty() || joined) {
          if (dest) return c.fail(tooMany(piece));
          specs.push_back(piece);
        } else if (!dest) {
          dest = piece;
        } else {
          return c.fail(tooMany(piece));
        }
        joined = false;
      }
      if (plus == std::string::npos) break;
      joined = true;
      start = plus + 1;
    }
  }
  if (specs.empty()) return c.fail(kRequiredParameter);

  CopyJob job{c};
  // Asking before overwriting makes sense at the prompt, not in a batch file, as in DOS; COPYCMD
  // and the switches say otherwise.
  job.confirm = !c.inBatch();
  const std::string copycmd = upperCase(c.variable("COPYCMD"));
  if (copycmd.find("/-Y") != std::string::npos)
    job.confirm = true;
  else if (copycmd.find("/Y") != std::string::npos)
    job.confirm = false;
  if (hasSwitch(a, "/-Y")) job.confirm = true;
  if (hasSwitch(a, "/Y")) job.confirm = false;

  int count = 0;
  try {
    Target target = targetOf(c, dest);
    bool fromFolder = false;
    std::vector<Source> first = sourcesOf(c, specs[0], &fromFolder);
    const bool concatenate =
        specs.size() > 1 || (target.kind == Target::File && (hasWildcard(specs[0]) || first.size() > 1));
    job.ascii = concatenate ? !hasSwitch(a, "/B") : hasSwitch(a, "/A");
    if (!concatenate && !deviceName(specs[0]).empty()) job.ascii = !hasSwitch(a, "/B");  // a device is text

    if (!concatenate) {
      const std::vector<Source>& sources = first;
      if (sources.empty()) {
        c.fail("File not found - " + specs[0]);
        return copied(c, 0);
      }
      // One file named is copied in silence; the files of a pattern or a folder are listed.
      const bool list = hasWildcard(specs[0]) || fromFolder || sources.size() > 1;
      for (const Source& s : sources) {
        if (list) c.write(s.shown + "\n");
        std::string host = target.host, dos = target.dos;
        if (target.kind == Target::Folder || target.kind == Target::Pattern) {
          const std::string hostName = s.host.substr(s.host.rfind('/') + 1);
          const std::string name = target.kind == Target::Pattern ? renamedByPattern(hostName, target.pattern) : hostName;
          if (name.empty()) throw DosError(ErrorCode::FileNotFound);
          host = joinHost(target.hostFolder, name);
          dos = joinDos(target.dosFolder, dosNameOf(name));
        }
        if (s.device.empty() && target.kind != Target::Device && sameHostFile(s.host, host)) {
          c.fail("File cannot be copied onto itself");
          return copied(c, count);
        }
        if (s.device == "CON" && target.kind == Target::Folder) return c.fail(kRequiredParameter);
        if (target.kind != Target::Device && !job.mayOverwrite(host, dos)) continue;
        job.write(target, host, dos, {&s}, s.device.empty() ? &s.host : nullptr);
        ++count;
      }
      return copied(c, count);
    }

    // Concatenation into one file: "A+B C", "A+B" (into A), "*.TXT ALL.TXT".
    std::vector<Source> sources = std::move(first);
    for (std::size_t i = 1; i < specs.size(); ++i)
      for (Source& s : sourcesOf(c, specs[i])) sources.push_back(std::move(s));
    if (sources.empty()) {
      c.fail("File not found - " + specs[0]);
      return copied(c, 0);
    }
    if (!dest) {
      target.kind = Target::File;
      target.host = sources[0].host;
      target.dos = sources[0].shown;
      if (!sources[0].device.empty()) return c.fail(kRequiredParameter);
    } else if (target.kind == Target::Folder || target.kind == Target::Pattern) {
      const std::string hostName = sources[0].host.substr(sources[0].host.rfind('/') + 1);
      const std::string name = target.kind == Target::Pattern ? renamedByPattern(hostName, target.pattern) : hostName;
      target.kind = Target::File;
      target.host = joinHost(target.hostFolder, name);
      target.dos = joinDos(target.dosFolder, dosNameOf(name));
    }
    std::vector<const Source*> parts;
    bool appending = false;
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const Source& s = sources[i];
      if (!s.shown.empty()) c.write(s.shown + "\n");
      if (target.kind == Target::File && s.device.empty() && sameHostFile(s.host, target.host)) {
        if (i == 0) {
          appending = true;  // "COPY A+B": B goes on the end of A
        } else {
          c.fail("Content of destination lost before copy");
          continue;
        }
      }
      parts.push_back(&s);
    }
    if (!appending && target.kind == Target::File && !job.mayOverwrite(target.host, target.dos)) return copied(c, 0);
    job.write(target, target.host, target.dos, parts, nullptr);
    copied(c, 1);
  } catch (const DosError& e) {
    if (!e.path().empty()) {
      // A read or a write that failed part-way: the file it was on, and a level a batch file can
      // test; what was there before is left as it was.
      c.fail(std::string(e.code() == ErrorCode::DiskFull ? detail::kDiskFullText : e.what()) + " (" + e.path() + ")");
      c.setErrorLevel(1);
    } else {
      c.fail(e.code() == ErrorCode::PathNotFound ? "Invalid directory" : e.what());
    }
    copied(c, count);
  }
}

// ---------------------------------------------------------------------------------------------
// DEL / ERASE

void cmdDel(Call& c) {
  const Arguments a = argumentsOf(c.tail());
  if (const std::string bad = unknownSwitch(a, {"/P"}); !bad.empty()) return c.fail("Invalid switch - " + bad);
  if (a.words.empty()) return c.fail(kRequiredParameter);
  if (a.words.size() > 1) return c.fail(tooMany(a.words[1]));
  const std::string& spec = a.words[0];
  if (!deviceName(spec).empty()) return;
  const bool confirmEach = hasSwitch(a, "/P");
  FileSpec f;
  try {
    // A directory stands for all of its files.
    const std::string host = c.machine().hostPath(spec);
    const char last = spec.back();
    const bool folder = detail::isHostDirectory(host) && !hasWildcard(spec);
    f = matchFiles(c.machine(), folder && last != '\\' && last != '/' && last != ':' ? spec + "\\*.*" : spec);
  } catch (const DosError& e) {
    return c.fail(e.what());
  }
  if (f.pattern == "*.*" && !confirmEach) {
    c.fail("All files in directory will be deleted!");
    if (c.ask("Are you sure (Y/N)?", "YN") != 'Y') return;
  }
  bool any = false;
  for (const DirEntry& e : f.entries) {
    if (e.directory) continue;
    any = true;
    if (confirmEach) {
      const char answer = c.ask(joinDos(f.dosFolder, e.name) + ",    Delete (Y/N)?", "YN");
      if (answer == 0) return;
      if (answer == 'N') continue;
    }
    // A file nobody may write is read-only to DOS, and DEL leaves it.
    const std::string host = joinHost(f.hostFolder, e.hostName);
    if (detail::isHostReadOnly(host) || ::unlink(host.c_str()) != 0) c.fail(errorText(ErrorCode::AccessDenied));
  }
  if (!any) c.fail(errorText(ErrorCode::FileNotFound));
}

// ---------------------------------------------------------------------------------------------
// MD / MKDIR, RD / RMDIR

void cmdMd(Call& c) {
  const Arguments a = argumentsOf(c.tail());
  if (a.words.empty()) return c.fail(kRequiredParameter);
  if (a.words.size() > 1) return c.fail(tooMany(a.words[1]));
  const std::string& name = a.words[0];
  std::string host;
  try {
    host = c.machine().hostPath(name);
  } catch (const DosError& e) {
    return c.fail(e.what());
  }
  struct stat st;
  if (hasWildcard(name) || !deviceName(name).empty() || ::lstat(host.c_str(), &st) == 0 || ::mkdir(host.c_str(), 0777) != 0)
    c.fail("Unable to create directory");
}

void cmdRd(Call& c) {
  constexpr char kNotEmpty[] = "Invalid path, not directory,\nor directory not empty";
  const Arguments a = argumentsOf(c.tail());
  if (a.words.empty()) return c.fail(kRequiredParameter);
  if (a.words.size() > 1) return c.fail(tooMany(a.words[1]));
  Machine& m = c.machine();
  std::string host, absolute;
  try {
    host = m.hostPath(a.words[0]);
    absolute = m.absolute(a.words[0]);
  } catch (const DosError& e) {
    return c.fail(e.what());
  }
  if (absolute.size() <= 3 || !detail::isHostDirectory(host)) return c.fail(kNotEmpty);
  if (detail::sameName(m.currentDirectory(absolute[0]), absolute))
    return c.fail("Attempt to remove current directory - " + absolute);
  if (::rmdir(host.c_str()) != 0) c.fail(kNotEmpty);
}

// ---------------------------------------------------------------------------------------------
// REN / RENAME

void cmdRen(Call& c) {
  constexpr char kDuplicate[] = "Duplicate file name or file not found";
  const Arguments a = argumentsOf(c.tail());
  if (a.words.size() < 2) return c.fail(kRequiredParameter);
  if (a.words.size() > 2) return c.fail(tooMany(a.words[2]));
  const std::string& newName = a.words[1];
  // The new name is a name only: REN renames in the file's own directory.
  if (newName.find_first_of("\\/:") != std::string::npos) return c.fail("Invalid parameter");
  FileSpec f;
  try {
    f = matchFiles(c.machine(), a.words[0]);
  } catch (const DosError& e) {
    return c.fail(e.what());
  }
  // Every name the folder holds, host spellings and DOS names in upper case, kept up to date as
  // files are renamed: a new name that another entry has (in any case, or the same DOS spelling)
  // is a duplicate; the file's own name in another case is not.
  std::multiset<std::string> hostNames, dosNames;
  if (const auto listing = detail::folderListing(f.hostFolder)) {
    hostNames.insert(listing->names.begin(), listing->names.end());
    dosNames.insert(listing->spellings.begin(), listing->spellings.end());
  }
  auto taken = [&](const std::string& hostName, const std::string& own) {
    const std::string dos = upperCase(dosNameOf(hostName));
    const bool same = dos == upperCase(dosNameOf(own));
    return hostNames.count(hostName) > (hostName == own ? 1u : 0u) || dosNames.count(dos) > (same ? 1u : 0u);
  };
  bool failed = true;  // nothing renamed yet
  bool duplicate = false;
  for (const DirEntry& e : f.entries) {
    if (e.directory) continue;
    const std::string hostName = hasWildcard(newName) ? renamedByPattern(e.hostName, newName) : hostTextOf(newName);
    // A device is in every directory: its name is always taken.
    if (hostName.empty() || !deviceName(dosNameOf(hostName)).empty() || taken(hostName, e.hostName) ||
        ::rename(joinHost(f.hostFolder, e.hostName).c_str(), joinHost(f.hostFolder, hostName).c_str()) != 0) {
      duplicate = true;
      continue;
    }
    hostNames.erase(hostNames.find(e.hostName));
    dosNames.erase(dosNames.find(upperCase(dosNameOf(e.hostName))));
    hostNames.insert(hostName);
    dosNames.insert(upperCase(dosNameOf(hostName)));
    failed = false;
  }
  if (failed || duplicate) c.fail(kDuplicate);
}

// ---------------------------------------------------------------------------------------------
// FOR %%V IN (set) DO command

void cmdFor(Call& c) {
  constexpr char kSyntax[] = "Syntax error";
  if (c.inFor()) {
    c.fail("FOR cannot be nested");
    return c.endFor();  // the loop this one runs in ends with it
  }
  std::string_view t = c.tail();
  while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
  if (t.size() < 3 || t[0] != '%' || isBlank(t[1]) || !isBlank(t[2])) return c.fail(kSyntax);
  const char variable = t[1];
  auto [in, rest] = firstWordView(t.substr(2));
  if (!detail::sameName(std::string(in), "IN")) return c.fail(kSyntax);
  rest = trimView(rest);
  const auto close = rest.find(')');
  if (rest.empty() || rest[0] != '(' || close == std::string_view::npos) return c.fail(kSyntax);
  const std::string set(rest.substr(1, close - 1));
  auto [doWord, command] = firstWordView(rest.substr(close + 1));
  command = trimView(command);
  if (!detail::sameName(std::string(doWord), "DO") || command.empty()) return c.fail(kSyntax);

  const std::string body(command);
  const std::string marker{'%', variable};
  auto runWith = [&](const std::string& value) {
    std::string line;
    for (std::size_t at = 0;;) {
      const auto hit = body.find(marker, at);
      line += body.substr(at, hit == std::string::npos ? std::string::npos : hit - at);
      if (hit == std::string::npos) break;
      line += value;
      at = hit + 2;
    }
    return c.runEach(line);
  };
  for (const std::string& item : detail::splitAny(set, " \t,;=")) {
    if (!hasWildcard(item)) {
      if (!runWith(item)) return;
      continue;
    }
    // A wildcard stands for the names of the files it matches, with the folder as typed.
    FileSpec f;
    try {
      f = matchFiles(c.machine(), item);
    } catch (const DosError&) {
      continue;
    }
    for (const DirEntry& e : f.entries)
      if (!e.directory && !runWith(f.typedFolder + e.name)) return;
  }
}

}  // namespace dos
