// DIR's switches, VOL, PROMPT, CHOICE, and what DEL and REN refuse: command lines typed at the
// prompt, with what the console shows.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dos/builtins.h"
#include "dos/interpreter.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

// Whether a text has a shape: '9' a digit, '#' a digit or a blank, 'X' an upper-case hex digit,
// 'A' and 'a' an upper- and a lower-case letter, any other character itself.
bool hasShape(const std::string& text, const std::string& shape) {
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char t = text[i];
    const bool digit = t >= '0' && t <= '9';
    bool ok = false;
    switch (shape[i]) {
      case '9': ok = digit; break;
      case '#': ok = digit || t == ' '; break;
      case 'X': ok = digit || (t >= 'A' && t <= 'F'); break;
      case 'A': ok = t >= 'A' && t <= 'Z'; break;
      case 'a': ok = t >= 'a' && t <= 'z'; break;
      default: ok = t == shape[i];
    }
    if (!ok) return false;
  }
  return true;
}

class CommandTest : public ::testing::Test {
 protected:
  // The console's output of one line typed at the prompt, with `keys` as what is typed.
  std::string run(const std::string& line, const std::string& keys = "") {
    out.str("");
    in.str(keys);
    in.clear();
    shell.runLine(line);
    return out.str();
  }

  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  std::ostringstream out;
  std::istringstream in;
  dos::StreamConsole console{out, in};
  dos::Interpreter shell{machine, console};
};

// C:\SUB with files of known sizes and ages (older down the list), a folder, a hidden file and a
// read-only one.
class DirTest : public CommandTest {
 protected:
  DirTest() {
    const struct {
      const char* name;
      std::size_t size;
      int hoursOld;
    } files[] = {{"SUB/b.doc", 1, 30}, {"SUB/NOEXT", 5, 40}, {"SUB/a.txt", 3, 10},
                 {"SUB/RO.TXT", 2, 20}, {"SUB/.hidden", 4, 1}, {"SUB/DEEP/C.TXT", 6, 1}};
    for (const auto& f : files) {
      s.write("C/" + std::string(f.name), std::string(f.size, 'x'));
      std::filesystem::last_write_time(s.at("C/" + std::string(f.name)),
                                       std::filesystem::file_time_type::clock::now() - std::chrono::hours(f.hoursOld));
    }
    ::chmod(s.at("C/SUB/RO.TXT").c_str(), 0444);
  }
};

TEST_F(DirTest, SwitchesChooseTheEntriesTheirOrderAndTheirForm) {
  const struct {
    const char* line;
    const char* shown;
  } cases[] = {
      {"dir /b sub", "A.TXT\nB.DOC\nDEEP\nNOEXT\nRO.TXT\n"},
      {"dir /B SUB\\*.", "DEEP\nNOEXT\n"},
      {"dir /b sub\\*.txt", "A.TXT\nRO.TXT\n"},
      {"dir /b /l sub", "a.txt\nb.doc\ndeep\nnoext\nro.txt\n"},
      {"dir/b/a:h sub", ".hidden\n"},
      {"dir /b /a sub", ".hidden\nA.TXT\nB.DOC\nDEEP\nNOEXT\nRO.TXT\n"},
      {"dir /b /a-d sub", ".hidden\nA.TXT\nB.DOC\nNOEXT\nRO.TXT\n"},
      {"dir /b /a:d sub", "DEEP\n"},
      {"dir /b /ar sub", "RO.TXT\n"},
      {"dir /b /a:-r-d sub", ".hidden\nA.TXT\nB.DOC\nNOEXT\n"},
      {"dir /b /o:-n sub", "RO.TXT\nNOEXT\nDEEP\nB.DOC\nA.TXT\n"},
      {"dir /b /os sub", "DEEP\nB.DOC\nRO.TXT\nA.TXT\nNOEXT\n"},
      {"dir /b /o-s sub", "NOEXT\nA.TXT\nRO.TXT\nB.DOC\nDEEP\n"},
      {"dir /b /oe sub", "DEEP\nNOEXT\nB.DOC\nA.TXT\nRO.TXT\n"},
      {"dir /b /o sub\\*.*", "DEEP\nA.TXT\nB.DOC\nNOEXT\nRO.TXT\n"},
      {"dir /b /s sub",
       "C:\\SUB\\A.TXT\nC:\\SUB\\B.DOC\nC:\\SUB\\DEEP\nC:\\SUB\\NOEXT\nC:\\SUB\\RO.TXT\nC:\\SUB\\DEEP\\C.TXT\n"},
      {"dir /b /s sub\\c.*", "C:\\SUB\\DEEP\\C.TXT\n"},
      {"dir /b sub\\*.none", "File not found\n"},
      {"dir /Z", "Invalid switch - /Z\n"},
      {"dir /wx", "Invalid switch - /WX\n"},
      {"dir /a:x", "Parameter format not correct - /A:X\n"},
      {"dir /o:nq", "Parameter format not correct - /O:NQ\n"},
      {"dir sub nosuch", "Too many parameters - nosuch\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.line), c.shown) << c.line;

  // Sorted by date, oldest first: ages were set so the order differs from the name order. An
  // attribute given shows hidden files that have it.
  EXPECT_EQ(run("dir /b /a-d /od sub"), "NOEXT\nB.DOC\nRO.TXT\nA.TXT\n.hidden\n");
}

TEST_F(DirTest, DircmdGivesTheSwitchesEveryDirStartsFromAndAMinusTurnsOneOff) {
  shell.setVariable("DIRCMD", "/B /L");
  EXPECT_EQ(run("dir sub\\*.doc"), "b.doc\n");
  EXPECT_EQ(run("dir /-l sub\\*.doc"), "B.DOC\n");
  const std::string full = run("dir /-b sub\\*.doc");
  EXPECT_NE(full.find(" Directory of C:\\SUB\n"), std::string::npos) << full;
  EXPECT_NE(full.find("\nb        doc             1 "), std::string::npos) << full;
  shell.setVariable("DIRCMD", "/Q");
  EXPECT_EQ(run("dir"), "Invalid switch - /Q\n");
}

TEST_F(DirTest, TheHeadingNamesTheVolumeAndItsSerialNumber) {
  const std::string listing = run("dir sub\\*.txt");
  const std::string heading = "\n Volume in drive C has no label\n Volume Serial Number is ";
  ASSERT_EQ(listing.substr(0, heading.size()), heading) << listing;
  const std::string serial = listing.substr(heading.size(), 9);
  EXPECT_TRUE(hasShape(serial, "XXXX-XXXX")) << serial;
  EXPECT_EQ(listing.substr(heading.size() + 9, 23), "\n Directory of C:\\SUB\n\n") << listing;
  EXPECT_NE(listing.find("\nA        TXT             3 "), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n        2 file(s)              5 bytes\n"), std::string::npos) << listing;
  EXPECT_NE(listing.find(" bytes free\n"), std::string::npos) << listing;

  // VOL shows the same number, the same on every run, and another drive has another.
  EXPECT_EQ(run("vol"), "\n Volume in drive C has no label\n Volume Serial Number is " + serial + "\n");
  const std::string d = run("vol d:");
  EXPECT_EQ(d.find(serial), std::string::npos) << d;
  EXPECT_EQ(d.substr(0, 34), "\n Volume in drive D has no label\n ");
  EXPECT_EQ(run("vol n:"), "Drive not ready\n");
  EXPECT_EQ(run("vol q:"), "Invalid drive specification\n");
  EXPECT_EQ(run("vol sub"), "Invalid drive specification\n");
  EXPECT_EQ(run("vol c: d:"), "Too many parameters - d:\n");
}

TEST_F(DirTest, WideListsFiveNamesToALineWithFoldersInBrackets) {
  const std::string listing = run("dir /w sub");
  EXPECT_NE(listing.find(" Directory of C:\\SUB\n\n"
                         "[.]            [..]           A.TXT          B.DOC          [DEEP]\n"
                         "NOEXT          RO.TXT\n"
                         "        7 file(s)             11 bytes\n"),
            std::string::npos)
      << listing;
}

TEST_F(DirTest, SubfoldersAreListedEachWithItsTotalsAndThenAllTogether) {
  const std::string listing = run("dir /s sub\\*.txt");
  const auto deep = listing.find("\n Directory of C:\\SUB\\DEEP\n\nC        TXT             6 ");
  ASSERT_NE(deep, std::string::npos) << listing;
  EXPECT_NE(listing.find(" Directory of C:\\SUB\n\nA        TXT"), std::string::npos) << listing;
  EXPECT_NE(listing.find("        2 file(s)              5 bytes\n\n Directory of C:\\SUB\\DEEP"), std::string::npos)
      << listing;
  EXPECT_NE(listing.find("        1 file(s)              6 bytes\n\n     Total files listed:\n"
                         "        3 file(s)             11 bytes\n"),
            std::string::npos)
      << listing;
  const std::string none = run("dir /s sub\\*.none");
  EXPECT_EQ(none.find("Directory of"), std::string::npos) << none;
  EXPECT_EQ(none.substr(none.size() - 15), "File not found\n") << none;
}

TEST_F(CommandTest, DirPauseWaitsAfterEachScreenfulAndCarriesOn) {
  for (int i = 0; i < 30; ++i) s.write("C/P/F" + std::to_string(100 + i), "");
  const std::string listing = run("dir /b /p p", "xy");
  std::string expected;
  for (int i = 0; i < 23; ++i) expected += "F" + std::to_string(100 + i) + "\n";
  expected += "Press any key to continue . . .\n\n(continuing C:\\P)\n";
  for (int i = 23; i < 30; ++i) expected += "F" + std::to_string(100 + i) + "\n";
  EXPECT_EQ(listing, expected);
  EXPECT_EQ(in.get(), 'y');  // one key for the one pause
}

TEST(PromptTest, DollarCodesMakeThePromptText) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.mkdir("C/SUB");
  machine.changeDirectory("SUB");
  const struct {
    const char* codes;
    const char* text;
  } cases[] = {
      {"$p$g", "C:\\SUB>"}, {"$N$G", "C>"},   {"$q$$$l$b$g", "=$<|>"}, {"[$p]$_>", "[C:\\SUB]\n>"},
      {"abc$hd", "abd"},    {"$e[1m", "\x1b[1m"}, {"a$xb$", "ab"},       {"$h", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::promptText(c.codes, machine), c.text) << c.codes;
  EXPECT_NE(dos::promptText("$v", machine).find("version"), std::string::npos);
  EXPECT_TRUE(hasShape(dos::promptText("$t", machine), "#9:99:99.99")) << dos::promptText("$t", machine);
  EXPECT_TRUE(hasShape(dos::promptText("$d", machine), "Aaa 99-99-9999")) << dos::promptText("$d", machine);
}

TEST_F(CommandTest, PromptSetsThePromptOfEchoedCommands) {
  s.write("C/T.BAT", "echo one\r\nprompt $n$g\r\necho two\r\nprompt\r\necho three\r\n");
  EXPECT_EQ(run("t"), "\nC:\\>echo one\none\n\nC:\\>prompt $n$g\n\nC>echo two\ntwo\n\nC>prompt\n\nC:\\>echo three\nthree\n");
  EXPECT_EQ(shell.variable("PROMPT"), "");
}

TEST_F(CommandTest, ChoiceShowsItsKeysAndSetsErrorlevelByTheKeysPlace) {
  const struct {
    const char* line;
    const char* keys;
    const char* shown;
    int level;
  } cases[] = {
      {"choice", "n", "[Y,N]?N\n", 2},
      {"choice /c:abc Pick one", "xb", "Pick one[A,B,C]?\aB\n", 2},
      {"choice /cab /n Go?", "A", "Go?A\n", 1},
      {"choice /s /c:aA", "aA", "[a,A]?a\n", 1},
      {"choice /s /c:aA", "A", "[a,A]?A\n", 2},
      {"choice /c:yn /t:n,5 Wait", "", "Wait[Y,N]?N\n", 2},  // no key comes: the time runs out
      {"choice /c:yn /t:n,05", "y", "[Y,N]?Y\n", 1},
      {"choice \"a /b \" /c:ab", "b", "a /b [A,B]?B\n", 2},
      {"choice", "", "[Y,N]?\n", 0},  // the input ended
      {"choice", "\x03", "[Y,N]?^C\n", 0},
      {"choice /t:x,5", "", "CHOICE: Timeout default not in specified (or default) choices.\n", 255},
      {"choice /t:y", "", "CHOICE: Incorrect timeout syntax. Expected form Tc,nn or T:c,nn\n", 255},
      {"choice /t:y,100", "", "CHOICE: Incorrect timeout syntax. Expected form Tc,nn or T:c,nn\n", 255},
      {"choice /x", "", "CHOICE: invalid switch - /X\n", 255},
      {"choice /c", "", "CHOICE: invalid choice switch syntax. Expected form: /C[:]choices\n", 255},
      {"choice one /n two", "", "CHOICE: only one prompt string allowed\n", 255},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(run(c.line, c.keys), c.shown);
    EXPECT_EQ(shell.errorLevel(), c.level);
  }
}

TEST_F(CommandTest, ABatchMenuBuiltOnChoice) {
  s.write("C/MENU.BAT",
          "@echo off\r\nchoice /c:abq Apply, Back or Quit \r\nif errorlevel 3 goto quit\r\nif errorlevel 2 goto back\r\n"
          "echo applied\r\ngoto end\r\n:back\r\necho went back\r\ngoto end\r\n:quit\r\necho quit\r\n:end\r\n");
  EXPECT_EQ(run("menu", "b"), "Apply, Back or Quit[A,B,Q]?B\nwent back\n");
  EXPECT_EQ(run("menu", "zq"), "Apply, Back or Quit[A,B,Q]?\aQ\nquit\n");
}

TEST_F(CommandTest, DelLeavesReadOnlyFilesAndRenRefusesADeviceName) {
  s.write("C/W/RO.TXT", "keep");
  s.write("C/W/RW.TXT", "gone");
  ::chmod(s.at("C/W/RO.TXT").c_str(), 0444);
  machine.changeDirectory("W");
  EXPECT_EQ(run("del ro.txt"), "Access denied\n");
  EXPECT_EQ(run("del *.txt"), "Access denied\n");
  EXPECT_EQ(s.read("C/W/RO.TXT"), "keep");
  EXPECT_FALSE(s.exists("C/W/RW.TXT"));

  for (const char* name : {"CON", "nul", "NUL.TXT", "con.*"})
    EXPECT_EQ(run(std::string("ren ro.txt ") + name), "Duplicate file name or file not found\n") << name;
  EXPECT_EQ(std::vector<std::string>{"RO.TXT"}, [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(s.at("C/W"))) names.push_back(e.path().filename());
    return names;
  }());
}

}  // namespace
