// The plixa launcher end to end: a real process on temporary drives; the launch cycle on a
// pseudo-terminal of its own (the menu needs one), single command lines on plain files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Folder {
 public:
  Folder() {
    std::string pattern = fs::temp_directory_path().string() + "/plixa-e2e-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    root_ = pattern;
  }
  ~Folder() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string at(const std::string& rel) const { return root_ + "/" + rel; }
  void write(const std::string& rel, const std::string& bytes, bool executable = false) const {
    fs::create_directories(fs::path(at(rel)).parent_path());
    std::ofstream(at(rel), std::ios::binary) << bytes;
    if (executable) ::chmod(at(rel).c_str(), 0755);
  }
  void script(const std::string& rel, const std::string& body) const { write(rel, "#!/bin/sh\n" + body + "\n", true); }
  std::string read(const std::string& rel) const {
    std::ifstream in(at(rel), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  std::string root_;
};

struct Result {
  int status = -1;
  std::string out, err;
};

struct Process {
  pid_t pid = -1;
  std::string outPath, errPath;
  int terminal = -1;  // the pseudo-terminal's master when standard input and output are its slave
};

// Starts a program in `cwd` with stdin from a file (/dev/null by default); the process is killed
// if it runs for more than 30 seconds, so a looping batch file fails the test instead of hanging it.
// `tag` keeps the output files of processes that run side by side apart.
Process start(const Folder& tmp, const std::string& program, const std::vector<std::string>& args,
              const std::string& cwd, const std::string& input = "/dev/null", const std::string& tag = "") {
  Process p{-1, tmp.at(".stdout" + tag), tmp.at(".stderr" + tag)};
  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string xdg = tmp.at("xdg");
  p.pid = fork();
  if (p.pid == 0) {
    ::unsetenv("PLIXA_DRIVES");
    ::unsetenv("PLIXA_HOME");
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (xdg + "/config").c_str(), 1);  // never the user's own drive map
    const int in = ::open(input.c_str(), O_RDONLY);
    const int out = ::open(p.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(p.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::alarm(30);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return p;
}

// Starts a program as a terminal window starts a shell: a new session whose controlling terminal
// is a fresh 80 x 25 pseudo-terminal on standard input and output (output not post-processed, so
// its bytes arrive as written), standard error to a file, TERM as given (empty: unset).
Process startOnTerminal(const Folder& tmp, const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd, const std::string& tag = "", const std::string& term = "xterm-256color") {
  Process p{-1, tmp.at(".stdout" + tag), tmp.at(".stderr" + tag)};
  p.terminal = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (p.terminal < 0 || ::grantpt(p.terminal) != 0 || ::unlockpt(p.terminal) != 0) throw std::runtime_error("openpt");
  const std::string slave = ::ptsname(p.terminal);
  std::vector<std::string> argvStrings{program};
  argvStrings.insert(argvStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argvStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string xdg = tmp.at("xdg");
  p.pid = fork();
  if (p.pid == 0) {
    ::setsid();
    const int tty = ::open(slave.c_str(), O_RDWR);  // the session's controlling terminal
    termios modes{};
    ::tcgetattr(tty, &modes);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    ::tcsetattr(tty, TCSANOW, &modes);
    const winsize size{25, 80, 0, 0};
    ::ioctl(tty, TIOCSWINSZ, &size);
    ::unsetenv("PLIXA_DRIVES");
    ::unsetenv("PLIXA_HOME");
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (xdg + "/config").c_str(), 1);  // never the user's own drive map
    if (term.empty())
      ::unsetenv("TERM");
    else
      ::setenv("TERM", term.c_str(), 1);
    const int err = ::open(p.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(tty, 0);
    ::dup2(tty, 1);
    ::dup2(err, 2);
    if (tty > 2) ::close(tty);
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::alarm(30);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  return p;
}

// Waits for the process; what a terminal's master gives is read meanwhile, so that a full
// terminal never holds the process up.
Result finish(const Process& p) {
  std::string terminalOutput;
  auto readTerminal = [&](int timeoutMs) {
    pollfd fd{p.terminal, POLLIN, 0};
    char buffer[4096];
    while (::poll(&fd, 1, timeoutMs) > 0) {
      const ssize_t n = ::read(p.terminal, buffer, sizeof buffer);
      if (n <= 0) return;  // EIO: no slave is open any more
      terminalOutput.append(buffer, static_cast<std::size_t>(n));
      timeoutMs = 0;
    }
  };
  int wstatus = 0;
  if (p.terminal < 0) {
    ::waitpid(p.pid, &wstatus, 0);
  } else {
    while (::waitpid(p.pid, &wstatus, WNOHANG) == 0) readTerminal(20);
    readTerminal(0);
    ::close(p.terminal);
  }
  Result r;
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  auto read = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };
  r.out = p.terminal < 0 ? read(p.outPath) : terminalOutput;
  r.err = read(p.errPath);
  return r;
}

Result run(const Folder& tmp, const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
           const std::string& input = "/dev/null") {
  return finish(start(tmp, program, args, cwd, input));
}

Result runOnTerminal(const Folder& tmp, const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::string& term = "xterm-256color") {
  return finish(startOnTerminal(tmp, program, args, cwd, "", term));
}

// Waits up to ten seconds for a file to appear.
bool appears(const std::string& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) ::usleep(20000);
  return fs::exists(path);
}

// Every file below a folder with its bytes, to show that nothing changed.
std::map<std::string, std::string> contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    if (e.is_regular_file()) bytes << in.rdbuf();
    files[e.path().string()] = bytes.str();
  }
  return files;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The 12 lines the menu program writes for a command.
std::string launchFile(const std::string& drive, const std::string& directory, const std::string& program,
                       const std::string& last) {
  return crlf({"echo off", ":recall", "C:\\plixa\\plixaobj.exe", "cls", drive, directory, program, "REM", "C:\\",
               "cd\\", last, ":end"});
}

TEST(LauncherTest, CommandLineDirListsTheRootOfTheDrive) {
  Folder tmp;
  tmp.write("C/plixa.bat", "12 bytes....");
  fs::create_directories(tmp.at("C/games"));
  fs::create_directories(tmp.at("elsewhere"));
  const Result r = run(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C"), "-c", "dir"}, tmp.at("elsewhere"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" Directory of C:\\\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nGAMES        <DIR>"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nPLIXA    BAT            12 "), std::string::npos) << r.out;

  // Started inside the drive, the command runs in that directory; its status is plixa's.
  tmp.script("C/games/quit5", "exit 5");
  const Result inside = run(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C"), "-c", "quit5"}, tmp.at("C/games"));
  EXPECT_EQ(inside.status, 5) << inside.out << inside.err;
  // A failing built-in leaves ERRORLEVEL as it was, as in DOS; its message still shows.
  const Result failed = run(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C"), "-c", "type nosuch.txt"}, tmp.at("."));
  EXPECT_EQ(failed.status, 0);
  EXPECT_EQ(failed.out, "File not found - nosuch.txt\n");
}

TEST(LauncherTest, CommandLineIsUtf8AndPipesThroughHostPrograms) {
  Folder tmp;
  fs::create_directories(tmp.at("C"));
  const Result r = run(tmp, PLIXA_LAUNCHER,
                       {"--drive", "C=" + tmp.at("C"), "-c", "echo caf\xc3\xa9 | tr a-z A-Z > caf\xc3\xa9.txt"}, tmp.at("."));
  EXPECT_EQ(r.status, 0) << r.err;
  // The line became code page 437 (é is byte 130), the new file's name is UTF-8 again.
  EXPECT_EQ(tmp.read("C/caf\xc3\xa9.txt"), "CAF\x82 \n");
}

TEST(LauncherTest, PauseTakesOneKeyAndLeavesTheRestToTheNextProgram) {
  Folder tmp;
  tmp.write("keys", "kABC");
  tmp.write("C/p.bat", crlf({"@echo off", "pause", "head -c 3"}));
  const Result r = run(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C"), "-c", "p"}, tmp.at("."), tmp.at("keys"));
  EXPECT_EQ(r.out, "Press any key to continue . . .\nABC") << r.err;
}

TEST(LauncherTest, RunsAHostScriptFromAButtonAndEnds) {
  Folder tmp;
  fs::create_directories(tmp.at("C/plixa"));
  tmp.script("C/plixa/plixaobj", "exit 0");  // a menu that chose nothing new
  tmp.script("D/tools/Report", "echo \"$PWD|$1|$2|$PLIXA_DRIVES|$PLIXA_HOME\" > report.log");
  const std::string batch = launchFile("D:\\", "cd D:\\TOOLS", "REPORT.EXE \"two words\" two", "goto end");
  tmp.write("C/plixa.bat", batch);
  const Result r = runOnTerminal(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C"), "--drive", "D=" + tmp.at("D")}, tmp.at("."));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(tmp.read("D/tools/report.log"),
            tmp.at("D/tools") + "|two words|two|C=" + tmp.at("C") + ";D=" + tmp.at("D") + "|C\n");
  EXPECT_EQ(tmp.read("C/plixa.bat"), batch);  // an installed drive is left as it is
}

// A menu killed while it replaced plixa.bat left its new file behind: the next start removes it,
// and only what is of that pattern, in the places the cycle writes, and not written just now.
TEST(LauncherTest, TheNextStartRemovesWhatAnInterruptedWriteLeftAndNothingElse) {
  Folder tmp;
  fs::create_directories(tmp.at("C/plixa"));
  tmp.script("C/plixa/plixaobj", "exit 0");
  tmp.write("C/plixa.bat", launchFile("REM", "REM", "REM", "goto end"));
  const struct {
    const char* path;
    bool old;
    bool removed;
  } cases[] = {
      {"C/.plixa-new-Ab12Cd", true, true},
      {"C/plixa/.plixa-new-zz9Y00", true, true},
      {"C/.plixa-new-N0wOn3", false, false},    // a write going on at this moment
      {"C/.plixa-new-Ab12Cd7", true, false},    // not the pattern
      {"C/plixa-new-Ab12Cd", true, false},
      {"C/GAMES/.plixa-new-Ab12Cd", true, false},  // a folder the cycle never writes in
  };
  // A link the launcher made for plixa\plixaobj before it was killed.
  fs::create_symlink("/nowhere", tmp.at("C/plixa/.plixa-new-00link"));
  const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ::utimensat(AT_FDCWD, tmp.at("C/plixa/.plixa-new-00link").c_str(), hourAgo, AT_SYMLINK_NOFOLLOW);
  for (const auto& c : cases) {
    tmp.write(c.path, "half a plixa.bat");
    if (c.old) fs::last_write_time(tmp.at(c.path), fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  const Result r = runOnTerminal(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C")}, tmp.at("."));
  EXPECT_EQ(r.status, 0) << r.err;
  for (const auto& c : cases) EXPECT_EQ(fs::exists(tmp.at(c.path)), !c.removed) << c.path;
  EXPECT_FALSE(fs::is_symlink(tmp.at("C/plixa/.plixa-new-00link")));
}

TEST(LauncherTest, ExitInAButtonsBatchProgramDoesNotEndTheLaunchBatch) {
  Folder tmp;
  tmp.script("C/plixa/plixaobj", "exit 0");
  tmp.write("C/JOB.BAT", crlf({"echo job", "exit"}));
  tmp.write("C/plixa.bat", crlf({"echo off", ":recall", "C:\\plixa\\plixaobj.exe", "call JOB.BAT",
                                 "echo back in plixa.bat", "goto end", ":end"}));
  const Result r = runOnTerminal(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C")}, tmp.at("."));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("job\nback in plixa.bat\n"), std::string::npos) << r.out;
}

TEST(LauncherTest, InstallsAFreshDriveAndLinksTheMenuProgramBesideIt) {
  Folder tmp;
  // A copy of the launcher with a stand-in menu program beside it, as plixaobj is in the build.
  fs::create_directories(tmp.at("bin"));
  fs::copy_file(PLIXA_LAUNCHER, tmp.at("bin/plixa"));
  tmp.write("choices/run1.bat", launchFile("REM", "cd C:\\", "chosen", "goto recall"));
  tmp.write("choices/run2.bat", launchFile("REM", "echo THANK YOU FOR USING PLIXA ", "REM", "goto end"));
  tmp.script("bin/plixaobj",
             "n=$(( $(cat runs 2>/dev/null || echo 0) + 1 )); echo $n > runs\n"
             "echo \"$PLIXA_DRIVES $PLIXA_HOME $PWD\" > menu-env.log\n"
             "cp " + tmp.at("choices") + "/run$n.bat new.bat && mv new.bat plixa.bat");
  tmp.script("C/chosen", "echo ran >> chosen.log");
  const Result r = runOnTerminal(tmp, tmp.at("bin/plixa"), {"--drive", "C=" + tmp.at("C")}, tmp.at("."));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(fs::file_size(tmp.at("C/plixa/menustor.dat")), 376u * 255u);
  EXPECT_EQ(fs::file_size(tmp.at("C/plixa/menucnfg.dat")), 8u);
  EXPECT_EQ(fs::file_size(tmp.at("C/plixa/pgecnfg.dat")), 475u);
  EXPECT_TRUE(fs::exists(tmp.at("C/plixa/plixahlp.txt")));
  EXPECT_EQ(fs::read_symlink(tmp.at("C/plixa/plixaobj")), tmp.at("bin/plixaobj"));
  EXPECT_EQ(tmp.read("C/runs"), "2\n");
  EXPECT_EQ(tmp.read("C/chosen.log"), "ran\n");
  EXPECT_EQ(tmp.read("C/menu-env.log"), "C=" + tmp.at("C") + " C " + tmp.at("C") + "\n");
  EXPECT_NE(r.out.find("THANK YOU FOR USING PLIXA \n"), std::string::npos) << r.out;
}

TEST(LauncherTest, AFailingMenuStopsTheBatchInsteadOfRunningThePreviousChoiceAgain) {
  Folder tmp;
  fs::create_directories(tmp.at("C/plixa"));
  // The first run ends normally without a new choice; the second ends with a run-time error.
  tmp.script("C/plixa/plixaobj", "n=$(( $(cat runs 2>/dev/null || echo 0) + 1 )); echo $n > runs; [ $n = 1 ] || exit 3");
  tmp.script("C/chosen", "echo ran >> chosen.log");
  tmp.write("C/plixa.bat", launchFile("REM", "cd C:\\", "chosen", "goto recall"));
  const Result r = runOnTerminal(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C")}, tmp.at("."));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(tmp.read("C/chosen.log"), "ran\n");  // once, not again after the failure
  EXPECT_EQ(tmp.read("C/runs"), "2\n");
  EXPECT_NE(r.err.find("the menu program failed: C:\\plixa\\plixaobj.exe ended with exit status 3"), std::string::npos)
      << r.err;
}

TEST(LauncherTest, ASecondLauncherOnTheSameDriveIsRefusedAndTheFirstGoesOn) {
  Folder tmp;
  // The first launcher's menu holds the cycle until the test lets it go, then chooses the exit.
  tmp.write("farewell.bat", launchFile("REM", "echo THANK YOU FOR USING PLIXA ", "REM", "goto end"));
  tmp.script("C/plixa/plixaobj", "touch menu-up; while [ ! -e go ]; do sleep 0.02; done\n"
                                 "cp " + tmp.at("farewell.bat") + " new.bat && mv new.bat plixa.bat");
  tmp.write("C/plixa.bat", launchFile("REM", "REM", "REM", "goto end"));
  tmp.write("C/plixa/plixa.lck", "4000000000 left by a launcher long gone\n");
  const std::vector<std::string> args{"--drive", "C=" + tmp.at("C")};
  const Process first = startOnTerminal(tmp, PLIXA_LAUNCHER, args, tmp.at("."), "1");
  ASSERT_TRUE(appears(tmp.at("C/menu-up")));
  EXPECT_EQ(tmp.read("C/plixa/plixa.lck"), std::to_string(first.pid) + "\n");  // the old id wholly replaced
  const auto before = contents(tmp.at("C"));

  const Result second = runOnTerminal(tmp, PLIXA_LAUNCHER, args, tmp.at("."));
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "plixa: PLIXA is already running on drive C: (" + tmp.at("C") + ") as process " +
                            std::to_string(first.pid) + "\n");
  EXPECT_EQ(second.out, "");
  EXPECT_EQ(contents(tmp.at("C")), before);

  // A single command line takes no lock.
  const Result line = run(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C"), "-c", "echo one line"}, tmp.at("."));
  EXPECT_EQ(line.status, 0) << line.err;
  EXPECT_EQ(line.out, "one line\n");

  tmp.write("C/go", "");
  const Result done = finish(first);
  EXPECT_EQ(done.status, 0) << done.err;
  EXPECT_NE(done.out.find("THANK YOU FOR USING PLIXA \n"), std::string::npos) << done.out;

  // The drive is free again once the first has ended.
  const Result again = runOnTerminal(tmp, PLIXA_LAUNCHER, args, tmp.at("."));
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST(LauncherTest, APlixaBatThatGivesNoLineToRunIsNamedWithTheReason) {
  const struct {
    const char* name;
    std::function<void(const Folder&)> make;
    const char* reason;
  } cases[] = {
      {"empty", [](const Folder& t) { t.write("C/plixa.bat", ""); }, "the file is empty"},
      {"end of file mark", [](const Folder& t) { t.write("C/plixa.bat", "\x1a" "echo off\r\n"); }, "the file is empty"},
      {"blank lines", [](const Folder& t) { t.write("C/plixa.bat", "\r\n\r\n  \t\r\n\x1a" "echo off\r\n"); },
       "the file holds only blank lines"},
      {"missing", [](const Folder& t) { fs::create_symlink(t.at("C/gone.bat"), t.at("C/plixa.bat")); },
       "it is a symbolic link to a file that does not exist"},
      {"folder", [](const Folder& t) { fs::create_directories(t.at("C/PLIXA.BAT")); }, "it is a folder, not a file"},
      {"fifo", [](const Folder& t) { ::mkfifo(t.at("C/plixa.bat").c_str(), 0644); },
       "it is a FIFO (a named pipe), not a file"},
      {"unreadable",
       [](const Folder& t) {
         t.write("C/plixa.bat", "echo off\r\n");
         ::chmod(t.at("C/plixa.bat").c_str(), 0);
       },
       "it cannot be read: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.name) == "unreadable" && ::geteuid() == 0) continue;  // root reads every file
    Folder tmp;
    tmp.script("C/plixa/plixaobj", "touch menu-ran");
    c.make(tmp);
    const std::string name = std::string(c.name) == "folder" ? "PLIXA.BAT" : "plixa.bat";
    const Result r = runOnTerminal(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C")}, tmp.at("."));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plixa: cannot run C:\\" + name + " (" + tmp.at("C/" + name) + "): " + c.reason + "\n");
    EXPECT_FALSE(fs::exists(tmp.at("C/menu-ran")));
  }
}

TEST(LauncherTest, TermAndHangUpArePassedToTheChildAndEndTheLauncherWithTheirStatus) {
  for (const int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(sig));
    Folder tmp;
    tmp.script("C/plixa/plixaobj", "echo $$ > menu.pid; exec sleep 300");
    tmp.write("C/plixa.bat", launchFile("REM", "REM", "REM", "goto end"));
    const Process launcher = startOnTerminal(tmp, PLIXA_LAUNCHER, {"--drive", "C=" + tmp.at("C")}, tmp.at("."));
    ASSERT_TRUE(appears(tmp.at("C/menu.pid")));
    ::usleep(100000);  // the menu has written its id; let it reach exec
    const pid_t menu = std::stoi(tmp.read("C/menu.pid"));
    ::kill(launcher.pid, sig);
    const Result r = finish(launcher);
    EXPECT_EQ(r.status, 128 + sig) << r.err;
    EXPECT_NE(::kill(menu, 0), 0) << "the menu program outlived the launcher";
  }
}

// Without a terminal the menu cannot run: one line says so before the default home drive is made,
// and nothing else is written, to the terminal or elsewhere. A single command line needs none.
TEST(LauncherTest, NoTerminalOrOneThatCannotPlaceTheCursorIsRefusedBeforeAnythingIsInstalled) {
  const std::string useAnother = "; set TERM to a terminal that can place the cursor, such as xterm-256color\n";
  const struct {
    const char* term;  // nullptr: standard input and output are files, not a terminal
    std::string refusal;
  } cases[] = {
      {nullptr, "plixa: the menu needs a terminal, and standard input is not one (plixa -c LINE runs a command "
                "line without one)\n"},
      {"dumb", "plixa: the terminal type \"dumb\" cannot place the cursor" + useAnother},
      {"no-such-terminal", "plixa: the terminal type \"no-such-terminal\" is unknown" + useAnother},
      {"", "plixa: TERM is not set" + useAnother},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "no terminal");
    Folder tmp;
    const Result r = c.term ? runOnTerminal(tmp, PLIXA_LAUNCHER, {}, tmp.at("."), c.term)
                            : run(tmp, PLIXA_LAUNCHER, {}, tmp.at("."));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.refusal);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(tmp.at("xdg"))) << "the default home drive was made";
  }
  Folder tmp;
  const Result line = run(tmp, PLIXA_LAUNCHER, {"-c", "echo no terminal needed"}, tmp.at("."));
  EXPECT_EQ(line.status, 0) << line.err;
  EXPECT_EQ(line.out, "no terminal needed\n");
}

TEST(LauncherTest, OptionsAndTheirErrors) {
  Folder tmp;
  const struct {
    std::vector<std::string> args;
    int status;
    std::string text;  // in stdout for status 0, else in stderr
  } cases[] = {
      {{"--help"}, 0, "--drive X=FOLDER"},
      {{"--version"}, 0, "plixa 2.2"},
      {{"--version"}, 0, "\nNo licence has been granted"},
      {{"--version", "--drive"}, 2, "--version takes no argument"},
      {{"--", "-c", "ver"}, 2, "unexpected argument '-c' after --"},
      {{"--drives"}, 0, "Z: /  (from " + tmp.at("xdg/config/plixa/drives") + ", line 8)\n"},  // a new user's map
      {{"--drive", "D=/tmp", "--drives"}, 0, "D: /tmp  (home drive; from --drive)\n"},
      {{"--drives", "-c", "ver"}, 2, "--drives and -c cannot be used together"},
      {{"--frobnicate"}, 2, "unknown argument"},
      {{"--drive", "C"}, 2, "--drive wants X=FOLDER"},
      {{"--drive", "C=" + tmp.at("C"), "--home", "D"}, 2, "the home drive D: is not mapped"},
      {{"--drive", "C=" + tmp.at("missing")}, 1, "drive C: is not ready: the folder "},
      {{"--drive", "C=" + tmp.at("file")}, 1, "drive C: is not ready: " + tmp.at("file") + " is not a folder"},
      {{"--drive", "C=" + tmp.at("."), "--drive", "c=" + tmp.at("C")}, 2, "--drive names C: twice"},
  };
  tmp.write("file", "not a folder");
  for (const auto& c : cases) {
    const Result r = runOnTerminal(tmp, PLIXA_LAUNCHER, c.args, tmp.at("."));
    EXPECT_EQ(r.status, c.status) << c.args[0];
    EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.text), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
