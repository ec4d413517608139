// Host names (UTF-8) as DOS names (code page 437) and back, and DOS paths that hold such names.
#include "dos/names.h"

#include <gtest/gtest.h>

#include <set>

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

// Names that fold to one DOS text: one keeps it, the others get the lowest free tail in front of
// their extension.
TEST(NamesTest, NamesThatFoldTogetherGetTailsOfTheirOwn) {
  const struct {
    std::vector<std::string> host, dos;
  } cases[] = {
      {{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "dir", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97" "dir"},
       {"???dir~1", "???dir"}},                                   // the first in host byte order keeps it
      {{"readme", "README", "ReadMe"}, {"readme~2", "README", "ReadMe~1"}},
      {{"my file.TXT", "MY FILE.txt"}, {"my file~1.TXT", "MY FILE.txt"}},
      {{"x\xE2\x82\xAC.bat", "x?.bat"}, {"x?~1.bat", "x?.bat"}},     // the name spelt as it is keeps it
      {{"a\xE2\x82\xAC", "a\xE2\x82\xAD", "A?~1"}, {"a?", "a?~2", "A?~1"}},  // a tail no entry has
      {{".bashrc", ".BASHRC"}, {".bashrc~1", ".BASHRC"}},           // a leading dot is no extension
      {{"a\\b", "a\xC0\xAF" "b"}, {"a?b", "a??b"}},                  // no separator survives
      {{"one", "two"}, {"one", "two"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host[0]);
    EXPECT_EQ(dos::dosNamesOf(c.host), c.dos);
  }
}

// Whatever bytes the host names hold, dir lists each entry once under a name of its own that
// opens that entry, and no name holds a separator or a control byte.
TEST(NamesTest, EveryListedNameFindsItsOwnEntry) {
  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  const std::vector<std::string> folders = {
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" "dir", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97" "dir", "???dir~1",
      "back\\slash", "over\xC0\xAF" "long", "over\xE0\x80\xAF" "long3", "ctl\x1B" "x", "Same", "SAME", "same",
  };
  for (const std::string& f : folders) s.write("C/top/" + f + "/marker", f);
  std::set<std::string> seen;
  auto folded = [](std::string n) {
    for (char& ch : n) ch = dos::upperDos(ch);
    return n;
  };
  for (const dos::DirEntry& e : dos::listHostFolder(s.at("C/top"))) {
    SCOPED_TRACE(e.hostName);
    EXPECT_TRUE(seen.insert(folded(e.name)).second) << e.name;
    for (char ch : e.name) EXPECT_TRUE(ch != '\\' && ch != '/' && static_cast<unsigned char>(ch) >= 32) << e.name;
    EXPECT_EQ(machine.hostPath("C:\\top\\" + e.name + "\\marker"), s.at("C/top/" + e.hostName + "/marker"));
    EXPECT_EQ(machine.absolute("C:\\TOP\\" + e.name), "C:\\top\\" + e.name);
    machine.changeDirectory("C:\\top\\" + e.name);
    EXPECT_EQ(machine.hostCurrentDirectory(), s.at("C/top/" + e.hostName));
    machine.changeDirectory("C:\\");
    EXPECT_TRUE(machine.enterHostFolder(s.at("C/top/" + e.hostName)));
    EXPECT_EQ(machine.currentDirectory(), "C:\\top\\" + e.name);  // the way back names it the same
  }
  EXPECT_EQ(seen.size(), folders.size());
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
