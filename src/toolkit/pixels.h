#pragma once
// The 640 x 350 pixel screen of 16 colours, with an 80 x 25 grid of 8 x 14 text cells on top, as
// the screen saver draws on it. A plain value: the pictures that tests, PNG dumps and the terminal's
// presenters look at.
//
// Coordinates are floating point and rounded to the nearest pixel; everything is clipped at the
// edges. Text rows and columns count from 1. The surface remembers which text cells hold a character
// that print() wrote and nothing has painted over since, so a terminal can show them as text.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glyphs.h"

namespace tk {

inline constexpr int kPixelWidth = 640;
inline constexpr int kPixelHeight = 350;
inline constexpr int kTextRows = kPixelHeight / kGlyphHeight;  // 25
inline constexpr int kTextCols = kPixelWidth / kGlyphWidth;    // 80

struct Rgb {
  std::uint8_t r, g, b;
};
// The 16 colours of the DOS screen, by colour number.
extern const std::array<Rgb, 16> kDosPalette;

// A text cell's character and colour (on black).
struct TextCell {
  std::uint8_t ch = 0;
  std::uint8_t colour = 0;
  bool operator==(const TextCell&) const = default;
};

class PixelSurface {
 public:
  // Text cells are drawn with `font` (the box font when none is given).
  explicit PixelSurface(std::shared_ptr<const Font> font = nullptr);

  // Colour of a pixel; -1 off the screen.
  int at(int x, int y) const;
  void set(int x, int y, int colour);
  const std::uint8_t* data() const { return pixels_.data(); }  // row by row, 640 a row

  // Everything black, every text cell empty, the cursor home at (1, 1).
  void clear();
  void line(double x0, double y0, double x1, double y1, int colour);
  // A filled rectangle; the two corners in any order, both included.
  void box(double x0, double y0, double x1, double y1, int colour);
  // Flood fill from (x, y) over every pixel not of `border` colour that is 4-connected to it. A
  // start off the screen or on a border pixel paints nothing.
  void paint(double x, double y, int fill, int border);

  // Text: the colour new characters are drawn in, the cursor, and writing at the cursor. Bytes are
  // CP437 glyphs, none of them a control. Past column 80 the text goes on at the next row; a line
  // end or wrap below row 25 scrolls the picture up one text row.
  void setTextColour(int colour);
  int textColour() const { return textColour_; }
  void locate(int row, int col);  // 1..25, 1..80; anything else is refused with std::out_of_range
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }
  void print(const std::string& cp437);
  void lineEnd();  // the cursor to column 1 of the next row

  // The text cell at (row, col) when print() wrote it and no drawing has changed it since.
  std::optional<TextCell> textAt(int row, int col) const;

  bool operator==(const PixelSurface& o) const { return pixels_ == o.pixels_ && text_ == o.text_; }

 private:
  struct TextSlot {
    TextCell cell;
    bool live = false;
    bool operator==(const TextSlot&) const = default;
  };
  void put(int x, int y, int colour) {
    std::uint8_t& p = pixels_[static_cast<std::size_t>(y) * kPixelWidth + x];
    if (p == colour) return;
    p = static_cast<std::uint8_t>(colour);
    if (liveText_ > 0) forget(y / kGlyphHeight * kTextCols + x / kGlyphWidth);
  }
  void forget(int cell);
  void drawGlyph(std::uint8_t ch);
  void scroll();

  std::shared_ptr<const Font> font_;
  std::vector<std::uint8_t> pixels_;
  std::array<TextSlot, kTextRows * kTextCols> text_{};
  int liveText_ = 0;
  int textColour_ = 7;
  int cursorRow_ = 1, cursorCol_ = 1;
};

// Rounds a coordinate to the nearest pixel, halves away from zero; far-off values are pinned well
// outside the screen so that arithmetic on them cannot overflow, and so is a coordinate that is not
// a number (lines and boxes with one are not drawn at all).
long roundPixel(double v);

}  // namespace tk
