// DOS file patterns.
#include "dos/listing.h"

#include <gtest/gtest.h>

namespace {

TEST(PatternTest, MatchesLikeDos) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      {"GAME.EXE", "*.exe", true},   {"game.exe", "*.EXE", true},   {"game.exe.txt", "*.exe", false},
      {"README", "*.*", true},       {"a.b.c", "*.*", true},        {"README", "*", true},
      {"read.me", "*", false},       {"SETUP.BAT", "*.bat", true},  {"setup.bat", "*.com", false},
      {"FILE1.TXT", "FILE?.TXT", true}, {"FILE.TXT", "FILE?.TXT", true}, {"FILE12.TXT", "FILE?.TXT", false},
      {"x.com", "*.exe;*.com", true},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::matchesPattern(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
