#pragma once
// The pixel screen shown in terminal cells. A terminal of any size from 80 x 24 up holds the picture
// at the largest size of the 640 : 350 shape that fits, centred, on black. Each cell is an upper half
// block: its upper and lower half each in the colour most of their pixels have. A text cell that
// still holds its printed character is shown as that character in its colour, so the text stays
// real, readable text, on the 80 x 25 grid of text cells placed whole in the middle of the terminal:
// a line of text keeps its letters together and a grid of cells its even spacing on any size (in 24
// rows the grid's last row, which the saver never writes, is left out).
#include <vector>

#include "pixels.h"
#include "screen.h"

namespace tk {

// Where the picture sits in a terminal of `rows` x `cols` cells (0-based).
struct PictureArea {
  int top = 0, left = 0, rows = 0, cols = 0;
  bool operator==(const PictureArea&) const = default;
};
PictureArea pictureArea(int rows, int cols);

struct CellGrid {
  int rows = 0, cols = 0;
  std::vector<Cell> cells;  // row by row
  const Cell& at(int row, int col) const { return cells[static_cast<std::size_t>(row) * cols + col]; }
  bool operator==(const CellGrid&) const = default;
};

// Where the 80 x 25 grid of text cells sits: text cell (1, 1) at terminal cell (top, left).
struct TextGrid {
  int top = 0, left = 0;
};
TextGrid textGrid(int rows, int cols);

// The upper half block of CP437: the cell's foreground is its upper half, the background its lower.
inline constexpr std::uint8_t kUpperHalfBlock = 223;

// The picture as the cells of a terminal of rows x cols (at least 24 x 80; smaller is refused with
// std::invalid_argument). Cells of one colour are spaces in that colour on that colour, so the
// same picture always gives the same cells.
CellGrid halfBlocks(const PixelSurface& surface, int rows, int cols);

}  // namespace tk
