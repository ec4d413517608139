// TYPE and COPY move files a piece at a time: what crosses a piece's edge, and a disk that fills
// up part-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <sstream>

#include "dos/interpreter.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

struct Shell {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  std::ostringstream out;
  std::istringstream in{""};
  dos::StreamConsole console{out, in};
  dos::Interpreter shell{machine, console};

  std::string run(const std::string& line) {
    out.str("");
    shell.runLine(line);
    return out.str();
  }
};

// Bytes that no piece boundary can line up with by chance.
std::string bytesOf(std::size_t n) {
  std::string b(n, '\0');
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<char>('a' + (i * 7 + i / 4099) % 26);
  return b;
}

TEST(Streaming, FilesLargerThanAPieceArriveWholeAndTextStopsAtItsCtrlZWherever) {
  Shell t;
  const std::string big = bytesOf(3 * 1024 * 1024 + 17);
  t.s.write("C/BIG.BIN", big);
  t.s.write("C/LATE.TXT", big.substr(0, 700000) + "\x1a" + "after");

  EXPECT_EQ(t.run("type BIG.BIN > OUT.TXT"), "");
  EXPECT_EQ(t.s.read("C/OUT.TXT"), big);
  EXPECT_EQ(t.run("type LATE.TXT > OUT.TXT"), "");
  EXPECT_EQ(t.s.read("C/OUT.TXT"), big.substr(0, 700000));

  EXPECT_EQ(t.run("copy BIG.BIN COPY.BIN"), "        1 file(s) copied\n");
  EXPECT_EQ(t.s.read("C/COPY.BIN"), big);
  EXPECT_EQ(t.run("copy /a LATE.TXT COPY.TXT"), "        1 file(s) copied\n");
  EXPECT_EQ(t.s.read("C/COPY.TXT"), big.substr(0, 700000) + "\x1a");
  EXPECT_EQ(t.run("copy BIG.BIN + LATE.TXT JOINED.TXT"), "BIG.BIN\nLATE.TXT\n        1 file(s) copied\n");
  EXPECT_EQ(t.s.read("C/JOINED.TXT"), big + big.substr(0, 700000) + "\x1a");
}

// Runs a COPY in a child whose files may not grow past 1 MiB (the host's file size limit stands
// in for a full disk) and hands back what it printed and its ERRORLEVEL.
std::pair<std::string, int> copyOnAFullDisk(Shell& t, const std::string& line) {
  const std::optional<std::string> got = dostest::inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1 << 20, 1 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::string output = t.run(line);
    return output + "level " + std::to_string(t.shell.errorLevel());
  });
  const auto level = got ? got->rfind("level ") : std::string::npos;
  if (level == std::string::npos) return {got.value_or("no child"), -1};
  return {got->substr(0, level), std::stoi(got->substr(level + 6))};
}

TEST(Streaming, ADiskThatFillsUpPartWayNamesTheFileStopsAndLeavesTheOldCopy) {
  const struct {
    const char* line;
    const char* output;
  } cases[] = {
      {"copy /y BIG.BIN OUT.BIN", "Insufficient disk space (C:\\OUT.BIN)\n        0 file(s) copied\n"},
      {"copy /y /a BIG.BIN OUT.BIN", "Insufficient disk space (C:\\OUT.BIN)\n        0 file(s) copied\n"},
      {"copy /y SMALL.BIN + BIG.BIN OUT.BIN",
       "SMALL.BIN\nBIG.BIN\nInsufficient disk space (C:\\OUT.BIN)\n        0 file(s) copied\n"},
      {"type BIG.BIN > PART.BIN", "Insufficient disk space (C:\\PART.BIN)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Shell t;
    t.s.write("C/BIG.BIN", bytesOf(3 * 1024 * 1024));
    t.s.write("C/SMALL.BIN", "small");
    t.s.write("C/OUT.BIN", "the old copy");
    const auto [output, level] = copyOnAFullDisk(t, c.line);
    EXPECT_EQ(output, c.output);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(t.s.read("C/OUT.BIN"), "the old copy");
    EXPECT_LE(t.s.read("C/PART.BIN").size(), 1u << 20);  // the redirection's file, as far as it got
    for (const auto& e : std::filesystem::directory_iterator(t.s.at("C")))
      EXPECT_EQ(e.path().filename().string().rfind(".plixa-new", 0), std::string::npos) << e.path();
  }
}

}  // namespace
