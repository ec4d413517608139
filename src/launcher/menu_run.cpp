// `plixa menu ...` carried out. Every record goes through the menu model and data/; the record
// locks of the file services keep these commands and a running menu program from seeing each
// other's records half written, and a lock file of their own keeps two text commands apart.
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cp437/cp437.h"
#include "data/records.h"
#include "dos/dos.h"
#include "launcher/drive_config.h"
#include "launcher/install.h"
#include "launcher/launcher_main.h"
#include "launcher/menu_commands.h"
#include "launcher/read_to_end.h"
#include "menu/buttons.h"
#include "menu/document.h"
#include "menu/titles.h"

namespace launcher {

namespace {

void tell(const std::string& text) { std::fputs(("plixa menu: " + text + "\n").c_str(), stderr); }

void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int usageError(const std::string& message) {
  tell(message);
  std::fputs("Try 'plixa menu --help'.\n", stderr);
  return kExitUsage;
}

// A refusal: what is wrong, on standard error, and kExitFailed.
struct Refused {
  std::string why;
};

std::string address(const menu::Address& a) { return std::to_string(a.page) + "." + std::to_string(a.slot); }

// A command-line text (UTF-8) as code page 437; refused when a character has no CP437 byte.
std::string cp437Argument(const std::string& utf8, const std::string& what) {
  std::string bytes;
  char32_t bad = 0;
  if (!menu::cp437Of(utf8, bytes, bad)) {
    if (bad == 0xFFFD) throw Refused{what + ": the text is not UTF-8"};
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(bad));
    throw Refused{what + ": " + code + " is not a code page 437 character"};
  }
  return bytes;
}

// Keeps two text commands that change the menu apart (two `add` at once would fill one button).
// The menu program does not take it: records are kept whole by the record locks.
class TextCommandLock {
 public:
  TextCommandLock(const dos::Machine& machine, char drive) {
    try {
      fd_ = ::open(machine.hostPath(std::string(1, drive) + ":\\plixa\\menutext.lck").c_str(),
                   O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    } catch (const dos::DosError&) {
      fd_ = -1;
    }
    // Without the file (a drive we may not write) the command goes on: its writes fail anyway.
    if (fd_ >= 0)
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~TextCommandLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TextCommandLock(const TextCommandLock&) = delete;
  TextCommandLock& operator=(const TextCommandLock&) = delete;

 private:
  int fd_ = -1;
};

// ---- passwords ----

termios g_savedModes;
int g_ttyFd = -1;

extern "C" void restoreEchoAndEnd(int sig) {
  if (g_ttyFd >= 0) ::tcsetattr(g_ttyFd, TCSANOW, &g_savedModes);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// One line from a descriptor, without its end; false at the end of input before any byte.
bool readLine(int fd, std::string& line) {
  line.clear();
  char c;
  bool any = false;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return any;
    any = true;
    if (c == '\n') break;
    if (line.size() < 4096) line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Asks at the terminal, without echo; the terminal's modes come back on every way out.
std::string askWithoutEcho(int tty, const std::string& prompt) {
  (void)!::write(tty, prompt.data(), prompt.size());
  termios quiet = g_savedModes;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
  ::tcsetattr(tty, TCSAFLUSH, &quiet);
  std::string line;
  const bool got = readLine(tty, line);
  ::tcsetattr(tty, TCSANOW, &g_savedModes);
  (void)!::write(tty, "\n", 1);
  if (!got) throw Refused{"no password was typed"};
  return line;
}

std::string readPassword(const ButtonChange& change, const std::string& button) {
  std::string typed;
  if (change.passwordFromStdin) {
    if (!readLine(STDIN_FILENO, typed)) throw Refused{"--password-stdin: standard input holds no line"};
  } else {
    const int tty = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (tty < 0 || ::tcgetattr(tty, &g_savedModes) != 0) {
      if (tty >= 0) ::close(tty);
      throw Refused{"no terminal to type the password at: give it on standard input with --password-stdin"};
    }
    g_ttyFd = tty;
    // While the two prompts wait, an ending signal puts the echo back first; after them, or on
    // any way out of them, the handlers before and the terminal are given back.
    struct Prompting {
      const int signals[4] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
      struct sigaction old[4];
      int tty;
      explicit Prompting(int fd) : tty(fd) {
        struct sigaction now {};
        now.sa_handler = restoreEchoAndEnd;
        sigemptyset(&now.sa_mask);
        for (int i = 0; i < 4; ++i) ::sigaction(signals[i], &now, &old[i]);
      }
      ~Prompting() {
        for (int i = 0; i < 4; ++i) ::sigaction(signals[i], &old[i], nullptr);
        g_ttyFd = -1;
        ::close(tty);
      }
    };
    std::string again;
    {
      const Prompting prompting(tty);
      typed = askWithoutEcho(tty, "Password for button " + button + ": ");
      again = askWithoutEcho(tty, "The same password again: ");
    }
    const bool same = typed == again;
    ::explicit_bzero(again.data(), again.size());
    if (!same) {
      ::explicit_bzero(typed.data(), typed.size());
      throw Refused{"the two passwords differ; nothing was changed"};
    }
  }
  std::string bytes;
  try {
    bytes = cp437Argument(typed, "the password");
  } catch (...) {
    ::explicit_bzero(typed.data(), typed.size());
    throw;
  }
  ::explicit_bzero(typed.data(), typed.size());
  const std::size_t length = data::trimSpaces(bytes).size();
  std::string digest;
  if (length > 0 && length <= 20) digest = data::codePassword(1, bytes);
  ::explicit_bzero(bytes.data(), bytes.size());
  if (length == 0) throw Refused{"an empty password protects nothing; nothing was changed"};
  if (length > 20) throw Refused{"a password has at most 20 characters; nothing was changed"};
  return digest;
}

// ---- the commands ----

struct Drive {
  dos::Machine machine;
  char letter;
  std::string root;  // its host folder
  std::string name() const { return "drive " + std::string(1, letter) + ": (" + root + ")"; }
};

// The menu's files exist on the drive, installed as plixa's first start installs them when not.
void install(const Drive& d, bool defaultDrives) {
  if (const std::string problem = homeDriveProblem(d.machine.drives(), defaultDrives); !problem.empty())
    throw Refused{problem};
  if (!installHomeDrive(d.machine, d.letter).empty())
    tell("installed a new home drive " + std::string(1, d.letter) + ": in " + d.root);
}

// The options of set and add, checked and in code page 437, the password read and turned into
// its digest: all of it before the record is read, so that no prompt waits with the menu locked.
struct PreparedChange {
  std::optional<std::string> title, directory, program, passwordField;
  std::optional<bool> ask, pause;
};

PreparedChange prepared(const Drive& d, const ButtonChange& change, const std::string& button) {
  PreparedChange p;
  if (change.title) {
    p.title = cp437Argument(*change.title, "--title");
    if (menu::editorTitleBox(*p.title) != *p.title)
      tell("the title is longer than 19 characters: kept \"" + cp437::toUtf8(menu::editorTitleBox(*p.title)) + "\"");
  }
  if (change.directory) {
    p.directory = cp437Argument(*change.directory, "--dir");
    if (data::trimSpaces(*p.directory).size() > data::MenuRecord{}.directory.size())
      throw Refused{"--dir: a directory has at most 80 characters"};
  }
  if (change.program) {
    p.program = cp437Argument(*change.program, "--program");
    if (data::trimSpaces(*p.program).size() > data::MenuRecord{}.program.size())
      throw Refused{"--program: a program line has at most 128 characters"};
  }
  p.ask = change.ask;
  p.pause = change.pause;
  if (change.unprotect) p.passwordField = menu::noPasswordMarker();
  if (change.protect) {
    // The digest is made with the drive's salt, as the command editor makes it.
    data::usePasswordSalt(data::readPasswordSalt(d.machine, d.letter));
    p.passwordField = readPassword(change, button);
  }
  return p;
}

// The editor's boxes and ticks with the change typed in: what its OK then stores.
menu::EditorInput applied(menu::EditorInput in, const PreparedChange& p) {
  if (p.title) in.titleBox = *p.title;
  if (p.directory) in.directoryBox = *p.directory;
  if (p.program) in.programBox = *p.program;
  if (p.ask) in.askParameters = *p.ask;
  if (p.pause) in.pause = *p.pause;
  if (p.passwordField) in.passwordField = *p.passwordField;
  return in;
}

void setButton(const Drive& d, const MenuCommand& c) {
  const PreparedChange change = prepared(d, c.change, address(c.button));
  const TextCommandLock lock(d.machine, d.letter);
  const data::MenuRecord r = menu::readButton(d.machine, d.letter, c.button);
  menu::writeButton(d.machine, d.letter, c.button, menu::editorRecord(applied(menu::editorInputOf(r), change)));
}

bool isFree(const data::MenuRecord& r) { return !menu::hasTitle(r) && menu::boxText(r.program).empty(); }

void addButton(const Drive& d, const MenuCommand& c) {
  const menu::EditorInput in = applied({}, prepared(d, c.change, "to be added"));
  const TextCommandLock lock(d.machine, d.letter);
  const std::vector<data::MenuRecord> buttons = menu::readAllButtons(d.machine, d.letter);
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (!isFree(buttons[i])) continue;
    const menu::Address a = *menu::addressOf(static_cast<long>(i) + 1);
    menu::writeButton(d.machine, d.letter, a, menu::editorRecord(in));
    print(address(a) + "\n");
    return;
  }
  throw Refused{"every button holds a title or a program: nothing was added"};
}

void clearButton(const Drive& d, const MenuCommand& c) {
  const TextCommandLock lock(d.machine, d.letter);
  menu::writeButton(d.machine, d.letter, c.button, menu::editorRecord({}));
}

void recordTitle(const Drive& d, const MenuCommand& c) {
  const menu::PageTitleRecording recording = menu::pageTitleRecording(cp437Argument(c.text, "the title"));
  if (recording.cut) tell(std::string(menu::kTitleCutMessage).substr(1));
  const TextCommandLock lock(d.machine, d.letter);
  menu::writePageTitle(d.machine, d.letter, *c.page, recording);
}

std::string flagsOf(const data::MenuRecord& r) {
  std::string flags;
  auto add = [&](bool on, const char* name) {
    if (on) flags += (flags.empty() ? "" : ",") + std::string(name);
  };
  add(menu::editorAsksForParameters(r), "ask");
  add(menu::pausesAfterRun(r), "pause");
  add(menu::isProtected(r), "protected");
  return flags.empty() ? "-" : flags;
}

// A field for the terminal: each CP437 byte as its glyph, so that no byte of a record can drive
// the terminal.
std::string shown(const std::string& cp437Text) { return cp437::toUtf8(cp437Text); }

void listButtons(const Drive& d, const MenuCommand& c) {
  const int first = c.page ? *c.page : 1;
  const std::vector<data::MenuRecord> records =
      c.page ? menu::readPage(d.machine, d.letter, *c.page) : menu::readAllButtons(d.machine, d.letter);
  std::vector<menu::ButtonView> views;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (isFree(records[i])) continue;
    const menu::Address a = *menu::addressOf(menu::recordOf({first, 1}) + static_cast<long>(i));
    views.push_back({a.page, a.slot, &records[i]});
  }
  if (c.json) {
    print(menu::buttonsJson(views, true));
    return;
  }
  // Columns as wide as their widest entry; one byte is one glyph.
  std::vector<std::vector<std::string>> rows{{"BUTTON", "TITLE", "DIRECTORY", "PROGRAM", "FLAGS"}};
  for (const menu::ButtonView& v : views)
    rows.push_back({address({v.page, v.slot}), menu::boxText(v.record->title), menu::boxText(v.record->directory),
                    menu::boxText(v.record->program), flagsOf(*v.record)});
  std::vector<std::size_t> width(5, 0);
  for (const auto& row : rows)
    for (std::size_t k = 0; k < row.size(); ++k) width[k] = std::max(width[k], row[k].size());
  std::string out;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t k = 0; k < row.size(); ++k)
      line += shown(row[k]) + (k + 1 < row.size() ? std::string(width[k] - row[k].size() + 2, ' ') : "");
    out += line + "\n";
  }
  print(out);
}

void showButton(const Drive& d, const MenuCommand& c) {
  const data::MenuRecord r = menu::readButton(d.machine, d.letter, c.button);
  if (c.json) {
    print(menu::buttonsJson({{c.button.page, c.button.slot, &r}}, false));
    return;
  }
  auto yesNo = [](bool on) { return std::string(on ? "yes" : "no"); };
  print("button     " + address(c.button) + "\n" +                     //
        "title      " + shown(menu::boxText(r.title)) + "\n" +          //
        "directory  " + shown(menu::boxText(r.directory)) + "\n" +      //
        "program    " + shown(menu::boxText(r.program)) + "\n" +        //
        "ask        " + yesNo(menu::editorAsksForParameters(r)) + "\n" +  //
        "pause      " + yesNo(menu::pausesAfterRun(r)) + "\n" +           //
        "password   " + (menu::isProtected(r) ? "protected" : "not protected") + "\n");
}

// Writes a host file whole: a new file beside it, then renamed over it.
void writeHostFile(const std::string& path, const std::string& bytes) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) throw Refused{"cannot write " + path + ": " + std::strerror(errno)};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    done += static_cast<std::size_t>(n);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const bool ok = done == bytes.size() && ::fchmod(fd, 0666 & ~mask) == 0 && ::close(fd) == 0;
  const int error = errno;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    const int why = ok ? errno : error;
    ::unlink(temp.c_str());
    throw Refused{"cannot write " + path + ": " + std::strerror(why)};
  }
}

std::string readHostFile(const std::string& path) {
  const int fd = path == "-" ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw Refused{"cannot read " + path + ": " + std::strerror(errno)};
  std::string bytes;
  const int error = readToEnd(fd, bytes);
  if (fd != STDIN_FILENO) ::close(fd);
  if (error != 0) throw Refused{"cannot read " + path + ": " + std::strerror(error)};
  return bytes;
}

void exportMenu(const Drive& d, const MenuCommand& c) {
  const menu::Snapshot snapshot = menu::readSnapshot(d.machine, d.letter);
  // The heading names the drive letter only: a host folder would differ from machine to machine
  // and show in every diff of a menu kept under version control.
  const std::string text = c.json ? menu::toJson(snapshot) : menu::toToml(snapshot, "drive " + std::string(1, d.letter) + ":");
  if (!c.file || *c.file == "-")
    print(text);
  else
    writeHostFile(*c.file, text);
}

// "buttons 1.1, 3.12" / "page titles 4, 5": what differs between two snapshots.
std::vector<std::string> differences(const menu::Snapshot& was, const menu::Snapshot& now) {
  std::vector<std::string> out;
  std::string buttons, pages;
  int buttonCount = 0, pageCount = 0;
  for (long record = 1; record < menu::kAdminRecord; ++record) {
    const auto i = static_cast<std::size_t>(record - 1);
    if (was.records[i].toBytes() == now.records[i].toBytes()) continue;
    buttons += (buttonCount++ ? ", " : "") + address(*menu::addressOf(record));
  }
  for (std::size_t i = 0; i < now.pageTitles.size(); ++i) {
    if (was.pageTitles[i].toBytes() == now.pageTitles[i].toBytes()) continue;
    pages += (pageCount++ ? ", " : "") + std::to_string(i + 1);
  }
  // A long list is a count.
  if (buttonCount > 12) buttons = std::to_string(buttonCount);
  if (pageCount > 12) pages = std::to_string(pageCount);
  if (buttonCount) out.push_back((buttonCount == 1 ? "button " : buttonCount > 12 ? "" : "buttons ") + buttons +
                                 (buttonCount > 12 ? " buttons" : ""));
  if (pageCount)
    out.push_back(pageCount == 1    ? "the title of page " + pages
                  : pageCount > 12 ? pages + " page titles"
                                   : "the titles of pages " + pages);
  if (was.config.toBytes() != now.config.toBytes()) out.push_back("the settings");
  const auto admin = static_cast<std::size_t>(menu::kAdminRecord - 1);
  if (was.records[admin].toBytes() != now.records[admin].toBytes()) out.push_back("the administrator's password");
  if (was.passwordSalt != now.passwordSalt) out.push_back("the password salt");
  return out;
}

// Whether the drive holds the menu's three files.
bool installed(const Drive& d) {
  std::error_code ec;
  try {
    for (const std::string& path : {data::menuStorePath(d.letter), data::menuConfigPath(d.letter),
                                    data::pageConfigPath(d.letter)})
      if (!std::filesystem::is_regular_file(d.machine.hostPath(path), ec)) return false;
  } catch (const dos::DosError&) {
    return false;  // the drive is not ready
  }
  return true;
}

void importMenu(const Drive& d, const MenuCommand& c, bool defaultDrives) {
  const std::string text = readHostFile(*c.file);
  const std::string source = *c.file == "-" ? "standard input" : *c.file;
  // A drive with no menu yet gets what a first start installs, then the document over it.
  menu::Snapshot base;
  if (installed(d)) {
    base = menu::readSnapshot(d.machine, d.letter);
  } else {
    base.records = freshMenuStore(d.letter);
    base.config = freshMenuConfig(d.letter);
    base.pageTitles = freshPageTitles();
  }
  const menu::ImportResult result = menu::fromToml(text, base, c.withAdministrator);
  if (!result.problems.empty()) {
    std::size_t shownCount = 0;
    for (const menu::Problem& p : result.problems) {
      if (++shownCount > 20) break;
      std::fputs((source + ":" + (p.line ? std::to_string(p.line) + ":" + std::to_string(p.column) + ":" : "") + " " +
                  p.message + "\n")
                     .c_str(),
                 stderr);
    }
    if (result.problems.size() > 20)
      std::fputs(("... and " + std::to_string(result.problems.size() - 20) + " more\n").c_str(), stderr);
    throw Refused{source + " is not a valid menu: nothing was written"};
  }
  if (c.withAdministrator && !result.administrator)
    throw Refused{"--with-admin: " + source + " has no [administrator] table; nothing was written"};
  const auto admin = static_cast<std::size_t>(menu::kAdminRecord - 1);
  if (!c.withAdministrator && result.administrator &&
      result.administrator->toBytes() != base.records[admin].toBytes())
    tell("the administrator's password of " + d.name() + " is kept; --with-admin takes the document's");
  const std::vector<std::string> changes = differences(base, result.menu);
  std::string summary;
  for (std::size_t i = 0; i < changes.size(); ++i)
    summary += (i == 0 ? "" : i + 1 == changes.size() ? " and " : ", ") + changes[i];
  if (c.dryRun) {
    print(changes.empty() ? "the document is valid and changes nothing\n"
                          : "the document is valid; it would change " + summary + "\n");
    return;
  }
  if (!installed(d)) install(d, defaultDrives);
  const TextCommandLock lock(d.machine, d.letter);
  // Each file that changes is replaced whole; none is written unless all could be.
  std::vector<std::pair<std::string, std::string>> files;
  std::map<std::string, std::string> before;
  for (auto& file : menu::snapshotFiles(menu::readSnapshot(d.machine, d.letter), d.letter)) before.insert(file);
  for (auto& file : menu::snapshotFiles(result.menu, d.letter))
    if (before[file.first] != file.second) files.push_back(file);
  if (!files.empty()) dos::replaceFilesWhole(d.machine, files);
  print(changes.empty() ? "nothing changed\n" : "changed " + summary + "\n");
}

// Carries out the command on its drive; kExitFailed after saying why, when it is refused or fails.
int runVerb(const Drive& d, const MenuCommand& c, bool defaultDrives) {
  try {
    const bool changes = c.verb == MenuCommand::Verb::Set || c.verb == MenuCommand::Verb::Add ||
                         c.verb == MenuCommand::Verb::Clear || c.verb == MenuCommand::Verb::Title;
    if (c.verb != MenuCommand::Verb::Import && !installed(d)) {
      if (changes) {
        install(d, defaultDrives);
      } else {
        const std::string problem = homeDriveProblem(d.machine.drives(), false);
        // The default home drive's folder is made at the first start: before it, there is just no menu.
        throw Refused{!problem.empty() && !defaultDrives
                          ? problem
                          : d.name() + " holds no menu yet ('plixa' installs one, or 'plixa menu import')"};
      }
    }
    switch (c.verb) {
      case MenuCommand::Verb::List: listButtons(d, c); break;
      case MenuCommand::Verb::Show: showButton(d, c); break;
      case MenuCommand::Verb::Set: setButton(d, c); break;
      case MenuCommand::Verb::Add: addButton(d, c); break;
      case MenuCommand::Verb::Clear: clearButton(d, c); break;
      case MenuCommand::Verb::Title: recordTitle(d, c); break;
      case MenuCommand::Verb::Export: exportMenu(d, c); break;
      case MenuCommand::Verb::Import: importMenu(d, c, defaultDrives); break;
    }
    return kExitDone;
  } catch (const Refused& r) {
    tell(r.why);
  } catch (const dos::DosError& e) {
    tell(e.report() + " on " + d.name());
  }
  return kExitFailed;
}

}  // namespace

int runMenuCommand(const Options& launcherOptions, const std::vector<std::string>& args) {
  const MenuArguments parsed = parseMenuArguments(args);
  if (!parsed.error.empty()) return usageError(parsed.error);
  if (parsed.generalHelp) {
    print(kMenuUsage);
    return kExitDone;
  }
  const MenuCommand& c = parsed.command;
  if (c.help) {
    print(menuVerbUsage(c.verb));
    return kExitDone;
  }

  // --drive and --home after the command go with those before it.
  Options options = launcherOptions;
  if (!c.driveArguments.empty()) {
    const char* home = std::getenv("HOME");
    const Arguments more = parseArguments(c.driveArguments, home ? home : "");
    if (more.action == Arguments::Action::UsageError) return usageError(more.error);
    for (const auto& drive : more.options.drives) {
      for (const auto& had : options.drives)
        if (had.first == drive.first) return usageError(std::string("--drive names ") + drive.first + ": twice");
      options.drives.push_back(drive);
    }
    if (more.options.home) options.home = more.options.home;
  }
  // The drive map a start of plixa with these options would use.
  const bool defaultDrives = options.drives.empty();
  const DrivesInForce inForce = drivesInForce(options, driveSourcesOfProcess());
  if (!inForce.note.empty()) tell(inForce.note);
  if (inForce.usageError) return usageError(inForce.error);
  if (!inForce.error.empty()) {
    for (const std::string& line : errorLines(inForce)) tell(line);
    return kExitFailed;
  }
  const char letter = inForce.drives.home();
  const Drive d{dos::Machine(inForce.drives), letter, inForce.drives.hostRoot(letter)};

  const int status = runVerb(d, c, defaultDrives);
  // Output that never arrived (standard output on a full disk, say) is no success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    tell("the output could not be written");
    return kExitFailed;
  }
  return status;
}

}  // namespace launcher
