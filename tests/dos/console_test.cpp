// The interpreter's console: whole keys, code page 437 glyphs on a terminal and raw bytes in a
// file, host names with control bytes and accents, and the hooks around a child program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "dos/interpreter.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ConsoleTest, AKeyIsTakenWholeWithAllOfItsBytes) {
  const struct {
    std::string typed;
    int key;
  } cases[] = {
      {"a", 'a'},
      {"\x1b[A", 0},                // an arrow
      {"\x1b[15~", 0},              // F5
      {"\x1bOP", 0},                // F1
      {"\x1b[1;5C", 0},             // Ctrl+Right
      {"\x1bx", 0},                 // Alt+X
      {"\x1b[<0;12;5M", 0},         // a mouse report
      {"\xc3\xa9", 130},            // é typed on a UTF-8 terminal is byte 130
      {"\xe2\x94\x80", 196},        // a box line
      {"\xe2\x82\xac", '?'},        // no euro sign in code page 437
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    std::ostringstream out;
    std::istringstream in(c.typed + "z");
    dos::StreamConsole console(out, in, true);
    EXPECT_EQ(console.readKey(), c.key);
    EXPECT_EQ(console.readKey(), 'z');  // nothing of the key is left over
    EXPECT_EQ(console.readKey(), -1);
  }
  std::ostringstream out;
  std::istringstream in("\x1b");
  dos::StreamConsole console(out, in, true);
  EXPECT_EQ(console.readKey(), 27);  // the Escape key alone
  EXPECT_EQ(console.readKey(), -1);
}

TEST(ConsoleTest, PauseTakesAnArrowKeyWholeAndLeavesTheRest) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  std::ostringstream out;
  std::istringstream in("\x1b[Bnext");
  dos::StreamConsole console(out, in, true);
  dos::Interpreter shell(machine, console);
  shell.runLine("pause");
  EXPECT_EQ(out.str(), "Press any key to continue . . .\n");
  std::string rest;
  std::getline(in, rest);
  EXPECT_EQ(rest, "next");
}

TEST(ConsoleTest, LinesTypedOnATerminalComeBackAsCodePage437) {
  std::ostringstream out;
  std::istringstream in("caf\xc3\xa9 \xe2\x82\xac\n");
  dos::StreamConsole console(out, in, true);
  EXPECT_EQ(console.readLine(), "caf\x82 ?");
  EXPECT_EQ(out.str(), "caf\xc3\xa9 ?\n");
}

class TerminalOutputTest : public ::testing::Test {
 protected:
  // Runs a line with its output on a terminal console, and returns what the terminal received.
  std::string onTerminal(const std::string& line) {
    std::ostringstream out;
    std::istringstream in;
    dos::StreamConsole console(out, in, true);
    dos::Interpreter shell(machine, console);
    shell.runLine(line);
    return out.str();
  }
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
};

TEST_F(TerminalOutputTest, DirOfHostNamesWithControlBytesCannotDriveTheTerminal) {
  s.write("C/esc\x1b]0;pwned\x07.txt", "");
  s.write("C/fake\n PLIXA    BAT         1,234 .txt", "");
  s.write("C/back\b\b\bspace.txt", "");
  s.write("C/caf\xc3\xa9.sh", "");
  s.write("C/euro\xe2\x82\xac.txt", "");

  const std::string shown = onTerminal("dir");
  EXPECT_EQ(shown.find_first_of(std::string("\x1b\x07\b\r", 4)), std::string::npos) << shown;
  const std::vector<std::string> lines = linesOf(shown);
  // Blank, volume, serial number, directory, blank, five entries, the two totals: no name adds a line.
  ASSERT_EQ(lines.size(), 12u) << shown;
  EXPECT_EQ(lines[5].substr(0, 22), "back???space.txt      ");
  EXPECT_EQ(lines[6].substr(0, 13), "CAF\xc3\x89     SH ");  // É as the terminal's UTF-8
  EXPECT_EQ(lines[7].substr(0, 17), "esc?]0;pwned?.txt");
  EXPECT_EQ(lines[8].substr(0, 13), "EURO?    TXT ");
  EXPECT_EQ(lines[9].substr(0, 33), "fake? PLIXA    BAT         1,234 ");

  // Into a file the listing is DOS's bytes: code page 437, and still no control byte of a name.
  onTerminal("dir > LIST.TXT");
  const std::vector<std::string> saved = linesOf(s.read("C/LIST.TXT"));
  ASSERT_EQ(saved.size(), 13u);  // LIST.TXT itself is listed too
  EXPECT_EQ(saved[6].substr(0, 12), "CAF\x90     SH ");
  EXPECT_EQ(saved[7].substr(0, 17), "esc?]0;pwned?.txt");
}

TEST_F(TerminalOutputTest, FileBytesShowAsGlyphsOnATerminalAndStayRawInAFile) {
  s.write("C/DOS.TXT", std::string("\xc9\xcd\xbb box\r\n\x1b[2J\x07\x01\x7f\x00!", 18));
  // Box lines look right; ESC, ☺, ⌂ and NUL show as glyphs; only BEL, CR and LF act.
  EXPECT_EQ(onTerminal("type dos.txt"), "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 box\r\n\xe2\x86\x90[2J\x07\xe2\x98\xba\xe2\x8c\x82 !");
  onTerminal("type dos.txt > COPY.TXT");
  EXPECT_EQ(s.read("C/COPY.TXT"), s.read("C/DOS.TXT"));

  s.write("C/SHOW.BAT", "echo \x1b[31mred\r\n");
  EXPECT_EQ(onTerminal("show.bat"), "\nC:\\>echo \xe2\x86\x90[31mred\n\xe2\x86\x90[31mred\n");

  // cls clears through the console; into a file it is the ANSI code, as DOS writes it there.
  EXPECT_EQ(onTerminal("cls"), "\x1b[2J\x1b[H");
  onTerminal("cls > CLS.TXT");
  EXPECT_EQ(s.read("C/CLS.TXT"), "\x1b[2J");
}

TEST_F(TerminalOutputTest, AccentedHostNamesAreTypedAndOpenedByTheirDosNames) {
  s.write("C/caf\xc3\xa9.txt", "menu du jour\n");
  s.script("C/D\xc3\xa9mo/r\xc3\xa9sum\xc3\xa9", "printf '%s' \"$1\" > \"$PWD/arg.txt\"");
  s.script("C/D\xc3\xa9mo/price\xe2\x82\xac", "echo ran > \"$PWD/price.txt\"");

  EXPECT_EQ(onTerminal("type CAF\x90.TXT"), "menu du jour\n");  // typed as code page 437
  EXPECT_EQ(onTerminal("cd d\x82mo"), "");
  EXPECT_EQ(machine.currentDirectory(), "C:\\D\x82mo");
  onTerminal("R\x90SUM\x90 na\x8bve");
  EXPECT_EQ(s.read("C/D\xc3\xa9mo/arg.txt"), "na\xc3\xafve");  // the program gets its argument in UTF-8
  // A name code page 437 cannot show is listed with '?', and that name runs the program.
  EXPECT_NE(onTerminal("dir").find("\nPRICE?       "), std::string::npos);
  onTerminal("price?");
  EXPECT_EQ(s.read("C/D\xc3\xa9mo/price.txt"), "ran\n");
  // New names are made in UTF-8.
  onTerminal("md cr\x8ame");
  EXPECT_TRUE(s.exists("C/D\xc3\xa9mo/cr\xc3\xa8me"));
}

// Records the console calls a command makes.
class RecordingConsole : public dos::Console {
 public:
  void write(std::string_view bytes) override { log += std::string(bytes); }
  int readKey() override { return -1; }
  std::optional<std::string> readLine() override { return std::nullopt; }
  void clear() override { log += "[clear]"; }
  void releaseTerminal() override { log += "[release]"; }
  void reclaimTerminal() override { log += "[reclaim]"; }
  std::string log;
};

TEST(ConsoleHooksTest, AChildProgramIsToldToTakeTheTerminalAndGiveItBack) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.script("C/prog", "echo from the program > out.txt");
  RecordingConsole console;
  dos::Interpreter shell(machine, console);
  shell.runLine("echo before");
  shell.runLine("prog");
  shell.runLine("cls");
  shell.runLine("nosuch");
  EXPECT_EQ(console.log, "before\n[release][reclaim][clear]Bad command or file name\n");
  EXPECT_EQ(s.read("C/out.txt"), "from the program\n");
}

}  // namespace
