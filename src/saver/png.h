#pragma once
// The pixel screen as a PNG file, for looking at what the saver draws.
#include <string>

#include "toolkit/halfblock.h"
#include "toolkit/pixels.h"

namespace saver {

// Writes a 640 x 350 PNG with the 16 DOS colours as its palette. On failure: false, and `error`.
bool writePng(const tk::PixelSurface& surface, const std::string& path, std::string& error);
// Writes terminal cells as a terminal with `font` shows them: 8 x 14 pixels a cell.
bool writeCellsPng(const tk::CellGrid& cells, const tk::Font& font, const std::string& path, std::string& error);

}  // namespace saver
