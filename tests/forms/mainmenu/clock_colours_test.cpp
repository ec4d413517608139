// The clock line and the access-key colour, as pure functions.
#include <gtest/gtest.h>

#include <string>

#include "forms/mainmenu/clock.h"
#include "forms/mainmenu/colours.h"

namespace {

TEST(ClockLine, TwelveHourTimeDayHalfAndRightAlignedDate) {
  const std::string date = "Wednesday,  March 08,  1995";  // 27 characters
  const std::string pad(41 - date.size(), ' ');
  const struct {
    int h, m, s;
    const char* expected;
  } cases[] = {
      {0, 0, 30, " 12:00:30 A.M.      "},
      {12, 15, 0, " 12:15:00 P.M.      "},
      {21, 7, 45, " 09:07:45 P.M.      "},
      {14, 5, 9, " 02:05:09 P.M.      "},
      {9, 59, 59, " 09:59:59 A.M.      "},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(mainmenu::clockLine(k.h, k.m, k.s, date), k.expected + pad + date) << k.h;
  }
  const std::string tooLong(45, 'd');
  EXPECT_EQ(mainmenu::clockLine(14, 5, 9, tooLong), " 02:05:09 P.M.      " + tooLong);
}

TEST(AccessKeyColour, StaysReadableOnEveryPair) {
  const struct {
    int back, fore, expected;
  } cases[] = {
      {15, 2, 9}, {15, 0, 2}, {15, 4, 2}, {1, 15, 9}, {8, 15, 9}, {8, 0, 15}, {0, 2, 15},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(mainmenu::accessKeyColour(k.back, k.fore), k.expected) << k.back << "/" << k.fore;
  }
}

}  // namespace
