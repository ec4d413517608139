#include "halfblock.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace tk {

namespace {

// The pixels [from, to) of part `i` of `parts` along a side of `size` pixels: every pixel in one
// part, and a part at least one pixel wide when there are more parts than pixels.
void span(int i, int parts, int size, int& from, int& to) {
  from = static_cast<int>(static_cast<long>(i) * size / parts);
  to = static_cast<int>(static_cast<long>(i + 1) * size / parts);
  if (to <= from) to = from + 1;
}

// Which text cells still hold their character, row by row from (1, 1).
using TextMask = std::array<bool, kTextRows * kTextCols>;

TextMask textMask(const PixelSurface& s) {
  TextMask mask{};
  for (int r = 0; r < kTextRows; ++r)
    for (int c = 0; c < kTextCols; ++c) mask[static_cast<std::size_t>(r * kTextCols + c)] = s.textAt(r + 1, c + 1).has_value();
  return mask;
}

// The colour most of the pixels have; a pixel of a text cell that holds its character counts as
// black, since that character shows in the text grid.
int majority(const PixelSurface& s, const TextMask& text, int x0, int x1, int y0, int y1) {
  std::array<int, 16> count{};
  const std::uint8_t* px = s.data();
  bool nearText = false;
  for (int r = y0 / kGlyphHeight; r <= (y1 - 1) / kGlyphHeight; ++r)
    for (int c = x0 / kGlyphWidth; c <= (x1 - 1) / kGlyphWidth; ++c)
      nearText = nearText || text[static_cast<std::size_t>(r * kTextCols + c)];
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const bool inText = nearText && text[static_cast<std::size_t>((y / kGlyphHeight) * kTextCols + x / kGlyphWidth)];
      ++count[inText ? 0 : px[static_cast<std::size_t>(y) * kPixelWidth + x]];
    }
  int best = 0;
  for (int c = 1; c < 16; ++c)
    if (count[c] > count[best]) best = c;  // a tie goes to the lower colour number
  return best;
}

}  // namespace

PictureArea pictureArea(int rows, int cols) {
  PictureArea a;
  if (static_cast<long>(cols) * kTextRows >= static_cast<long>(rows) * kTextCols) {
    a.rows = rows;
    a.cols = static_cast<int>(static_cast<long>(rows) * kTextCols / kTextRows);
  } else {
    a.cols = cols;
    a.rows = static_cast<int>(static_cast<long>(cols) * kTextRows / kTextCols);
  }
  a.top = (rows - a.rows) / 2;
  a.left = (cols - a.cols) / 2;
  return a;
}

TextGrid textGrid(int rows, int cols) { return {std::max(0, (rows - kTextRows) / 2), (cols - kTextCols) / 2}; }

CellGrid halfBlocks(const PixelSurface& surface, int rows, int cols) {
  if (rows < kTextRows - 1 || cols < kTextCols)
    throw std::invalid_argument("a terminal of " + std::to_string(cols) + " x " + std::to_string(rows) +
                                " cells cannot hold the 80 x 24 picture");
  CellGrid grid{rows, cols, std::vector<Cell>(static_cast<std::size_t>(rows) * cols, Cell{' ', 7, 0})};
  const PictureArea area = pictureArea(rows, cols);
  const TextMask mask = textMask(surface);
  for (int r = 0; r < area.rows; ++r) {
    int top0, top1, bottom0, bottom1;
    span(2 * r, 2 * area.rows, kPixelHeight, top0, top1);
    span(2 * r + 1, 2 * area.rows, kPixelHeight, bottom0, bottom1);
    for (int c = 0; c < area.cols; ++c) {
      int x0, x1;
      span(c, area.cols, kPixelWidth, x0, x1);
      Cell& cell = grid.cells[static_cast<std::size_t>(area.top + r) * cols + area.left + c];
      // Over a text cell that still holds its character the picture is the cell's black: the
      // character itself shows in the text grid below.
      const int midX = (x0 + x1 - 1) / 2, midY = (top0 + bottom1 - 1) / 2;
      if (surface.textAt(midY / kGlyphHeight + 1, midX / kGlyphWidth + 1)) {
        cell = Cell{' ', 7, 0};
        continue;
      }
      const int upper = majority(surface, mask, x0, x1, top0, top1);
      const int lower = majority(surface, mask, x0, x1, bottom0, bottom1);
      cell = upper == lower ? Cell{' ', static_cast<std::uint8_t>(upper), static_cast<std::uint8_t>(upper)}
                            : Cell{kUpperHalfBlock, static_cast<std::uint8_t>(upper), static_cast<std::uint8_t>(lower)};
    }
  }
  const TextGrid text = textGrid(rows, cols);
  for (int r = 1; r <= kTextRows && text.top + r - 1 < rows; ++r)
    for (int c = 1; c <= kTextCols; ++c)
      if (auto t = surface.textAt(r, c))
        grid.cells[static_cast<std::size_t>(text.top + r - 1) * cols + text.left + c - 1] = Cell{t->ch, t->colour, 0};
  return grid;
}

}  // namespace tk
