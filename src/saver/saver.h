#pragma once
// The screen saver: it closes the menu's forms, takes the display into the pixel screen and cycles
// through three scenes (a coloured character grid, octagon spirals, a banner and bars) until a
// key, then gives the display back in text mode. And printAt, the text output beside it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "saver/services.h"
#include "toolkit/glyphs.h"
#include "toolkit/pixels.h"

namespace saver {

// The banner of scene 3, 45 characters, at row 12, column 17.
inline constexpr const char* kBanner = "PLIXA MENU SYSTEM  VER. 2.2  PRESS ANY KEY...";

// Writes `text` at (row, column), counted from 1, or at the cursor when row is -1 (column is then
// ignored), followed by a line end: the cursor ends at column 1 of the next row.
void printAt(tk::PixelSurface& surface, std::int16_t row, std::int16_t column, const std::string& text);

struct Point {
  double x, y;
};
// The eight corners of the octagon of size s around (x, y), in drawing order.
std::array<Point, 8> octagonCorners(double x, double y, double s);
// One octagon of scene 2: its outline as eight lines, then a flood fill from the centre bounded by
// the same colour, which paints over whatever lies inside.
void drawOctagon(tk::PixelSurface& surface, double x, double y, double s, int colour);

// What a run does, for the pictures program and for tests. Every member may be left empty. The
// surface handed over is the picture at that moment.
struct Watch {
  std::function<void(int scene, const tk::PixelSurface& surface)> sceneStarted;  // 1, 2 or 3
  std::function<void(bool numbers, const tk::PixelSurface& surface)> passStarted;  // scene 1, after its key check
  std::function<void(double x, double y, double s, int colour)> octagon;            // scene 2, before it is drawn
  std::function<void(const tk::PixelSurface& surface)> barDrawn;                    // scene 3
};

// The saver from start to the key that ends it. The glyphs of its text come from `font` (the box
// font when null).
void runScreenSaver(Forms& forms, Screen& screen, std::shared_ptr<const tk::Font> font = nullptr,
                    const Watch& watch = {});

}  // namespace saver
