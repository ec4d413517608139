#include "forms/mainmenu/colours.h"

#include <array>

namespace mainmenu {

namespace {
constexpr std::array<int, 8> kBack = {1, 3, 8, 7, 11, 4, 15, 0};
constexpr std::array<int, 8> kFore = {0, 12, 14, 4, 15, 9, 1, 2};
}  // namespace

int backSwatchColour(int choice) { return choice >= 1 && choice <= 8 ? kBack[choice - 1] : -1; }

int foreSwatchColour(int choice) { return choice >= 1 && choice <= 8 ? kFore[choice - 1] : -1; }

int fallbackForeChoice(int backColour) { return backColour == foreSwatchColour(1) ? 5 : 1; }

int accessKeyColour(int backColour, int foreColour) {
  int colour = backColour == 15 ? 2 : 15;
  if (foreColour == colour) colour = 9;
  return colour;
}

}  // namespace mainmenu
