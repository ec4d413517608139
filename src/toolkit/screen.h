#pragma once
// The 80 x 25 text screen the toolkit composes and a backend presents.
#include <array>
#include <cstdint>
#include <string>

namespace tk {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// One character cell: a CP437 byte and two DOS colour numbers (0..15).
struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t fore = 7;
  std::uint8_t back = 0;
  bool operator==(const Cell&) const = default;
};

// Where the terminal's cursor rests once a frame is shown: the focused control's cell, so that a
// screen reader or a braille display follows the focus. -1: nothing has the focus.
struct CursorCell {
  int row = -1, col = -1;
  bool operator==(const CursorCell&) const = default;
};

class ScreenBuffer {
 public:
  CursorCell cursor;
  Cell& at(int row, int col) { return cells_[row * kCols + col]; }
  const Cell& at(int row, int col) const { return cells_[row * kCols + col]; }
  bool contains(int row, int col) const { return row >= 0 && row < kRows && col >= 0 && col < kCols; }
  // Writes bytes from (row, col) to the right, clipped at the screen edge.
  void put(int row, int col, const std::string& cp437, int fore, int back);
  void fill(int row, int col, int height, int width, std::uint8_t ch, int fore, int back);
  // The CP437 bytes of one row, 80 of them.
  std::string rowText(int row) const;
  bool operator==(const ScreenBuffer&) const = default;

 private:
  std::array<Cell, kRows * kCols> cells_{};
};

}  // namespace tk
