// printAt over the pixel screen's text grid.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "saver/saver.h"

namespace {

std::string textOf(const tk::PixelSurface& s, int row, int col, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    auto t = s.textAt(row, col + i);
    out += t ? static_cast<char>(t->ch) : '.';
  }
  return out;
}

TEST(PrintAt, WritesAtARowAndColumnThenEndsTheLine) {
  tk::PixelSurface s;
  saver::printAt(s, 5, 10, "AB");
  EXPECT_EQ(textOf(s, 5, 9, 4), ".AB.");
  EXPECT_EQ(s.cursorRow(), 6);
  EXPECT_EQ(s.cursorCol(), 1);
}

TEST(PrintAt, RowMinusOneWritesAtTheCursorAndIgnoresTheColumn) {
  tk::PixelSurface s;
  saver::printAt(s, 5, 10, "AB");
  saver::printAt(s, -1, 70, "CD");
  saver::printAt(s, -1, 0, "");
  EXPECT_EQ(textOf(s, 6, 1, 3), "CD.");
  EXPECT_EQ(textOf(s, 6, 70, 2), "..");
  EXPECT_EQ(s.cursorRow(), 8);
}

TEST(PrintAt, AShorterTextLeavesTheRestOfTheOldOne) {
  tk::PixelSurface s;
  saver::printAt(s, 2, 4, "ABC");
  saver::printAt(s, 2, 4, "99");
  EXPECT_EQ(textOf(s, 2, 4, 3), "99C");
}

TEST(PrintAt, APositionOffTheGridIsRefused) {
  tk::PixelSurface s;
  EXPECT_THROW(saver::printAt(s, 0, 1, "A"), std::out_of_range);
  EXPECT_THROW(saver::printAt(s, 3, 81, "A"), std::out_of_range);
  EXPECT_FALSE(s.textAt(1, 1));
}

}  // namespace
