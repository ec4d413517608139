#include "forms/mainmenu/clock.h"

#include <cstdio>

namespace mainmenu {

std::string clockLine(int hours, int minutes, int seconds, const std::string& longDate) {
  int shown = hours;
  if (hours == 0) shown = 12;
  if (hours > 12) shown = hours - 12;
  char time[40];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", shown, minutes, seconds);
  std::string date = longDate;
  if (date.size() < 41) date.insert(0, 41 - date.size(), ' ');
  return std::string(" ") + time + (hours >= 12 ? " P.M.      " : " A.M.      ") + date;
}

}  // namespace mainmenu
