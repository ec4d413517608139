#include "screen.h"

namespace tk {

void ScreenBuffer::put(int row, int col, const std::string& cp437, int fore, int back) {
  if (row < 0 || row >= kRows) return;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c < 0) continue;
    if (c >= kCols) break;
    at(row, c) = Cell{static_cast<std::uint8_t>(cp437[i]), static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back)};
  }
}

void ScreenBuffer::fill(int row, int col, int height, int width, std::uint8_t ch, int fore, int back) {
  for (int r = row; r < row + height; ++r) {
    if (r < 0 || r >= kRows) continue;
    for (int c = col; c < col + width; ++c) {
      if (c < 0 || c >= kCols) continue;
      at(r, c) = Cell{ch, static_cast<std::uint8_t>(fore), static_cast<std::uint8_t>(back)};
    }
  }
}

std::string ScreenBuffer::rowText(int row) const {
  std::string s(kCols, ' ');
  if (row < 0 || row >= kRows) return s;
  for (int c = 0; c < kCols; ++c) s[c] = static_cast<char>(at(row, c).ch);
  return s;
}

}  // namespace tk
