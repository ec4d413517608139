#pragma once
// printAt on the toolkit's plain console: how the command shell writes its own lines there.
#include <cstdint>
#include <string>

#include "toolkit/toolkit.h"

namespace tk {

// Writes `text` and a line end on the plain console, so the cursor ends at column 1 of the next
// row. With `row` -1 the text goes at the cursor and `column` is ignored; otherwise the cursor
// first moves to (row, column), counted from 1.
void printAt(Toolkit& ui, std::int16_t row, std::int16_t column, const std::string& text);

}  // namespace tk
