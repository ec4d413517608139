// How often path resolution and the file services ask the host about a name: once in a round of
// the launch cycle, again after anything that may have changed the folders, and not at all for a
// name that a folder's current kept listing holds.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>

#include "dos/hostfs.h"
#include "dos/interpreter.h"
#include "scratch.h"
#include "support/stat_counts.h"

namespace {

using dostest::Scratch;

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() {
    for (const char* name : {"menucnfg.dat", "menustor.dat", "pgecnfg.dat"}) s.write(std::string("C/plixa/") + name, "x");
    s.script("C/tool", "mv " + s.at("C/plixa/menucnfg.dat") + " " + s.at("C/plixa/MENUCNFG.DAT"));
    stats.clear();  // what laying out the files asked
  }
  int statsOf(const std::string& relative) { return stats.of(s.at(relative)); }
  std::string hostOf(const std::string& dosPath) { return machine.hostPath(dosPath).substr(s.path().size() + 1); }

  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  dos::Machine::KeptResolutions round{machine};
  testsupport::StatCounts stats;
};

TEST_F(LookupTest, ARoundAsksTheHostOnceForEachName) {
  // As a menu's start resolves its files: each read, some written back, one read twice.
  for (const char* name : {"menustor.dat", "menucnfg.dat", "menucnfg.dat", "menucnfg.dat", "menustor.dat", "pgecnfg.dat"})
    EXPECT_EQ(hostOf(std::string("C:\\plixa\\") + name), std::string("C/plixa/") + name);
  EXPECT_EQ(statsOf("C/plixa"), 1);
  EXPECT_EQ(statsOf("C/plixa/menucnfg.dat"), 1);
  EXPECT_EQ(statsOf("C/plixa/menustor.dat"), 1);
  EXPECT_EQ(statsOf("C/plixa/pgecnfg.dat"), 1);
  EXPECT_EQ(hostOf("C:\\PLIXA\\MENUCNFG.DAT"), "C/plixa/menucnfg.dat");  // another case finds the same
}

TEST_F(LookupTest, OutsideARoundEachLookUpAsksTheHost) {
  dos::Machine other = dostest::machineOver(s);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(other.hostPath("C:\\plixa\\pgecnfg.dat"), s.at("C/plixa/pgecnfg.dat"));
  EXPECT_EQ(statsOf("C/plixa/pgecnfg.dat"), 3);
  {
    const dos::Machine::KeptResolutions inner{other};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(other.hostPath("C:\\plixa\\pgecnfg.dat"), s.at("C/plixa/pgecnfg.dat"));
  }
  EXPECT_EQ(statsOf("C/plixa/pgecnfg.dat"), 4);
  EXPECT_EQ(other.hostPath("C:\\plixa\\pgecnfg.dat"), s.at("C/plixa/pgecnfg.dat"));  // the round's end forgot it
  EXPECT_EQ(statsOf("C/plixa/pgecnfg.dat"), 5);
}

TEST_F(LookupTest, WhatMayChangeTheFoldersMakesTheNextLookUpAskAgain) {
  std::ostringstream out;
  std::istringstream in;
  dos::StreamConsole console{out, in};
  dos::Interpreter shell{machine, console};
  // Any command line, a change of directory or drive: the names are looked up again.
  const std::function<void()> changes[] = {
      [&] { shell.runLine("rem"); },
      [&] { shell.runLine("echo x> C:\\out.txt"); },
      [&] { machine.changeDirectory("C:\\plixa"); },
      [&] { machine.changeDrive('C'); },
      [&] { machine.forgetResolutions(); },
  };
  int asked = 0;
  for (const auto& change : changes) {
    EXPECT_EQ(hostOf("C:\\plixa\\pgecnfg.dat"), "C/plixa/pgecnfg.dat");
    EXPECT_EQ(statsOf("C/plixa/pgecnfg.dat"), ++asked);
    change();
  }
  // A program that renames a file: the next look-up finds the new spelling.
  EXPECT_EQ(hostOf("C:\\plixa\\menucnfg.dat"), "C/plixa/menucnfg.dat");
  shell.runLine("C:\\tool");
  EXPECT_TRUE(s.exists("C/plixa/MENUCNFG.DAT")) << out.str();
  EXPECT_EQ(hostOf("C:\\plixa\\menucnfg.dat"), "C/plixa/MENUCNFG.DAT");
}

// A folder whose listing is kept: it last changed over a timestamp tick ago, so a stat of it
// shows the kept listing current.
class KeptListingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s = new Scratch;
    for (const char* name : {"menucnfg.dat", "menustor.dat", "pgecnfg.dat", "menusalt.dat"})
      s->write(std::string("C/plixa/") + name, std::string(255, 'r'));
    s->mkdir("C/plixa/sub");
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  }
  static void TearDownTestSuite() { delete s; }
  KeptListingTest() {
    const auto kept = machine.hostFolderListing("C:\\plixa");  // as the program line's search reads it
    EXPECT_TRUE(kept.second && kept.second->contains("menucnfg.dat"));
    stats.clear();
  }
  int statsOf(const std::string& relative) { return stats.of(s->at(relative)); }

  static Scratch* s;
  dos::Machine machine = dostest::machineOver(*s);
  testsupport::StatCounts stats;
};
Scratch* KeptListingTest::s = nullptr;

TEST_F(KeptListingTest, ANameTheListingHoldsCostsOnlyTheFolderStat) {
  struct Case {
    const char* dosPath;
    const char* host;
    dos::EntryType type;
  } cases[] = {
      {"C:\\plixa\\menucnfg.dat", "C/plixa/menucnfg.dat", dos::EntryType::File},
      {"C:\\PLIXA\\MENUSTOR.DAT", "C/plixa/menustor.dat", dos::EntryType::File},
      {"C:\\plixa\\SUB", "C/plixa/sub", dos::EntryType::Directory},
  };
  int folderStats = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosPath);
    const dos::HostEntry e = machine.hostEntry(c.dosPath);
    EXPECT_EQ(e.path, s->at(c.host));
    EXPECT_TRUE(e.found);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(statsOf(c.host), 0);
    EXPECT_EQ(statsOf("C/plixa"), ++folderStats);  // outside a round, every look-up asks about the folder
  }
  // A name the listing lacks is asked of the host: it may have been made since.
  const dos::HostEntry missing = machine.hostEntry("C:\\plixa\\new.dat");
  EXPECT_FALSE(missing.found);
  EXPECT_EQ(missing.path, s->at("C/plixa/new.dat"));
  EXPECT_GE(statsOf("C/plixa/new.dat"), 1);
}

TEST_F(KeptListingTest, AChangeToTheFolderIsSeenAtTheNextLookUp) {
  // In a folder of its own, so that the other tests' folder stays settled.
  s->write("C/other/early.dat", "x");
  std::this_thread::sleep_for(std::chrono::milliseconds(2200));
  ASSERT_TRUE(machine.hostFolderListing("C:\\other").second);
  EXPECT_TRUE(machine.hostEntry("C:\\other\\early.dat").found);
  EXPECT_EQ(statsOf("C/other/early.dat"), 0);  // the kept listing held it
  s->write("C/other/late.dat", "x");
  const dos::HostEntry late = machine.hostEntry("C:\\other\\LATE.DAT");
  EXPECT_TRUE(late.found);
  EXPECT_EQ(late.path, s->at("C/other/late.dat"));
  ::unlink(s->at("C/other/early.dat").c_str());
  EXPECT_FALSE(machine.hostEntry("C:\\other\\early.dat").found);
}

TEST_F(KeptListingTest, ARoundOfRecordReadsAndWritesAsksTheHostAboutTheFolderOnce) {
  const dos::Machine::KeptResolutions round{machine};
  const dos::RecordFile store(machine, "C:\\plixa\\menustor.dat", 255);
  EXPECT_EQ(store.read(1), std::string(255, 'r'));
  store.write(1, std::string(255, 'r'));
  long bytes = 0;
  EXPECT_EQ(dos::RecordFile(machine, "C:\\plixa\\menucnfg.dat", 255).readWithFileLength(1, bytes), std::string(255, 'r'));
  EXPECT_EQ(bytes, 255);
  dos::RecordFile(machine, "C:\\plixa\\menucnfg.dat", 255).write(1, std::string(255, 'w'));
  EXPECT_EQ(dos::RecordFile(machine, "C:\\plixa\\pgecnfg.dat", 255).read(1, 1).front(), std::string(255, 'r'));
  EXPECT_EQ(dos::readFileBytes(machine, "C:\\plixa\\menusalt.dat"), std::string(255, 'r'));
  EXPECT_EQ(s->read("C/plixa/menucnfg.dat"), std::string(255, 'w'));
  EXPECT_EQ(statsOf("C/plixa"), 1);
  for (const char* name : {"menucnfg.dat", "menustor.dat", "pgecnfg.dat", "menusalt.dat"})
    EXPECT_EQ(statsOf(std::string("C/plixa/") + name), 0) << name;
}

}  // namespace
