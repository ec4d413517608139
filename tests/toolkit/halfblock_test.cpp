// The pixel screen in terminal cells: half blocks of the majority colour, text cells as text, and
// larger terminals with a finer picture of the same shape.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "toolkit/halfblock.h"

namespace {

using tk::Cell;

std::shared_ptr<const tk::Font> solidFont() {
  auto f = std::make_shared<tk::Font>();
  for (auto& g : f->rows) g.fill(0xff);
  return f;
}

TEST(HalfBlocks, EachHalfTakesTheColourMostOfItsPixelsHave) {
  tk::PixelSurface s;
  // Cell (0, 0): its upper 8 x 7 pixels 29 red and 27 blue; its lower half green.
  s.box(0, 0, 7, 6, 1);
  s.box(0, 0, 7, 2, 4);
  s.box(0, 3, 4, 3, 4);
  s.box(0, 7, 7, 13, 2);
  // Cell (0, 1): an even split goes to the lower colour number; the lower half as the upper.
  s.box(8, 0, 11, 13, 12);
  s.box(12, 0, 15, 13, 9);
  // Cell (3, 5): one line through it is not the majority.
  s.line(40, 42, 47, 55, 15);
  tk::CellGrid g = tk::halfBlocks(s, 25, 80);
  EXPECT_EQ(g.at(0, 0), (Cell{tk::kUpperHalfBlock, 4, 2}));
  EXPECT_EQ(g.at(0, 1), (Cell{' ', 9, 9}));
  EXPECT_EQ(g.at(3, 5), (Cell{' ', 0, 0}));
  EXPECT_EQ(g.at(24, 79), (Cell{' ', 0, 0}));
}

TEST(HalfBlocks, ATextCellShowsItsCharacterUntilPaintedOver) {
  tk::PixelSurface s(solidFont());
  s.setTextColour(14);
  s.locate(2, 3);
  s.print("AB");
  tk::CellGrid g = tk::halfBlocks(s, 25, 80);
  EXPECT_EQ(g.at(1, 2), (Cell{'A', 14, 0}));
  EXPECT_EQ(g.at(1, 3), (Cell{'B', 14, 0}));
  s.box(24, 14, 25, 15, 14);  // drawn over B in the colour it has there: nothing changes
  EXPECT_EQ(tk::halfBlocks(s, 25, 80).at(1, 3), (Cell{'B', 14, 0}));
  s.box(25, 15, 25, 15, 3);  // one pixel changed
  g = tk::halfBlocks(s, 25, 80);
  EXPECT_EQ(g.at(1, 2), (Cell{'A', 14, 0}));
  EXPECT_EQ(g.at(1, 3), (Cell{' ', 14, 14}));  // its pixels now: the solid glyph, all yellow
}

TEST(HalfBlocks, TheAreaKeepsTheShapeOfThePicture) {
  struct Case {
    int rows, cols;
    tk::PictureArea area;
  } cases[] = {
      {25, 80, {0, 0, 25, 80}},
      {50, 160, {0, 0, 50, 160}},
      {30, 200, {0, 52, 30, 96}},  // wide: full height, centred across
      {60, 100, {14, 0, 31, 100}}, // tall: full width, centred down
      {27, 81, {1, 0, 25, 81}},
  };
  for (const Case& c : cases) EXPECT_EQ(tk::pictureArea(c.rows, c.cols), c.area) << c.rows << " x " << c.cols;
}

TEST(HalfBlocks, ALargerTerminalGetsFinerCellsAndTheTextGridWholeInTheMiddle) {
  tk::PixelSurface s(solidFont());
  s.box(0, 0, 319, 349, 4);  // left half red
  s.setTextColour(10);
  s.locate(25, 80);
  s.print("Z");
  tk::CellGrid g = tk::halfBlocks(s, 60, 200);  // the picture: 60 x 192 cells from column 4
  EXPECT_EQ(g.at(0, 3), (Cell{' ', 7, 0}));       // outside the picture: black
  EXPECT_EQ(g.at(0, 4), (Cell{' ', 4, 4}));
  EXPECT_EQ(g.at(59, 4 + 95), (Cell{' ', 4, 4}));  // the last cell of the left half
  EXPECT_EQ(g.at(57, 4 + 96), (Cell{' ', 0, 0}));
  EXPECT_EQ(g.at(59, 195), (Cell{' ', 7, 0}));  // the picture over the text cell: its black
  // The character once, at its cell of the 80 x 25 grid placed in the middle (from 17, 60).
  int shown = 0;
  for (const Cell& c : g.cells) shown += c.ch == 'Z';
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(g.at(17 + 24, 60 + 79), (Cell{'Z', 10, 0}));
}

// A line of text and a grid of text cells look as on the 80 x 25 screen: letters side by side,
// rows one under the other, on every size.
TEST(HalfBlocks, TextKeepsItsLettersTogetherAndItsRowsEvenOnAnySize) {
  tk::PixelSurface s(solidFont());
  s.setTextColour(15);
  s.locate(12, 17);
  s.print("PLIXA MENU SYSTEM");
  s.locate(2, 4);
  s.print("123");
  s.locate(3, 4);
  s.print("456");
  const struct {
    int rows, cols;
  } sizes[] = {{25, 80}, {24, 80}, {60, 200}, {31, 97}, {100, 100}};
  for (const auto& size : sizes) {
    const tk::CellGrid g = tk::halfBlocks(s, size.rows, size.cols);
    const tk::TextGrid at = tk::textGrid(size.rows, size.cols);
    auto text = [&](int row, int col, int n) {
      std::string out;
      for (int i = 0; i < n; ++i) out += static_cast<char>(g.at(at.top + row - 1, at.left + col - 1 + i).ch);
      return out;
    };
    EXPECT_EQ(text(12, 17, 17), "PLIXA MENU SYSTEM") << size.rows << " x " << size.cols;
    EXPECT_EQ(text(2, 4, 3), "123") << size.rows << " x " << size.cols;
    EXPECT_EQ(text(3, 4, 3), "456") << size.rows << " x " << size.cols;
  }
  EXPECT_EQ(tk::textGrid(24, 80).top, 0);  // in 24 rows the grid's last row is left out
}

TEST(HalfBlocks, RefusesATerminalSmallerThan80By24) {
  tk::PixelSurface s;
  EXPECT_NO_THROW(tk::halfBlocks(s, 24, 80));
  EXPECT_THROW(tk::halfBlocks(s, 23, 80), std::invalid_argument);
  EXPECT_THROW(tk::halfBlocks(s, 25, 79), std::invalid_argument);
}

}  // namespace
