// The command interpreter: batch file semantics and built-in commands.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "dos/interpreter.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

class BatchTest : public ::testing::Test {
 protected:
  // Writes C:\<name> with the lines joined by CR LF.
  void batch(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    s.write("C/" + name, bytes);
  }
  std::string run(const std::vector<std::string>& lines) {
    batch("T.BAT", lines);
    shell.runBatch("C:\\T.BAT");
    return out.str();
  }

  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  std::ostringstream out;
  std::istringstream in{"xy"};
  dos::StreamConsole console{out, in};
  dos::Interpreter shell{machine, console};
};

// On a console that does not stop its lines (the launcher's), a program ended by Ctrl+C ends
// only itself: the launch batch file goes on and starts the menu again.
TEST_F(BatchTest, AProgramEndedBySigintLetsThePlainConsolesBatchGoOn) {
  EXPECT_EQ(run({"@echo off", "sh -c \"kill -INT $$\"", "echo after"}), "after\n");
  EXPECT_EQ(shell.errorLevel(), 130);
}

TEST_F(BatchTest, ALineThatRewritesTheFileContinuesAtTheSameOffsetInTheNewContents) {
  const std::vector<std::string> first3 = {"echo off", ":recall", "C:\\plixa\\plixaobj.exe"};
  std::vector<std::string> next = first3;
  next.insert(next.end(), {"echo NEW LINE 4", "goto end", "echo NEW LINE 6", ":end"});
  batch("next.bat", next);
  // Like the menu program: a new file beside the old one, renamed over it while the batch runs.
  s.script("C/plixa/plixaobj", "cp next.bat plixa.new && mv plixa.new PLIXA.BAT");
  std::vector<std::string> old = first3;
  old.insert(old.end(), {"echo OLD LINE 4", "echo OLD LINE 5"});
  batch("PLIXA.BAT", old);

  shell.runBatch("C:\\plixa.bat");
  EXPECT_EQ(out.str(), "\nC:\\>echo off\nNEW LINE 4\n");
}

TEST_F(BatchTest, AfterARewriteTheNextLineIsReadFromTheSameByteOffsetWhereverItFalls) {
  // The old file's second line rewrites the file; the line after it starts at byte 20.
  const std::string old = "@echo off\r\nrewrite\r\n";
  const struct {
    const char* where;
    std::string rewritten;
    std::string output;
  } cases[] = {
      {"at the start of a line", "@echo off\r\nrewrite\r\necho next\r\n", "next\n"},
      {"in the middle of a line", "@echo off\r\nREM 56789echo middle\r\n", "middle\n"},
      {"on the CR", "@echo off\r\nREM 56789\r\necho after the CR\r\n", "after the CR\n"},
      {"on the LF", "@echo off\r\nREM 5678\r\necho after the LF\r\n", "after the LF\n"},
      {"at the end of a shorter file", "@echo off\r\nREM 56789", ""},
      {"past the end of a shorter file", "@echo off\r\n", ""},
      {"in a file with LF line ends", "@echo off\nREM 56789\necho LF only\n", "LF only\n"},
      {"on a line of 600 characters", old + "echo " + std::string(595, 'x') + "\r\n", std::string(595, 'x') + "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    s.write("C/NEW.BAT", c.rewritten);
    s.script("C/rewrite", "cp NEW.BAT new.tmp && mv new.tmp T.BAT");
    s.write("C/T.BAT", old);
    out.str("");
    shell.runBatch("C:\\T.BAT");
    EXPECT_EQ(out.str(), c.output);
  }
}

TEST_F(BatchTest, ACommandThatChangesTheRunningFileAfterPlainLinesIsSeenAtTheNextLine) {
  // A loop of lines that change nothing runs first, so the text kept of the file is what the
  // change must show to be out of date. NEW.BAT is the running file up to the changing line, then
  // a line of its own.
  s.script("C/swap", "cp NEW.BAT T.BAT");
  const struct {
    const char* how;
    const char* change;
    const char* output;
  } cases[] = {
      {"a file command", "copy NEW.BAT T.BAT > NUL", "new\n"},
      {"a redirection", "type NEW.BAT > T.BAT", "new\n"},
      {"an appending redirection", "echo echo appended>> T.BAT", "old\nappended\n"},
      {"a program", "swap", "new\n"},
      {"a rename", "ren T.BAT GONE.BAT", "Batch file missing\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const std::string head = "@echo off\r\nset n=\r\n:loop\r\nset n=%n%x\r\nif not %n%==xxxxx goto loop\r\n" +
                             std::string(c.change) + "\r\n";
    s.write("C/NEW.BAT", head + "echo new\r\n");
    s.write("C/T.BAT", head + "echo old\r\n");
    std::filesystem::remove(s.at("C/GONE.BAT"));
    out.str("");
    shell.runBatch("C:\\T.BAT");
    EXPECT_EQ(out.str(), c.output);
  }
}

TEST_F(BatchTest, TheLaunchCycleRunsEachChoiceAndEndsAfterTheExit) {
  // Three runs of a stand-in menu program: a host program with parameters and a pause, a batch
  // program through call, then the exit. Each writes the 12 lines the menu program writes.
  auto launch = [](const std::string& drive, const std::string& directory, const std::string& program,
                   const std::string& pause, const std::string& last) {
    return std::vector<std::string>{"echo off", ":recall", "C:\\plixa\\plixaobj.exe", "cls", drive, directory,
                                    program,    pause,     "C:\\",                    "cd\\", last, ":end"};
  };
  batch("run1.bat", launch("D:\\", "cd D:\\WORK", "prog.exe \"a b\" c", "pause", "goto recall"));
  batch("run2.bat", launch("REM", "cd C:\\JOBS", "call JOB.BAT", "REM", "goto recall"));
  batch("run3.bat", launch("REM", "echo THANK YOU FOR USING PLIXA ", "REM", "REM", "goto end"));
  s.script("C/plixa/plixaobj",
           "n=$(( $(cat count 2>/dev/null || echo 0) + 1 )); echo $n > count; "
           "cp run$n.bat plixa.new && mv plixa.new plixa.bat");
  s.script("D/WORK/prog", "echo \"$PWD|$1|$2\" > ran.log");
  s.write("C/JOBS/job.bat", "echo job ran in %0\r\ncd\r\n");
  batch("plixa.bat", launch("REM", "REM", "REM", "REM", "goto end"));

  shell.runBatch("C:\\plixa.bat");
  EXPECT_EQ(s.read("C/count"), "3\n");
  EXPECT_EQ(s.read("D/WORK/ran.log"), s.at("D/WORK") + "|a b|c\n");
  EXPECT_EQ(out.str(),
            "\nC:\\>echo off\n"
            "Press any key to continue . . .\n"
            "job ran in JOB.BAT\n"
            "C:\\JOBS\n"
            "THANK YOU FOR USING PLIXA \n");
  EXPECT_EQ(in.get(), 'y');  // the pause took one key
  EXPECT_EQ(machine.currentDirectory(), "C:\\");
  EXPECT_EQ(machine.currentDirectory('D'), "D:\\WORK");
}

TEST_F(BatchTest, GotoFindsLabelsInAnyCase) {
  EXPECT_EQ(run({"@echo off", "goto DOWN", "echo skipped", ":down", "echo reached", "goto :Missing", "echo never"}),
            "reached\nLabel not found\n");
}

TEST_F(BatchTest, ABatchFileTooBigToKeepIsReadLineByLineFromTheFile) {
  std::vector<std::string> lines = {"@echo off", "goto end", ":loop", "echo again"};
  for (int i = 0; i < 5000; ++i) lines.push_back("rem " + std::string(1000, 'x'));  // 5 MB
  lines.insert(lines.end(), {":end", "echo reached", "if not exist DONE goto mark", "goto :eof", ":mark",
                             "echo.> DONE", "goto loop"});
  EXPECT_EQ(run(lines), "reached\nagain\nreached\nLabel not found\n");
}

TEST_F(BatchTest, CallReturnsAndABatchWithoutCallReplacesTheRunningOne) {
  batch("B.BAT", {"echo b got %1"});
  batch("C.BAT", {"echo c runs"});
  EXPECT_EQ(run({"@echo off", "echo a1", "call b.bat one", "echo a2", "C.BAT", "echo a3 never runs"}),
            "a1\nb got one\na2\nc runs\n");
}

TEST_F(BatchTest, EchoRemAndTheAtSign) {
  EXPECT_EQ(run({"echo off", "rem echo hidden", "REM", "echo text with trailing spaces  ", "echo.", "echo", "echo on",
                 "echo visible", "@echo quiet", "   @ REM"}),
            "\nC:\\>echo off\ntext with trailing spaces  \n\nECHO is off\n\nC:\\>echo visible\nvisible\nquiet\n");
}

TEST_F(BatchTest, CdAndDriveChangesKeepADirectoryPerDrive) {
  s.mkdir("C/PLIXA");
  s.mkdir("D/Work");
  machine.changeDirectory("C:\\PLIXA");
  EXPECT_EQ(run({"@echo off", "cd d:\\work", "cd", "D:\\", "cd", "cd..", "cd", "C:", "cd", "cd\\", "cd",
                 "cd nowhere", "N:", "q:", "cd D:", "chdir \\plixa", "cd"}),
            "C:\\PLIXA\n"  // cd D:\WORK while on C: changed D:'s directory only
            "D:\\Work\n"   // D:\ changes the drive, not its directory
            "D:\\\n"
            "C:\\PLIXA\n"
            "C:\\\n"
            "Invalid directory\n"
            "Drive not ready\n"
            "Invalid drive specification\n"
            "D:\\\n"
            "C:\\PLIXA\n");
}

TEST_F(BatchTest, PauseWaitsForOneKey) {
  EXPECT_EQ(run({"@pause", "@echo done"}), "Press any key to continue . . .\ndone\n");
  EXPECT_EQ(in.get(), 'y');
}

TEST_F(BatchTest, AFailingMenuProgramStopsTheBatchButAGoodExitGoesOn) {
  const struct {
    const char* body;  // of the stand-in menu program; "" for none at all
    bool stops;
    const char* reason;
  } cases[] = {
      {"exit 0", false, ""},
      {"exit 3", true, "C:\\plixa\\plixaobj.exe ended with exit status 3"},
      {"kill -SEGV $$", true, "C:\\plixa\\plixaobj.exe was ended by signal 11 (Segmentation fault)"},
      {"", true, "C:\\plixa\\plixaobj.exe could not be found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    std::filesystem::remove(s.at("C/plixa/plixaobj"));
    if (*c.body) s.script("C/plixa/plixaobj", c.body);
    std::ostringstream o;
    std::istringstream i;
    dos::StreamConsole quiet(o, i);
    dos::Interpreter launcher(machine, quiet);
    launcher.guardProgram("PLIXAOBJ.EXE");
    batch("PLIXA.BAT", {"@echo off", ":recall", "C:\\plixa\\plixaobj.exe", "echo previous choice runs", "goto end",
                        ":end"});
    launcher.runBatch("C:\\plixa.bat");
    EXPECT_EQ(launcher.stopped(), c.stops);
    EXPECT_EQ(launcher.stopReason(), c.reason);
    EXPECT_EQ(o.str(), c.stops ? "" : "previous choice runs\n");
  }
}

TEST_F(BatchTest, ProgramsSetErrorlevelAndBatchesGoOnAfterABadCommand) {
  s.script("C/fail7", "exit 7");
  s.mkdir("C/PLIXA");
  s.write("C/PLIXA/menustor.dat", "");
  EXPECT_EQ(run({"@echo off", "nosuch", "fail7", "if errorlevel 7 echo seven", "if not errorlevel 8 echo below eight",
                 "if errorlevel 8 echo wrong", "if exist C:\\PLIXA\\*.DAT echo data here",
                 "if not exist C:\\PLIXA\\none echo no none", "if \"%1\"==\"\" echo no parameter",
                 "set Name=Value  x", "echo [%NAME%] 100%% %", "path c:\\bin", "path", "path ;", "path"}),
            "Bad command or file name\nseven\nbelow eight\ndata here\nno none\nno parameter\n[Value  x] 100% \n"
            "PATH=C:\\BIN\nNo Path\n");
  EXPECT_EQ(shell.errorLevel(), 7);
  EXPECT_EQ(shell.variable("name"), "Value  x");
}

TEST_F(BatchTest, ExitEndsEveryBatchFileWithItsLevel) {
  batch("INNER.BAT", {"exit 4", "echo never"});
  EXPECT_EQ(run({"@echo off", "call inner", "echo never either"}), "");
  EXPECT_TRUE(shell.exitRequested());
  EXPECT_EQ(shell.errorLevel(), 4);
}

TEST_F(BatchTest, APermanentInterpreterIgnoresExitAsThePrimaryDosShellDoes) {
  // A button's batch program that ends with exit must not end the launch batch file with it.
  shell.setPermanent(true);
  batch("INNER.BAT", {"echo inner", "exit 4", "echo inner goes on"});
  EXPECT_EQ(run({"@echo off", "call inner", "echo the menu comes back"}),
            "inner\ninner goes on\nthe menu comes back\n");
  EXPECT_FALSE(shell.exitRequested());
  EXPECT_EQ(shell.errorLevel(), 0);
}

TEST_F(BatchTest, DirListsTheCurrentDirectoryInDosStyle) {
  s.mkdir("C/Plixa");
  s.write("C/plixa.bat", std::string(1234, 'x'));
  s.write("C/LongFileName.text", "12");
  s.write("C/.hidden", "");
  shell.runLine("dir");
  const std::string listing = out.str();
  EXPECT_NE(listing.find(" Directory of C:\\\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\nPLIXA        <DIR>        "), std::string::npos) << listing;
  EXPECT_NE(listing.find("\nPLIXA    BAT         1,234 "), std::string::npos) << listing;
  EXPECT_NE(listing.find("\nLongFileName.text             2 "), std::string::npos) << listing;
  EXPECT_EQ(listing.find("hidden"), std::string::npos) << listing;
  EXPECT_NE(listing.find("        3 file(s)          1,236 bytes\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" bytes free\n"), std::string::npos) << listing;

  out.str("");
  shell.runLine("dir *.BAT /w");
  EXPECT_NE(out.str().find("        1 file(s)          1,234 bytes\n"), std::string::npos) << out.str();
  out.str("");
  shell.runLine("dir plixa");
  EXPECT_NE(out.str().find(" Directory of C:\\Plixa\n"), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\n..           <DIR>"), std::string::npos) << out.str();
  out.str("");
  EXPECT_EQ(shell.runLine("dir none.txt"), 0);  // a built-in leaves ERRORLEVEL as it was
  EXPECT_NE(out.str().find("File not found\n"), std::string::npos) << out.str();
}

TEST_F(BatchTest, TypeVerAndCls) {
  s.write("C/README.TXT", "line one\r\nline two\x1a after the end");
  shell.runLine("type readme.txt");
  shell.runLine("type missing.txt");
  shell.runLine("cls");
  EXPECT_EQ(out.str(), "line one\r\nline twoFile not found - missing.txt\n");  // no line end added
  out.str("");
  dos::StreamConsole screen(out, in, true);
  dos::Interpreter onScreen(machine, screen);
  onScreen.runLine("cls");
  EXPECT_EQ(out.str(), "\x1b[2J\x1b[H");
  out.str("");
  shell.runLine("ver");
  EXPECT_NE(out.str().find("PLIXA"), std::string::npos);
}

TEST(StreamConsoleTest, ReadsKeysAndLinesUntilTheInputEnds) {
  std::ostringstream out;
  std::istringstream in{"k dir c:\\\r\nlast"};
  dos::StreamConsole console(out, in);
  EXPECT_EQ(console.readKey(), 'k');
  EXPECT_EQ(console.readLine(), " dir c:\\");  // the CR of a CR LF line goes with the end
  EXPECT_EQ(console.readLine(), "last");
  EXPECT_EQ(console.readLine(), std::nullopt);
  EXPECT_EQ(console.readKey(), -1);
  console.write(std::string("a\0b", 3));
  console.clear();  // not a screen: nothing is written
  EXPECT_EQ(out.str(), " dir c:\\\nlast\n" + std::string("a\0b", 3));  // lines read show as typed
}

}  // namespace
