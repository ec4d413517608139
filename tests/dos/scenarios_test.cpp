// Batch scenarios on temporary drives: each lays out files on C: and D:, runs a batch file (or
// lines typed at the prompt) and compares what the console shows and what the drives hold after.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "dos/interpreter.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;
using After = std::vector<std::pair<std::string, std::optional<std::string>>>;  // nullopt: the file is gone

struct Scenario {
  const char* name;
  Files files;                     // below the scratch folder ("C/X.TXT"); "#!" content is made executable
  std::vector<std::string> lines;  // of C:\T.BAT, or typed one by one at the prompt
  std::string output;              // what the console shows
  After after = {};
  std::string input = "";  // what is typed on the console
  bool atPrompt = false;
};

// Small host programs the scenarios pipe through (found through the DOS PATH C:\BIN).
const Files kTools = {
    {"C/BIN/upper", "#!/bin/sh\ntr a-z A-Z\n"},
    {"C/BIN/rsort", "#!/bin/sh\nsort -r\n"},
    {"C/BIN/answer", "#!/bin/sh\necho \"$1\"\n"},
    {"C/BIN/fail3", "#!/bin/sh\nexit 3\n"},
    {"C/BIN/count", "#!/bin/sh\nwc -c | tr -d ' '\n"},
};

void run(const Scenario& c) {
  SCOPED_TRACE(c.name);
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  for (const Files* files : {&kTools, &c.files})
    for (const auto& [path, bytes] : *files) {
      if (path.back() == '/')
        s.mkdir(path);
      else
        s.write(path, bytes, bytes.rfind("#!", 0) == 0);
    }
  std::ostringstream out;
  std::istringstream in(c.input);
  dos::StreamConsole console(out, in);
  dos::Interpreter shell(machine, console);
  shell.setVariable("PATH", "C:\\BIN");
  if (c.atPrompt) {
    for (const std::string& line : c.lines) shell.runLine(line);
  } else {
    std::string bytes;
    for (const std::string& l : c.lines) bytes += l + "\r\n";
    s.write("C/T.BAT", bytes);
    shell.runBatch("C:\\T.BAT");
  }
  EXPECT_EQ(out.str(), c.output);
  for (const auto& [path, bytes] : c.after) {
    SCOPED_TRACE(path);
    if (bytes) {
      EXPECT_TRUE(s.exists(path));
      EXPECT_EQ(s.read(path), *bytes);
    } else {
      EXPECT_FALSE(s.exists(path));
    }
  }
}

TEST(ScenarioTest, DosBehavioursTheInterpreterAgreesWith) {
  const Scenario cases[] = {
      {"NUL is in every directory that exists; a directory is no file",
       {{"C/SUB/", ""}},
       {"@echo off", "if exist SUB\\NUL echo 1", "if exist C:\\SUB\\NUL echo 2", "if exist D:\\NUL echo 3",
        "if exist NUL echo 4", "if exist sub\\nul.txt echo 5", "if exist NOSUCH\\NUL echo no", "if exist N:\\NUL echo no",
        "if exist SUB echo no"},
       "1\n2\n3\n4\n5\n"},
      {"built-in commands leave ERRORLEVEL as the last program set it",
       {},
       {"@echo off", "fail3", "cd \\NOSUCH", "type NOSUCH.TXT", "nosuch", "if errorlevel 3 echo still 3",
        "if not errorlevel 4 echo below 4"},
       "Invalid directory\nFile not found - NOSUCH.TXT\nBad command or file name\nstill 3\nbelow 4\n"},
      {"goto without a label goes on with the next line",
       {},
       {"@echo off", "goto %1", "echo the next line runs", "goto nowhere", "echo never"},
       "No batch label specified\nthe next line runs\nLabel not found\n"},
      {"labels match on their first eight characters, in any case",
       {},
       {"@echo off", "goto LongLabel2", ":longlabel1", "echo eight characters decide", "goto :END", "echo skipped",
        ":end"},
       "eight characters decide\n"},
      {"a CALLed batch file gives its caller's ECHO back",
       {{"C/INNER.BAT", "echo on\r\necho inner\r\n"}},
       {"@echo off", "call inner", "echo back"},
       "\nC:\\>echo inner\ninner\nback\n"},
      {"SET keeps the blanks around the name and the value",
       {},
       {"@echo off", "set A = 1", "echo [%A %] [%A%]", "set A =", "echo [%A %]"},
       "[ 1] []\n[]\n"},
      {"a lone percent sign is dropped",
       {},
       {"@echo off", "echo 100% sure", "echo 50%", "echo 10%% left"},
       "100 sure\n50\n10% left\n"},
      {"each echoed command follows a blank line, the first one too",
       {},
       {"echo one", "rem two", "@echo three", "echo four"},
       "\nC:\\>echo one\none\n\nC:\\>rem two\nthree\n\nC:\\>echo four\nfour\n"},
      {"IF with an empty operand is a syntax error and the batch file goes on",
       {},
       {"@echo off", "if %1==x echo yes", "if \"%1\"==\"\" echo quoted empty", "if a== echo", "echo goes on"},
       "Syntax error\nquoted empty\nSyntax error\ngoes on\n"},
  };
  for (const Scenario& c : cases) run(c);
}

TEST(ScenarioTest, RedirectionAndPipes) {
  const Scenario cases[] = {
      {"> makes and >> appends; the line after is not redirected",
       {},
       {"@echo off", "echo hello> OUT.TXT", "echo more >>out.txt", "echo on the console"},
       "on the console\n",
       {{"C/OUT.TXT", "hello\nmore \n"}}},
      {">> writes over the Ctrl+Z that ends a DOS text file",
       {{"C/LOG.TXT", "old\r\n\x1a"}},
       {"@echo off", "echo new>>log.txt"},
       "",
       {{"C/LOG.TXT", "old\r\nnew\n"}}},
      {"a built-in into a program, and a program into a file",
       {},
       {"@echo off", "echo piped text | upper > D:\\UP.TXT", "type D:\\UP.TXT"},
       "PIPED TEXT \n",  // the blank before '|' belongs to the text, as in DOS
       {{"D/UP.TXT", "PIPED TEXT \n"}}},
      {"a program into a built-in: the answer DEL reads comes through the pipe",
       {{"C/WORK/A.TXT", "a"}, {"C/WORK/B.DAT", "b"}},
       {"@echo off", "cd work", "answer y | del *.*", "dir /b > nul", "if not exist *.* echo emptied"},
       "All files in directory will be deleted!\nAre you sure (Y/N)?y\nFile not found\nemptied\n",
       {{"C/WORK/A.TXT", std::nullopt}, {"C/WORK/B.DAT", std::nullopt}}},
      {"three commands, built-in, program, program",
       {{"C/NAMES.TXT", "bob\nalice\ncarol\n"}},
       {"@echo off", "type names.txt | rsort | upper >sorted.txt"},
       "",
       {{"C/sorted.txt", "CAROL\nBOB\nALICE\n"}}},
      {"< FILE and < NUL feed a program and a pause",
       {{"C/IN.TXT", "12345"}},
       {"@echo off", "count < in.txt > n1.txt", "count < nul > n2.txt", "pause < NUL", "echo the key stayed"},
       "Press any key to continue . . .\nthe key stayed\n",
       {{"C/n1.txt", "5\n"}, {"C/n2.txt", "0\n"}},
       "k"},
      {"NUL swallows output and CON is the console",
       {},
       {"@echo off", "echo gone > NUL", "pause > nul", "echo shown > CON", "dir > nul", "type nosuch.txt > nul"},
       "shown \nFile not found - nosuch.txt\n",
       {},
       "k"},
      {"the file of a redirection is made even when IF runs nothing",
       {},
       {"@echo off", "if exist nosuch echo x > made.txt"},
       "",
       {{"C/made.txt", ""}}},
      {"quotes keep the redirection characters as text",
       {},
       {"@echo off", "echo \"<b> | </b>\"", "echo x > \"two words.txt\""},
       "\"<b> | </b>\"\n",
       {{"C/two words.txt", "x \n"}}},
      {"a comment redirects nothing",
       {},
       {"@echo off", "rem usage: copy <from> <to> | more", "REM>x.txt", "echo done"},
       "done\n",
       {{"C/x.txt", std::nullopt}, {"C/to", std::nullopt}}},
      {"a redirection without a file or a pipe without a command is a syntax error",
       {},
       {"@echo off", "echo hi >", "| echo hi", "echo hi |", "< nosuch.txt count", "echo x > N:\\A.TXT", "echo goes on"},
       "Syntax error\nSyntax error\nSyntax error\nFile not found\nFile creation error\ngoes on\n"},
      {"output to a file is the command's bytes, unconverted",
       {{"C/RAW.BIN", std::string("\x1b[31m\x00\xc4\r\n", 9)}},
       {"@echo off", "type raw.bin > copy.bin"},
       "",
       {{"C/copy.bin", std::string("\x1b[31m\x00\xc4\r\n", 9)}}},
  };
  for (const Scenario& c : cases) run(c);
}

// A write that does not arrive is a failure: told once, with the file, and ERRORLEVEL shows it (and
// with it the exit status of plixa -c). /dev/full answers every write with a full disk.
TEST(ScenarioTest, AWriteToAFullDiskIsToldOnceAndSetsErrorlevel) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  std::filesystem::create_symlink("/dev/full", s.at("C/FULL.TXT"));
  s.write("C/NUMS.TXT", "3\r\n1\r\n2\r\n");
  s.write("C/T.BAT", "@echo off\r\necho x > full.txt\r\nif errorlevel 1 echo level set\r\necho y >> FULL.TXT\r\n"
                     "type nums.txt > full.txt\r\nver > full.txt\r\necho fine > OK.TXT\r\n"
                     "if not errorlevel 1 echo never\r\n");
  std::ostringstream out;
  std::istringstream in;
  dos::StreamConsole console(out, in);
  dos::Interpreter shell(machine, console);
  EXPECT_EQ(shell.runLine("echo x > FULL.TXT"), 1);
  EXPECT_EQ(out.str(), "Insufficient disk space (C:\\FULL.TXT)\n");
  out.str("");
  EXPECT_EQ(shell.runLine("echo x > OK.TXT"), 1) << "a built-in leaves ERRORLEVEL as it was";
  out.str("");
  shell.runBatch("C:\\T.BAT");
  const std::string full = "Insufficient disk space (C:\\FULL.TXT)\n";
  EXPECT_EQ(out.str(), full + "level set\n" + full + full + full);
  EXPECT_EQ(s.read("C/OK.TXT"), "fine \n");
  // A file that cannot be made or read at all is a failure too.
  for (const char* line : {"echo x > N:\\A.TXT", "type < nosuch.txt"}) {
    dos::Interpreter fresh(machine, console);
    EXPECT_EQ(fresh.runLine(line), 1) << line;
  }
}

// The file between the commands of a pipe cannot grow (here: past the file size limit): the
// pipe stops there with the message, and the next command never reads a part as if it were all.
TEST(ScenarioTest, APipeWhoseFileCannotBeWrittenStopsWithTheMessage) {
  Scratch s;
  s.mkdir("tmp");
  s.write("C/NUMS.TXT", std::string(200, '7') + "\r\n");
  s.write("C/BIN/mark", "#!/bin/sh\ntouch ran\n", true);
  const std::string result = s.at("result.txt");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("TMPDIR", s.at("tmp").c_str(), 1);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t before = limit.rlim_cur;
    limit.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    dos::Machine machine = dostest::machineOver(s);
    std::ostringstream out;
    std::istringstream in;
    dos::StreamConsole console(out, in);
    dos::Interpreter shell(machine, console);
    shell.setVariable("PATH", "C:\\BIN");
    const int level = shell.runLine("type nums.txt | mark");
    limit.rlim_cur = before;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::ofstream(result) << level << "|" << out.str();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_EQ(s.read("result.txt"), "1|Insufficient disk space (" + s.at("tmp") + ")\n");
  EXPECT_FALSE(s.exists("C/ran")) << "the command after the pipe ran";
}

// A folder that may not be read says so; it does not list as empty.
TEST(ScenarioTest, DirOfAFolderThatMayNotBeReadSaysAccessDenied) {
  Scratch s;
  s.write("C/SECRET/PLANS.TXT", "x");
  s.mkdir("C/EMPTY");
  ::chmod(s.at("C/SECRET").c_str(), 0311);  // may be entered, not listed
  dos::Machine machine = dostest::machineOver(s);
  const std::optional<std::string> shown = dostest::inUnprivilegedChild(s, [&] {
    std::ostringstream out;
    std::istringstream in;
    dos::StreamConsole console(out, in);
    dos::Interpreter shell(machine, console);
    shell.runLine("dir secret");
    shell.runLine("dir empty\\*.txt");
    return out.str();
  });
  ::chmod(s.at("C/SECRET").c_str(), 0755);
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->find(" Directory of C:\\SECRET\n\nAccess denied\n\n"), std::string::npos) << *shown;
  EXPECT_NE(shown->find(" Directory of C:\\EMPTY\n\nFile not found\n"), std::string::npos) << *shown;
}

TEST(ScenarioTest, FileCommandsWithWildcardsAndTheirMessages) {
  const Files texts = {{"C/A.TXT", "aaa\r\n"}, {"C/B.TXT", "bbb\r\n\x1atail"}, {"C/NOTE.DOC", "doc"}, {"D/OUT/", ""}};
  const Scenario cases[] = {
      {"COPY one file, to a folder on another drive, and many with a wildcard",
       texts,
       {"@echo off", "copy a.txt c.txt", "copy note.doc d:\\out", "copy *.txt d:\\out\\", "copy nosuch.txt d:"},
       "        1 file(s) copied\n        1 file(s) copied\nA.TXT\nB.TXT\nc.txt\n        3 file(s) copied\n"
       "File not found - nosuch.txt\n        0 file(s) copied\n",
       {{"C/c.txt", "aaa\r\n"}, {"D/OUT/NOTE.DOC", "doc"}, {"D/OUT/A.TXT", "aaa\r\n"}, {"D/OUT/B.TXT", "bbb\r\n\x1atail"},
        {"D/OUT/c.txt", "aaa\r\n"}}},
      {"COPY A+B C joins text files as DOS does: each up to its Ctrl+Z, one Ctrl+Z at the end",
       texts,
       {"@echo off", "copy a.txt+b.txt both.txt", "copy /b a.txt + b.txt bin.txt", "copy a.txt+note.doc"},
       "A.TXT\nB.TXT\n        1 file(s) copied\nA.TXT\nB.TXT\n        1 file(s) copied\n"
       "A.TXT\nNOTE.DOC\n        1 file(s) copied\n",
       {{"C/both.txt", "aaa\r\nbbb\r\n\x1a"},
        {"C/bin.txt", "aaa\r\nbbb\r\n\x1atail"},
        {"C/A.TXT", "aaa\r\ndoc\x1a"}}},
      {"COPY *.TXT ALL.TXT joins; *.TXT *.BAK renames as it copies; a file onto itself is refused",
       texts,
       {"@echo off", "copy *.txt all.dat", "copy *.txt *.bak", "copy a.txt C:\\"},
       "A.TXT\nB.TXT\n        1 file(s) copied\nA.TXT\nB.TXT\n        2 file(s) copied\n"
       "File cannot be copied onto itself\n        0 file(s) copied\n",
       {{"C/all.dat", "aaa\r\nbbb\r\n\x1a"}, {"C/A.bak", "aaa\r\n"}, {"C/B.bak", "bbb\r\n\x1atail"}}},
      {"in a batch file COPY replaces a file without asking",
       texts,
       {"@echo off", "copy a.txt b.txt"},
       "        1 file(s) copied\n",
       {{"C/B.TXT", "aaa\r\n"}}},
      {"DEL with a wildcard, a missing file, and *.* answered No, then Yes",
       {{"C/W/A.TXT", ""}, {"C/W/B.TXT", ""}, {"C/W/NOTE.DOC", ""}},
       {"@echo off", "cd w", "del *.doc", "erase nosuch.*", "del *.*", "if exist a.txt echo still here", "del ."},
       "File not found\nAll files in directory will be deleted!\nAre you sure (Y/N)?x\nAre you sure (Y/N)?n\n"
       "still here\nAll files in directory will be deleted!\nAre you sure (Y/N)?Y\n",
       {{"C/W/NOTE.DOC", std::nullopt}, {"C/W/A.TXT", std::nullopt}, {"C/W/B.TXT", std::nullopt}},
       "x\nn\nY\n"},
      {"DEL of a directory asks, and the input ending is a No",
       {{"D/OUT/KEEP.TXT", "k"}},
       {"@echo off", "del d:\\out", "del"},
       "All files in directory will be deleted!\nAre you sure (Y/N)?\nRequired parameter missing\n",
       {{"D/OUT/KEEP.TXT", "k"}}},
      {"MD and RD, and their refusals",
       {{"C/FULL/X.TXT", "x"}},
       {"@echo off", "md new", "md new", "mkdir new\\deeper", "md nosuch\\deeper", "rd full", "cd new\\deeper", "rd .",
        "cd \\", "rmdir new\\deeper", "rd new", "rd nosuch", "md"},
       "Unable to create directory\nUnable to create directory\nInvalid path, not directory,\nor directory not empty\n"
       "Attempt to remove current directory - C:\\new\\deeper\nInvalid path, not directory,\nor directory not empty\n"
       "Required parameter missing\n",
       {{"C/FULL/X.TXT", "x"}}},
      {"REN one file, many with wildcards, and its refusals",
       texts,
       {"@echo off", "ren note.doc note.txt", "ren note.txt a.txt", "ren *.txt *.old", "ren nosuch x", "ren a.old sub\\x",
        "ren a.old A.OLD"},
       "Duplicate file name or file not found\nDuplicate file name or file not found\nInvalid parameter\n",
       {{"C/A.OLD", "aaa\r\n"}, {"C/B.old", "bbb\r\n\x1atail"}, {"C/note.old", "doc"}, {"C/A.TXT", std::nullopt}}},
      {"FOR over a set and over wildcards, with the folder as typed",
       {{"C/SUB/Y.TXT", "why\n"}, {"C/SUB/X.TXT", "ex\n"}, {"C/SUB/Z.DOC", ""}},
       {"@echo off", "for %%v in (one,two three) do echo %%v", "for %%f in (sub\\*.txt) do type %%f",
        "for %%f in (*.none) do echo never", "for %%a in (x y) do for %%b in (z) do echo never", "for %%a in x do echo"},
       "one\ntwo\nthree\nex\nwhy\nFOR cannot be nested\nSyntax error\n"},
      {"FOR runs the batch files it calls to their end, one after another",
       {{"C/ONE.BAT", "@echo one %1\r\n"}, {"C/TWO.BAT", "@echo two %1\r\n"}},
       {"@echo off", "for %%b in (one two) do call %%b.bat arg", "echo after"},
       "one arg\ntwo arg\nafter\n"},
      {"FOR shows each command it runs while ECHO is on, unless it starts with @",
       {},
       {"for %%v in (a b) do echo %%v", "@for %%v in (c) do @echo %%v"},
       "\nC:\\>for %v in (a b) do echo %v\n\nC:\\>echo a\na\n\nC:\\>echo b\nb\nc\n"},
      {"the file commands are built in: a host program of the same name is not reached",
       {{"C/BIN/copy", "#!/bin/sh\necho host > hostcopy.txt\n"}, {"C/BIN/del", "#!/bin/sh\necho host > hostdel.txt\n"}},
       {"@echo off", "copy nosuch x", "del nosuch"},
       "File not found - nosuch\n        0 file(s) copied\nFile not found\n",
       {{"C/hostcopy.txt", std::nullopt}, {"C/hostdel.txt", std::nullopt}}},
  };
  for (const Scenario& c : cases) run(c);
}

TEST(ScenarioTest, ParametersAndTheMessagesOfCommandsGivenTooManyOrTooFew) {
  const Scenario cases[] = {
      {"batch parameters are cut at blanks, commas, semicolons and equals signs; quotes are characters",
       {{"C/T.BAT", "@echo [%1] [%2] [%3] [%4] [%5] [%6]\r\n"}, {"C/MY PROGS/my tool.bat", "@echo tool [%0] [%1] [%2]\r\n"}},
       {"t a,b;c=d \"e f\"", "t\tx,,;y", "call \"C:\\MY PROGS\\my tool.bat\" x=y", "\"C:\\MY PROGS\\my tool\" one"},
       "[a] [b] [c] [d] [\"e] [f\"]\n[x] [y] [] [] [] []\ntool [C:\\MY PROGS\\my tool.bat] [x] [y]\n"
       "tool [C:\\MY PROGS\\my tool] [one] []\n",
       {},
       "",
       true},
      {"MD and RD refuse a second name and do nothing",
       {{"C/E1/", ""}, {"C/E2/", ""}},
       {"@echo off", "md N1 N2", "rd E1 E2", "if exist E1\\NUL echo E1 stays", "if not exist N1\\NUL echo no N1"},
       "Too many parameters - N2\nToo many parameters - E2\nE1 stays\nno N1\n"},
      {"TYPE names the file it misses and the parameter too many, and adds no line end",
       {{"C/A.TXT", "a\r\n"}, {"C/B.TXT", "b\r\n"}, {"C/NOEND.TXT", "last"}},
       {"@echo off", "type NOSUCH.TXT", "type A.TXT B.TXT", "type", "type /p a.txt", "type \"noend.txt\"", "echo next"},
       "File not found - NOSUCH.TXT\nToo many parameters - B.TXT\nRequired parameter missing\nInvalid switch - /P\n"
       "lastnext\n"},
      {"SET with a name and no equals sign is a syntax error",
       {},
       {"@echo off", "set NAME", "set NAME=v", "set NAME", "echo [%NAME%]"},
       "Syntax error\nSyntax error\n[v]\n"},
      {"COPY of a folder lists each file it copies",
       {{"C/SUB/A.TXT", "a"}, {"C/SUB/B.TXT", "b"}, {"D/OUT/", ""}},
       {"@echo off", "copy sub d:\\out", "del sub a b"},
       "sub\\A.TXT\nsub\\B.TXT\n        2 file(s) copied\nToo many parameters - a\n",
       {{"D/OUT/A.TXT", "a"}, {"D/OUT/B.TXT", "b"}}},
  };
  for (const Scenario& c : cases) run(c);
}

TEST(ScenarioTest, AtThePromptCopyAsksBeforeItOverwrites) {
  const Files texts = {{"C/A.TXT", "new"}, {"C/B.TXT", "old"}, {"C/SUB/A.TXT", "old"}, {"C/SUB/B.TXT", "old"}};
  const Scenario cases[] = {
      {"No keeps the file, Yes replaces it",
       texts,
       {"copy a.txt b.txt", "copy a.txt b.txt"},
       "Overwrite C:\\B.TXT (Yes/No/All)?n\n        0 file(s) copied\n"
       "Overwrite C:\\B.TXT (Yes/No/All)?yes\n        1 file(s) copied\n",
       {{"C/B.TXT", "new"}},
       "n\nyes\n",
       true},
      {"All answers for the rest; /Y and COPYCMD=/Y do not ask",
       texts,
       {"copy *.txt sub", "copy /y b.txt sub\\a.txt", "set COPYCMD=/Y", "copy a.txt b.txt"},
       "A.TXT\nOverwrite C:\\SUB\\A.TXT (Yes/No/All)?a\nB.TXT\n        2 file(s) copied\n"
       "        1 file(s) copied\n        1 file(s) copied\n",
       {{"C/SUB/A.TXT", "old"}, {"C/SUB/B.TXT", "old"}, {"C/B.TXT", "new"}},
       "a\n",
       true},
      {"the input ending is a No",
       texts,
       {"copy a.txt b.txt"},
       "Overwrite C:\\B.TXT (Yes/No/All)?\n        0 file(s) copied\n",
       {{"C/B.TXT", "old"}},
       "",
       true},
  };
  for (const Scenario& c : cases) run(c);
}

}  // namespace
