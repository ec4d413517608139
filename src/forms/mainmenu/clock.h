#pragma once
// The clock line of the main menu: " 02:05:09 P.M.      " and the long date right-aligned to 41.
#include <string>

namespace mainmenu {

// hours 0..23; longDate is the "dddd,  mmmm dd,  yyyy" text of the day.
std::string clockLine(int hours, int minutes, int seconds, const std::string& longDate);

}  // namespace mainmenu
