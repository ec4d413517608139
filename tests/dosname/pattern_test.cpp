// DOS file patterns: the one matcher behind DIR, IF EXIST, the file lists and the toolkit's fakes.
#include "dosname/pattern.h"

#include <gtest/gtest.h>

namespace {

TEST(DosPattern, MatchesNameAndExtensionSeparatelyLikeDos) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {
      // Every name, and names with an extension of one kind, in any letter case.
      {"README", "*.*", true},
      {"a.b.c", "*.*", true},
      {"GAME.EXE", "*.exe", true},
      {"game.exe", "*.EXE", true},
      {"game.exe.txt", "*.exe", false},  // the extension is what follows the last dot
      {"SETUP.BAT", "*.bat", true},
      {"setup.bat", "*.com", false},
      // "*" stays within its half: it never reaches across the dot.
      {"README", "*", true},
      {"read.me", "*", false},
      {"GAME.EXE", "*EXE", false},
      {"GAME.EXE", "G*.E*", true},
      {"README", "README.*", true},  // an empty extension matches "*"
      // "?" is one character, or none at the end of a half.
      {"ABC.TXT", "A?C.*", true},
      {"AC.TXT", "A?C.*", false},
      {"ABBC.TXT", "A?C.*", false},
      {"FILE1.TXT", "FILE?.TXT", true},
      {"FILE.TXT", "FILE?.TXT", true},
      {"FILE12.TXT", "FILE?.TXT", false},
      {"A.TX", "A.TX?", true},
      {"A", "A?*", true},
      // A leading dot starts no extension.
      {".profile", "*", true},
      {".profile", "*.*", true},
      {".profile", "*.profile", false},
      // Several patterns; blanks around each are ignored, an empty list matches nothing.
      {"x.com", "*.exe;*.com", true},
      {"x.bat", " *.exe ; *.bat ", true},
      {"x.txt", "*.exe;*.com", false},
      {"x.txt", "", false},
      {"x.txt", ";;", false},
  };
  for (const auto& c : cases) EXPECT_EQ(dosname::matches(c.name, c.pattern), c.matches) << c.name << " " << c.pattern;
}

}  // namespace
