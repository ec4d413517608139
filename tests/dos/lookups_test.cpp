// How often path resolution asks the host about a name: once in a round of the launch cycle, and
// again after anything that may have changed the folders. The host's stat and lstat are counted
// here by this test program's own definitions of them, which the program's code reaches.
#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "dos/interpreter.h"
#include "scratch.h"

namespace {
std::map<std::string, int>* g_stats = nullptr;  // by path, counted while a test sets it

int counted(const char* path, struct stat* st, int flags) {
  if (g_stats) ++(*g_stats)[path];
  return fstatat(AT_FDCWD, path, st, flags);
}
}  // namespace

extern "C" int lstat(const char* path, struct stat* st) { return counted(path, st, AT_SYMLINK_NOFOLLOW); }
extern "C" int stat(const char* path, struct stat* st) { return counted(path, st, 0); }

namespace {

using dostest::Scratch;

class LookupTest : public ::testing::Test {
 protected:
  LookupTest() {
    for (const char* name : {"menucnfg.dat", "menustor.dat", "pgecnfg.dat"}) s.write(std::string("C/plixa/") + name, "x");
    s.script("C/tool", "mv " + s.at("C/plixa/menucnfg.dat") + " " + s.at("C/plixa/MENUCNFG.DAT"));
    g_stats = &stats;
  }
  ~LookupTest() override { g_stats = nullptr; }
  int statsOf(const std::string& relative) { return stats[s.at(relative)]; }
  std::string hostOf(const std::string& dosPath) { return machine.hostPath(dosPath).substr(s.path().size() + 1); }

  Scratch s;
  dos::Machine machine = dostest::machineOver(s);
  dos::Machine::KeptResolutions round{machine};
  std::map<std::string, int> stats;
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

}  // namespace
