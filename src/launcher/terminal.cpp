#include "launcher/terminal.h"

#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace launcher {

namespace {

constexpr char kUseAnother[] = "; set TERM to a terminal that can place the cursor, such as xterm-256color\n";

// What terminfo says of a terminal type: 1 known and able to place the cursor, 0 known without
// cursor addressing, -1 unknown (or no terminfo database at all).
int cursorAddressing(const char* type) {
  int found = 0;
  if (::setupterm(type, STDOUT_FILENO, &found) != 0 || found != 1) return -1;
  const char* cup = ::tigetstr("cup");
  const int answer = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != '\0' ? 1 : 0;
  ::del_curterm(cur_term);
  return answer;
}

}  // namespace

std::string terminalRefusal() {
  for (const auto& [fd, name] : {std::pair{STDIN_FILENO, "input"}, std::pair{STDOUT_FILENO, "output"}})
    if (!::isatty(fd))
      return std::string("plixa: the menu needs a terminal, and standard ") + name +
             " is not one (plixa -c LINE runs a command line without one)\n";
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0') return std::string("plixa: TERM is not set") + kUseAnother;
  switch (cursorAddressing(type)) {
    case 1:
      return "";
    case 0:
      return std::string("plixa: the terminal type \"") + type + "\" cannot place the cursor" + kUseAnother;
    default:
      return std::string("plixa: the terminal type \"") + type + "\" is unknown" + kUseAnother;
  }
}

}  // namespace launcher
