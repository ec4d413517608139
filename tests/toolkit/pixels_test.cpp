// The pixel screen: lines, boxes and flood fills clipped at the edges, and its grid of text cells.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "toolkit/pixels.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// The pixels of one colour.
Pixels pixelsOf(const tk::PixelSurface& s, int colour) {
  Pixels out;
  for (int y = 0; y < tk::kPixelHeight; ++y)
    for (int x = 0; x < tk::kPixelWidth; ++x)
      if (s.at(x, y) == colour) out.insert({x, y});
  return out;
}

// All the pixels of a rectangle, both corners included.
Pixels rect(int x0, int y0, int x1, int y1) {
  Pixels out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.insert({x, y});
  return out;
}

struct LineCase {
  const char* what;
  double x0, y0, x1, y1;
  Pixels expected;
};

TEST(PixelLines, RoundedAndClippedAtEveryEdge) {
  const double inf = std::numeric_limits<double>::infinity();
  const LineCase cases[] = {
      {"one pixel", 5, 5, 5, 5, {{5, 5}}},
      {"end points rounded to the nearest pixel", 0.4, 0.6, 3.5, 0.6, rect(0, 1, 4, 1)},
      {"shallow slope, nearest pixel per column", 0, 0, 10, 3,
       {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
      {"left edge", -10, 5, 10, 5, rect(0, 5, 10, 5)},
      {"right edge", 630, 100, 650, 100, rect(630, 100, 639, 100)},
      {"top edge", 5, -10, 5, 10, rect(5, 0, 5, 10)},
      {"bottom edge", 5, 340, 5, 360, rect(5, 340, 5, 349)},
      {"through the top left corner", -5, -5, 5, 5, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {"through the bottom right corner", 645, 355, 635, 345, {{635, 345}, {636, 346}, {637, 347}, {638, 348}, {639, 349}}},
      {"wholly off the screen", -50, -50, -10, 400, {}},
      {"far beyond both sides", -1e12, 7, 1e12, 7, rect(0, 7, 639, 7)},
      {"not a number", std::nan(""), 5, 20, 5, {}},
      {"infinite", -inf, 9, 3, 9, rect(0, 9, 3, 9)},
  };
  for (const LineCase& c : cases) {
    tk::PixelSurface s;
    s.line(c.x0, c.y0, c.x1, c.y1, 12);
    EXPECT_EQ(pixelsOf(s, 12), c.expected) << c.what;
  }
}

TEST(PixelLines, ClippingDoesNotShiftTheLine) {
  // Both ends off the screen: each column's pixel is still the one nearest the true line.
  const double x0 = -17, y0 = -5, x1 = 700, y1 = 209;
  tk::PixelSurface s;
  s.line(x0, y0, x1, y1, 3);
  Pixels expected;
  for (int x = 0; x < tk::kPixelWidth; ++x) {
    double y = y0 + (x - x0) * (y1 - y0) / (x1 - x0);
    expected.insert({x, static_cast<int>(std::lround(y))});
  }
  EXPECT_EQ(pixelsOf(s, 3), expected);
}

TEST(PixelBoxes, CornersInAnyOrderClippedAtEveryEdge) {
  struct Case {
    const char* what;
    double x0, y0, x1, y1;
    Pixels expected;
  } cases[] = {
      {"corners top left, bottom right", 5, 3, 10, 20, rect(5, 3, 10, 20)},
      {"corners the other way round", 10, 20, 5, 3, rect(5, 3, 10, 20)},
      {"corners top right, bottom left", 10, 3, 5, 20, rect(5, 3, 10, 20)},
      {"rounded corners", 0.5, 0.4, 2.4, 2.6, rect(1, 0, 2, 3)},
      {"over the top left", -5, -5, 3, 3, rect(0, 0, 3, 3)},
      {"over the bottom right", 630, 340, 700, 400, rect(630, 340, 639, 349)},
      {"wider than the screen", -100, 200, 1000, 201, rect(0, 200, 639, 201)},
      {"wholly off the screen", 650, 10, 700, 20, {}},
  };
  for (const Case& c : cases) {
    tk::PixelSurface s;
    s.box(c.x0, c.y0, c.x1, c.y1, 9);
    EXPECT_EQ(pixelsOf(s, 9), c.expected) << c.what;
  }
}

// The outline of the rectangle (x0, y0)-(x1, y1) in `colour`.
void outline(tk::PixelSurface& s, int x0, int y0, int x1, int y1, int colour) {
  s.line(x0, y0, x1, y0, colour);
  s.line(x1, y0, x1, y1, colour);
  s.line(x1, y1, x0, y1, colour);
  s.line(x0, y1, x0, y0, colour);
}

TEST(PixelPaint, FillsInsideTheOutlineOnly) {
  tk::PixelSurface s;
  outline(s, 10, 10, 20, 20, 4);
  s.paint(15, 15, 2, 4);
  EXPECT_EQ(pixelsOf(s, 2), rect(11, 11, 19, 19));
  EXPECT_EQ(pixelsOf(s, 4).size(), 40u);
  EXPECT_EQ(s.at(9, 15), 0);
}

TEST(PixelPaint, PaintsOverEarlierShapesInsideTheOutline) {
  for (int fill : {4, 2}) {  // with the border's own colour (as the octagons are), and another
    tk::PixelSurface s;
    s.box(13, 13, 16, 16, 9);
    s.line(11, 18, 19, 12, 14);
    outline(s, 10, 10, 20, 20, 4);
    s.paint(15, 15, fill, 4);
    Pixels inside = pixelsOf(s, fill);
    EXPECT_EQ(inside, fill == 4 ? rect(10, 10, 20, 20) : rect(11, 11, 19, 19));
    EXPECT_TRUE(pixelsOf(s, 9).empty());
    EXPECT_TRUE(pixelsOf(s, 14).empty());
  }
}

TEST(PixelPaint, AGapInTheBorderLetsTheFillOut) {
  tk::PixelSurface s;
  outline(s, 10, 10, 20, 20, 4);
  s.set(20, 15, 0);
  s.paint(15, 15, 2, 4);
  EXPECT_EQ(pixelsOf(s, 2).size(), static_cast<std::size_t>(640 * 350 - 39));
}

TEST(PixelPaint, ADiagonalBorderHoldsTheFill) {
  // A diamond of diagonal lines: pixels that touch only at their corners still close it.
  tk::PixelSurface s;
  s.line(50, 10, 90, 50, 5);
  s.line(90, 50, 50, 90, 5);
  s.line(50, 90, 10, 50, 5);
  s.line(10, 50, 50, 10, 5);
  s.paint(50, 50, 5, 5);
  EXPECT_EQ(s.at(50, 50), 5);
  EXPECT_EQ(s.at(50, 9), 0);
  EXPECT_EQ(s.at(29, 29), 0);  // just outside the upper left side
  EXPECT_EQ(s.at(31, 31), 5);
}

TEST(PixelPaint, StartsOffTheScreenOrOnTheBorderPaintNothing) {
  tk::PixelSurface s;
  outline(s, 10, 10, 20, 20, 4);
  const tk::PixelSurface before = s;
  for (auto [x, y] : {std::pair{-1.0, 5.0}, {640.0, 5.0}, {5.0, -0.6}, {5.0, 349.5}, {10.0, 15.0}}) {
    EXPECT_NO_THROW(s.paint(x, y, 2, 4));
    EXPECT_EQ(s, before) << x << ", " << y;
  }
}

TEST(PixelPaint, TheScreenEdgeBoundsAFill) {
  // An outline cut off by the left edge: the fill runs to the edge and no further.
  tk::PixelSurface s;
  outline(s, -10, 100, 30, 140, 6);
  s.paint(5, 120, 6, 6);
  EXPECT_EQ(pixelsOf(s, 6), rect(0, 100, 30, 140));
}

// The plain definition of a fill, one pixel at a time: every pixel 4-connected to the start
// through pixels not of the border colour.
void referencePaint(tk::PixelSurface& s, int x, int y, int fill, int border) {
  if (s.at(x, y) < 0 || s.at(x, y) == border) return;
  std::vector<std::pair<int, int>> todo{{x, y}};
  std::vector<bool> seen(640 * 350);
  seen[static_cast<std::size_t>(y * 640 + x)] = true;
  while (!todo.empty()) {
    auto [px, py] = todo.back();
    todo.pop_back();
    s.set(px, py, fill);
    for (auto [nx, ny] : {std::pair{px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}}) {
      if (s.at(nx, ny) < 0 || s.at(nx, ny) == border || seen[static_cast<std::size_t>(ny * 640 + nx)]) continue;
      seen[static_cast<std::size_t>(ny * 640 + nx)] = true;
      todo.push_back({nx, ny});
    }
  }
}

TEST(PixelPaint, AgreesWithThePlainDefinitionOnTangledShapes) {
  std::mt19937 gen(3);
  auto coord = [&](int size) { return static_cast<double>(gen() % static_cast<unsigned>(size + 80)) - 40; };
  for (int round = 0; round < 30; ++round) {
    tk::PixelSurface s;
    for (int i = 0; i < 40; ++i) s.line(coord(640), coord(350), coord(640), coord(350), static_cast<int>(gen() % 4));
    for (int i = 0; i < 10; ++i) s.box(coord(640), coord(350), coord(640), coord(350), static_cast<int>(gen() % 4));
    const int x = static_cast<int>(gen() % 640), y = static_cast<int>(gen() % 350);
    const int border = static_cast<int>(gen() % 4), fill = round % 2 ? border : static_cast<int>(gen() % 4);
    tk::PixelSurface expected = s;
    referencePaint(expected, x, y, fill, border);
    s.paint(x, y, fill, border);
    ASSERT_EQ(s, expected) << "round " << round;
  }
}

TEST(PixelSurface, RefusesColoursOutside0To15) {
  tk::PixelSurface s;
  EXPECT_THROW(s.line(0, 0, 5, 5, 16), std::out_of_range);
  EXPECT_THROW(s.box(0, 0, 5, 5, -1), std::out_of_range);
  EXPECT_THROW(s.paint(1, 1, 2, 99), std::out_of_range);
  EXPECT_THROW(s.setTextColour(20), std::out_of_range);
  EXPECT_EQ(s, tk::PixelSurface());
}

// A font whose glyph for 'A' is a diagonal from the top left, one pixel a row; the rest blank.
std::shared_ptr<const tk::Font> diagonalFont() {
  auto f = std::make_shared<tk::Font>();
  for (int r = 0; r < 8; ++r) f->rows['A'][r] = static_cast<std::uint8_t>(0x80 >> r);
  return f;
}

TEST(PixelText, AGlyphFillsItsCellInTheTextColourOnBlack) {
  tk::PixelSurface s(diagonalFont());
  s.box(0, 0, 639, 349, 1);  // whatever lay there is replaced by the whole cell
  s.setTextColour(14);
  s.locate(2, 3);
  s.print("A");
  const int x0 = 16, y0 = 14;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(s.at(x0 + x, y0 + y), (x == y && y < 8) ? 14 : 0) << x << ", " << y;
  EXPECT_EQ(s.at(x0 - 1, y0), 1);
  EXPECT_EQ(s.at(x0 + 8, y0), 1);
  EXPECT_EQ(s.textAt(2, 3), (tk::TextCell{'A', 14}));
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorCol(), 4);
}

TEST(PixelText, LongTextWrapsAndTheBottomRowScrolls) {
  tk::PixelSurface s(diagonalFont());
  s.locate(1, 79);
  s.print("AAA");
  EXPECT_TRUE(s.textAt(1, 80));
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorCol(), 2);

  // Exactly to the last column, then a line end: one row down, not two.
  s.locate(5, 79);
  s.print("AA");
  s.lineEnd();
  EXPECT_EQ(s.cursorRow(), 6);
  EXPECT_EQ(s.cursorCol(), 1);

  // A line end on row 25 moves everything up one text row.
  s.setTextColour(10);
  s.locate(25, 1);
  s.print("A");
  s.lineEnd();
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.textAt(24, 1), (tk::TextCell{'A', 10}));
  EXPECT_FALSE(s.textAt(25, 1));
  EXPECT_EQ(s.at(0, 23 * 14), 10);
  EXPECT_EQ(s.at(0, 24 * 14), 0);
  EXPECT_TRUE(s.textAt(4, 80));  // the wrapped row went up too
}

TEST(PixelText, ACellPaintedOverIsNoLongerText) {
  tk::PixelSurface s(diagonalFont());
  s.setTextColour(7);
  s.locate(3, 1);
  s.print("AAA");
  s.line(8, 41, 15, 41, 0);  // over black pixels of the second cell: nothing changes
  EXPECT_TRUE(s.textAt(3, 2));
  s.set(15, 41, 12);          // one pixel of the second cell
  s.box(20, 30, 21, 31, 4);   // a corner of the third
  EXPECT_TRUE(s.textAt(3, 1));
  EXPECT_FALSE(s.textAt(3, 2));
  EXPECT_FALSE(s.textAt(3, 3));
  s.locate(3, 2);
  s.print("A");  // written again: text again
  EXPECT_TRUE(s.textAt(3, 2));
  s.clear();
  EXPECT_FALSE(s.textAt(3, 1));
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorCol(), 1);
}

TEST(PixelText, RefusesAPositionOffTheGrid) {
  tk::PixelSurface s;
  for (auto [row, col] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) EXPECT_THROW(s.locate(row, col), std::out_of_range);
  EXPECT_NO_THROW(s.locate(25, 80));
}

}  // namespace
