// Host names (UTF-8) as DOS names (code page 437) and back, and DOS paths that hold such names.
#include "dos/names.h"

#include <gtest/gtest.h>

#include "dos/dos.h"
#include "dos/listing.h"
#include "scratch.h"

using dostest::Scratch;

namespace {

TEST(NamesTest, HostNamesShowAsCodePage437AndNoControlByteSurvives) {
  const struct {
    std::string host, dos;
  } cases[] = {
      {"plain.TXT", "plain.TXT"},
      {"caf\xC3\xA9.sh", "caf\x82.sh"},                   // é is byte 130
      {"\xC3\x89T\xC3\x89", "\x90T\x90"},                  // É is byte 144
      {"box\xE2\x94\x80.txt", "box\xC4.txt"},             // U+2500 is byte 196
      {"euro\xE2\x82\xAC.txt", "euro?.txt"},              // no euro sign in code page 437
      {"latin1\xE9.txt", "latin1?.txt"},                  // a byte that is no UTF-8
      {"esc\x1B]0;title\x07.txt", "esc?]0;title?.txt"},   // control bytes
      {"two\nlines\r.txt", "two?lines?.txt"},
      {"smile\xE2\x98\xBA", "smile?"},                    // the glyph of byte 1 is no name character either
      {"nbsp\xC2\xA0", "nbsp\xFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    EXPECT_EQ(dos::dosNameOf(c.host), c.dos);
    if (c.dos.find('?') == std::string::npos) {
      EXPECT_EQ(dos::hostTextOf(c.dos), c.host);  // and back again
    }
  }
  EXPECT_TRUE(dos::sameDosName("CAF\x90.SH", "caf\x82.sh"));
  EXPECT_FALSE(dos::sameDosName("caf\x82", "cafe"));
}

TEST(NamesTest, DosPathsFindAccentedHostNamesAndMakeNewOnesInUtf8) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.write("C/caf\xC3\xA9/cr\xC3\xA8me.txt", "");
  s.write("C/caf\xC3\xA9/euro\xE2\x82\xAC.txt", "");
  s.write("C/caf\xC3\xA9/MixedCase", "");

  EXPECT_EQ(machine.hostPath("\\CAF\x90\\cr\x8A" "ME.TXT"), s.at("C/caf\xC3\xA9/cr\xC3\xA8me.txt"));
  EXPECT_EQ(machine.absolute("\\caf\xC3\xA9\\MIXEDCASE"), "C:\\caf\x82\\MixedCase");  // a UTF-8 spelling finds it too
  EXPECT_EQ(machine.hostPath("\\caf\x82\\euro?.txt"), s.at("C/caf\xC3\xA9/euro\xE2\x82\xAC.txt"));
  EXPECT_EQ(machine.hostPath("\\caf\x82\\new\x82.txt"), s.at("C/caf\xC3\xA9/new\xC3\xA9.txt"));
  machine.changeDirectory("caf\x82");
  EXPECT_EQ(machine.currentDirectory(), "C:\\caf\x82");
  EXPECT_EQ(machine.hostCurrentDirectory(), s.at("C/caf\xC3\xA9"));

  std::vector<std::string> listed;
  for (const dos::DirEntry& e : dos::listHostFolder(s.at("C/caf\xC3\xA9"))) listed.push_back(e.name + "|" + e.hostName);
  EXPECT_EQ(listed, (std::vector<std::string>{"cr\x8Ame.txt|cr\xC3\xA8me.txt", "euro?.txt|euro\xE2\x82\xAC.txt",
                                              "MixedCase|MixedCase"}));
}

TEST(NamesTest, ANulByteEndsADosPath) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  s.mkdir("C/SUB");
  machine.changeDirectory(std::string("\0", 1));
  EXPECT_EQ(machine.currentDirectory(), "C:\\");
  machine.changeDirectory(std::string("SUB\0junk", 8));
  EXPECT_EQ(machine.currentDirectory(), "C:\\SUB");
  for (int i = 0; i < 3; ++i) machine.changeDirectory(std::string("\0", 1));  // never a level deeper
  EXPECT_EQ(machine.currentDirectory(), "C:\\SUB");
  EXPECT_EQ(machine.hostPath(std::string("A.TXT\0B", 7)), s.at("C/SUB/A.TXT"));
}

}  // namespace
