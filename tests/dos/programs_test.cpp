// Program lookup, argument splitting and child processes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "dos/hostfs.h"
#include "dos/listing.h"
#include "dos/programs.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

struct LookupCase {
  const char* word;
  const char* found;  // below the scratch folder, "" for none
  bool batch;
};

TEST(ProgramLookupTest, SearchesCurrentDirectoryThenDosPathThenHostPath) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.script("C/WORK/prog", "");
  s.script("C/BIN/PROG.EXE", "");
  s.write("C/WORK/Tool.BAT", "");
  s.script("C/WORK/both.COM", "");
  s.script("C/WORK/both.EXE", "");
  s.write("C/WORK/both.BAT", "");
  s.write("C/WORK/data", "not a program");
  s.script("C/BIN/data.exe", "");
  s.script("C/WORK/menu", "");
  s.script("C/BIN/DosOnly.exe", "");
  s.write("C/BIN/shared.bat", "");
  s.script("host1/hosttool", "");
  s.script("host2/hosttool", "");
  s.script("host2/shared", "");
  s.write("C/WORK/notes.txt", "");
  s.script("elsewhere/menu-program", "");
  s.mkdir("C/PLIXA");
  ASSERT_EQ(::symlink(s.at("elsewhere/menu-program").c_str(), s.at("C/PLIXA/plixaobj").c_str()), 0);
  machine.changeDirectory("C:\\WORK");
  const std::string dosPath = "C:\\BIN;N:\\GONE;D:\\NONE";
  const std::string hostPath = s.at("host1") + ":" + s.at("host2");

  const LookupCase cases[] = {
      {"prog", "C/WORK/prog", false},           // the current directory comes first
      {"PROG", "C/WORK/prog", false},           // in any case
      {"tool", "C/WORK/Tool.BAT", true},        // .BAT tried when no extension is given
      {"both", "C/WORK/both.COM", false},       // .COM before .EXE before .BAT
      {"both.bat", "C/WORK/both.BAT", true},
      {"data", "C/BIN/data.exe", false},        // a file that cannot run is passed over
      {"menu.exe", "C/WORK/menu", false},       // .EXE also finds a host program of the bare name
      {"Menu.Com", "C/WORK/menu", false},
      {"dosonly", "C/BIN/DosOnly.exe", false},  // then the DOS PATH
      {"hosttool", "host1/hosttool", false},    // then the host PATH, in its order
      {"HostTool", "host1/hosttool", false},
      {"shared", "C/BIN/shared.bat", true},     // the DOS PATH before the host PATH
      {"C:\\BIN\\dosonly", "C/BIN/DosOnly.exe", false},
      {"\\bin\\prog", "C/BIN/PROG.EXE", false},  // a folder given: only that folder
      {"\\prog", "", false},
      {"D:prog", "", false},
      {"C:\\PLIXA\\PLIXAOBJ.EXE", "C/PLIXA/plixaobj", false},
      {"notes.txt", "", false},
      {"nothing", "", false},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.word);
    const auto match = dos::findProgram(machine, c.word, dosPath, hostPath);
    if (!*c.found) {
      EXPECT_FALSE(match.has_value());
      continue;
    }
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->hostPath, s.at(c.found));
    EXPECT_EQ(match->batch, c.batch);
  }
}

// Host search-path folders whose listing is kept: a listing read within the timestamp tick of the
// folder's last change is not kept, so the suite makes its folders once and lets them age.
class SearchPathCacheTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s = new Scratch;
    s->script("kept/tool", "");
    s->script("added/other", "");
    s->script("renamed/prog", "");
    s->script("removed/gone", "");
    s->script("disabled/tool", "");
    s->script("replaced/tool", "");
    s->script("replacement/Tool.exe", "");
    s->script("C/SAME/Tool", "");
    s->script("C/SAME/tool", "");
    s->script("C/SAME/caf\xC3\xA9", "");  // UTF-8, CP437 "caf\x82"
    s->write("C/SAME/notes", "not a program");
    s->write("C/SAME/NOTES.BAT", "");
    s->script("C/SAME/run", "");
    s->write("C/SAME/Make", "not a program");
    s->script("C/SAME/MAKE", "");
    s->write("C/SAME/data.txt", "");
    s->write("C/CASES/Report.txt", "");
    s->mkdir("C/KINDS/folder");
    s->write("C/KINDS/file.txt", "");
    ::symlink("folder", s->at("C/KINDS/linked").c_str());
    ::symlink("nowhere", s->at("C/KINDS/dangling").c_str());
    ::mkfifo(s->at("C/KINDS/fifo").c_str(), 0644);
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  }
  static void TearDownTestSuite() { delete s; }
  static bool isKept(const std::string& folder) {
    return dos::detail::searchPathFolder(folder) == dos::detail::searchPathFolder(folder);
  }
  static Scratch* s;
};
Scratch* SearchPathCacheTest::s = nullptr;

TEST_F(SearchPathCacheTest, KeepsAListingOnlyWhileTheFolderIsUnchangedAndSettled) {
  const std::string kept = s->at("kept");
  const auto first = dos::detail::searchPathFolder(kept);
  ASSERT_TRUE(first);
  EXPECT_EQ(dos::detail::searchPathFolder(kept), first);

  s->script("kept/new", "");
  const auto changed = dos::detail::searchPathFolder(kept);
  EXPECT_NE(changed, first);
  EXPECT_TRUE(changed->contains("new"));
  EXPECT_FALSE(isKept(kept));  // just changed: a second change in the same tick would not show

  s->script("fresh/tool", "");
  EXPECT_FALSE(isKept(s->at("fresh")));
  EXPECT_FALSE(dos::detail::searchPathFolder(s->at("kept/tool")));  // no folder
}

TEST_F(SearchPathCacheTest, ChangesBetweenLookUpsAreSeenAtOnce) {
  // Each change comes within milliseconds of the listing, so within the same second.
  const struct {
    const char* folder;
    const char* word;
    std::function<void()> change;
    const char* before;  // below the scratch folder, "" for none
    const char* after;
  } cases[] = {
      {"added", "newtool", [] { s->script("added/newtool", ""); }, "", "added/newtool"},
      {"renamed", "prog", [] { std::rename(s->at("renamed/prog").c_str(), s->at("renamed/Prog.com").c_str()); },
       "renamed/prog", "renamed/Prog.com"},
      {"removed", "gone", [] { std::remove(s->at("removed/gone").c_str()); }, "removed/gone", ""},
      // Not a change of the folder: whether a file may run is asked at every look-up.
      {"disabled", "tool", [] { ::chmod(s->at("disabled/tool").c_str(), 0644); }, "disabled/tool", ""},
      {"replaced", "tool",
       [] {
         std::rename(s->at("replaced").c_str(), s->at("replaced.old").c_str());
         std::rename(s->at("replacement").c_str(), s->at("replaced").c_str());
       },
       "replaced/tool", "replaced/Tool.exe"},
  };
  dos::Machine machine = dostest::machineOver(*s);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string folder = s->at(c.folder);
    ASSERT_TRUE(isKept(folder));
    auto found = [&] {
      const auto m = dos::findProgram(machine, c.word, "", folder);
      return m ? m->hostPath : std::string();
    };
    EXPECT_EQ(found(), *c.before ? s->at(c.before) : "");
    c.change();
    EXPECT_EQ(found(), *c.after ? s->at(c.after) : "");
  }
}

TEST_F(SearchPathCacheTest, ANameInAnotherCaseFollowsTheKeptFolderThroughItsChanges) {
  dos::Machine machine = dostest::machineOver(*s);
  const std::string folder = s->at("C/CASES");
  ASSERT_TRUE(isKept(folder));
  EXPECT_EQ(machine.hostPath("C:\\CASES\\REPORT.TXT"), folder + "/Report.txt");
  std::rename((folder + "/Report.txt").c_str(), (folder + "/report.TXT").c_str());
  EXPECT_EQ(machine.hostPath("C:\\CASES\\REPORT.TXT"), folder + "/report.TXT");
  std::remove((folder + "/report.TXT").c_str());
  EXPECT_EQ(machine.hostPath("C:\\CASES\\REPORT.TXT"), folder + "/REPORT.TXT");  // a new file's name
}

TEST_F(SearchPathCacheTest, TheListsTakeEachEntrysKindFromTheFolderAndFollowLinks) {
  std::vector<std::string> listed;
  for (const dos::DirEntry& e : dos::listHostFolder(s->at("C/KINDS"), false, "", dos::Details::Kinds))
    listed.push_back(e.name + (e.directory ? "\\" : ""));
  EXPECT_EQ(listed, (std::vector<std::string>{"file.txt", "folder\\", "linked\\"}));
  listed.clear();
  for (const dos::DirEntry& e :
       dos::listHostFolder(s->at("C/KINDS"), false, "*.*", dos::Details::Kinds, dos::Listed::Directories))
    listed.push_back(e.name);
  EXPECT_EQ(listed, (std::vector<std::string>{"folder", "linked"}));
}

TEST_F(SearchPathCacheTest, FindsWhatAFolderListedAfreshFinds) {
  // The same folder as a kept host search-path folder and as a DOS PATH folder, listed anew.
  const LookupCase cases[] = {
      {"tool", "C/SAME/tool", false},
      {"TOOL", "C/SAME/Tool", false},  // of several spellings, the first in host byte order
      {"TOOL~1", "C/SAME/tool", false},  // the other one, by the DOS name dir gives it
      {"caf\x82", "C/SAME/caf\xC3\xA9", false},
      {"CAF\x90", "C/SAME/caf\xC3\xA9", false},
      {"notes", "C/SAME/NOTES.BAT", true},
      {"run.exe", "C/SAME/run", false},
      {"Make", "C/SAME/MAKE", false},  // the exact spelling cannot run, another case can
      {"data.txt", "", false},
      {"missing", "", false},
  };
  dos::Machine machine = dostest::machineOver(*s);
  const std::string folder = s->at("C/SAME");
  ASSERT_TRUE(isKept(folder));
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.word);
    for (const auto& [dosPath, hostPath] : {std::pair<std::string, std::string>{"", folder}, {"C:\\SAME", ""}}) {
      const auto match = dos::findProgram(machine, c.word, dosPath, hostPath);
      ASSERT_EQ(match.has_value(), *c.found != 0) << "DOS PATH " << dosPath;
      if (match) {
        EXPECT_EQ(match->hostPath, s->at(c.found)) << "DOS PATH " << dosPath;
        EXPECT_EQ(match->batch, c.batch);
      }
    }
  }
}

TEST(ArgumentsTest, SplitsAtBlanksAndKeepsQuotedWordsWhole) {
  const struct {
    const char* tail;
    std::vector<std::string> args;
  } cases[] = {
      {"", {}},
      {"  a   b  ", {"a", "b"}},
      {"a\tb", {"a", "b"}},
      {"\"two words\" three", {"two words", "three"}},
      {"x\"y z\"w", {"xy zw"}},
      {"a \"\" b", {"a", "", "b"}},
      {"; rm -rf / $HOME `x`", {";", "rm", "-rf", "/", "$HOME", "`x`"}},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::splitArguments(c.tail), c.args) << c.tail;
}

TEST(ChildTest, RunsInTheFolderWithArgumentsAndEnvironment) {
  Scratch s;
  s.mkdir("work");
  s.script("p", "pwd > \"$0.out\"; for a in \"$@\"; do echo \"[$a]\" >> \"$0.out\"; done; echo \"$GREETING\" >> \"$0.out\"; exit 7");
  const dos::ChildStatus st = dos::runChild(s.at("p"), {"one", "two words", "$HOME"}, s.at("work"), {"GREETING=hi"});
  EXPECT_TRUE(st.started);
  EXPECT_EQ(st.exitCode, 7);
  EXPECT_EQ(st.errorLevel(), 7);
  EXPECT_EQ(s.read("p.out"), s.at("work") + "\n[one]\n[two words]\n[$HOME]\nhi\n");
}

TEST(ChildTest, ReportsSignalsAndProgramsThatCannotStart) {
  Scratch s;
  s.script("killed", "kill -9 $$");
  const dos::ChildStatus killed = dos::runChild(s.at("killed"), {}, s.path(), {});
  EXPECT_TRUE(killed.started);
  EXPECT_EQ(killed.signal, 9);
  EXPECT_EQ(killed.errorLevel(), 137);

  s.write("plain", "exit 3\n", true);  // no "#!" line: /bin/sh runs it
  EXPECT_EQ(dos::runChild(s.at("plain"), {}, s.path(), {}).exitCode, 3);

  const dos::ChildStatus missing = dos::runChild(s.at("missing"), {}, s.path(), {});
  EXPECT_FALSE(missing.started);
  EXPECT_FALSE(missing.error.empty());
  EXPECT_FALSE(dos::runChild(s.at("plain"), {}, s.at("no-such-folder"), {}).started);
}

TEST(ChildTest, KeepsTheExitStatusWhenChildSignalsAreIgnored) {
  // A parent may start the launcher with SIGCHLD ignored; children would then be reaped unseen
  // and every program would seem to end well, a failing menu program included.
  Scratch s;
  s.script("quit3", "exit 3");
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGCHLD, &ignore, &old);
  const dos::ChildStatus st = dos::runChild(s.at("quit3"), {}, s.path(), {});
  struct sigaction after {};
  ::sigaction(SIGCHLD, &old, &after);
  EXPECT_TRUE(st.started);
  EXPECT_EQ(st.exitCode, 3);
  EXPECT_EQ(after.sa_handler, SIG_IGN);  // the caller's setting is given back
}

TEST(ChildTest, StartsWithTheSignalsAShellResetsAtTheirDefaultAndNoneBlocked) {
  // Run under nohup, or with SIGPIPE ignored by a parent, the launcher must not hand that on:
  // the user's program gets the default actions and an empty signal mask.
  Scratch s;
  // exec: the shell hands its masks on unchanged, and blocks every signal while it forks.
  s.script("signals", "exec sed -n 's/^\\(Sig[BI][lg][kn]\\):[[:space:]]*/\\1 /p' /proc/self/status > \"$0.out\"");
  struct sigaction ignore {}, oldHup {}, oldPipe {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGHUP, &ignore, &oldHup);
  ::sigaction(SIGPIPE, &ignore, &oldPipe);
  sigset_t usr1, oldMask;
  sigemptyset(&usr1);
  sigaddset(&usr1, SIGUSR1);
  ::sigprocmask(SIG_BLOCK, &usr1, &oldMask);
  const dos::ChildStatus st = dos::runChild(s.at("signals"), {}, s.path(), {"PATH=/usr/bin:/bin"});
  ::sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  ::sigaction(SIGHUP, &oldHup, nullptr);
  ::sigaction(SIGPIPE, &oldPipe, nullptr);
  ASSERT_TRUE(st.started);
  EXPECT_EQ(st.exitCode, 0);
  // The masks as /proc shows them: bit n - 1 for signal n. Signals 1 to 31 are the ones programs
  // and users send; the C library keeps some above them for itself.
  std::string blocked, ignored;
  std::istringstream lines(s.read("signals.out"));
  for (std::string name, mask; lines >> name >> mask;) (name == "SigBlk" ? blocked : ignored) = mask;
  ASSERT_EQ(blocked.size(), 16u);
  ASSERT_EQ(ignored.size(), 16u);
  EXPECT_EQ(std::stoull(blocked, nullptr, 16), 0u);
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & 0x7fffffffu, 0u) << "ignored: " << ignored;
}

// A SIGTERM while a child runs goes to the child's whole process group; what ignores it is ended
// after the grace time, and then the signal ends this process as it would have.
TEST(ChildTest, AnEndSignalReachesTheChildsWholeGroupAndWhatIgnoresItIsKilled) {
  Scratch s;
  // The program and the child it starts both ignore SIGTERM (an ignored signal stays ignored
  // across exec); only the SIGKILL after the grace time ends them.
  s.script("stubborn", "trap '' TERM; sleep 300 & echo $! > child.pid; "
                       "cut -d' ' -f5 /proc/$$/stat > group; echo $$ > own.pid; wait");
  const pid_t waiter = ::fork();
  ASSERT_GE(waiter, 0);
  if (waiter == 0) {
    dos::runChild(s.at("stubborn"), {}, s.path(), {"PATH=/usr/bin:/bin"});
    ::_exit(0);  // not reached: the SIGTERM passed on is raised here
  }
  for (int i = 0; i < 500 && !s.exists("own.pid"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(s.exists("own.pid"));
  const pid_t program = std::stoi(s.read("own.pid"));
  const pid_t child = std::stoi(s.read("child.pid"));
  EXPECT_EQ(std::stoi(s.read("group")), program) << "the program is not in a process group of its own";
  ::kill(waiter, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(waiter, &status, 0), waiter);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
  // The program was the waiter's child and has been reaped; its child has been reaped by init.
  for (int i = 0; i < 100 && ::kill(child, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_NE(::kill(program, 0), 0) << "the program outlived its waiter";
  EXPECT_NE(::kill(child, 0), 0) << "the program's child outlived its waiter";
}

}  // namespace
