#include "toolkit/print_at.h"

namespace tk {

void printAt(Toolkit& ui, std::int16_t row, std::int16_t column, const std::string& text) {
  if (row != -1) ui.consoleMoveTo(row - 1, column - 1);
  ui.consoleWriteLine(text);
}

}  // namespace tk
