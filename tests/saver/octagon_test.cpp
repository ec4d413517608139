// The octagons of scene 2: their corners, their outline and their fill.
#include <gtest/gtest.h>

#include <utility>

#include "saver/saver.h"

namespace {

TEST(Octagon, CornersOfSize10AtTheCentreAfterRounding) {
  const std::pair<long, long> expected[8] = {{300, 142}, {340, 142}, {370, 164}, {370, 195},
                                             {340, 218}, {300, 218}, {270, 195}, {270, 164}};
  auto corners = saver::octagonCorners(320, 180, 10);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(tk::roundPixel(corners[i].x), expected[i].first) << "corner " << i + 1;
    EXPECT_EQ(tk::roundPixel(corners[i].y), expected[i].second) << "corner " << i + 1;
  }
}

TEST(Octagon, IsOutlinedAndFilledOverWhatLayInside) {
  tk::PixelSurface s;
  s.box(300, 170, 340, 190, 9);  // an earlier octagon's colour, inside the new one
  saver::drawOctagon(s, 320, 180, 10, 12);
  for (auto [x, y] : {std::pair{320, 180}, {301, 143}, {369, 180}, {320, 217}, {300, 170}}) EXPECT_EQ(s.at(x, y), 12) << x << ", " << y;
  for (auto [x, y] : {std::pair{299, 142}, {371, 180}, {320, 219}, {269, 164}}) EXPECT_EQ(s.at(x, y), 0) << x << ", " << y;
}

TEST(Octagon, ACentreOffTheScreenIsOutlinedWhereVisibleAndNotFilled) {
  tk::PixelSurface s;
  saver::drawOctagon(s, 660, 180, 10, 5);  // corners 7 and 8 at x = 610
  EXPECT_EQ(s.at(610, 175), 5);
  EXPECT_EQ(s.at(630, 180), 0);
  int lit = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 600; x < 640; ++x) lit += s.at(x, y) == 5;
  EXPECT_LT(lit, 120);  // lines only
}

}  // namespace
