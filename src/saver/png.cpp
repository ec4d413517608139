#include "png.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace saver {

namespace {

// Colour numbers 0..15, row by row, as a PNG with the DOS colours as its palette.
bool writeIndexed(const std::uint8_t* pixels, int width, int height, const std::string& path, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  png_byte colours[16 * 3];
  for (int c = 0; c < 16; ++c) {
    colours[c * 3] = tk::kDosPalette[c].r;
    colours[c * 3 + 1] = tk::kDosPalette[c].g;
    colours[c * 3 + 2] = tk::kDosPalette[c].b;
  }
  if (!png_image_write_to_file(&image, path.c_str(), 0, pixels, width, colours)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace

bool writePng(const tk::PixelSurface& surface, const std::string& path, std::string& error) {
  return writeIndexed(surface.data(), tk::kPixelWidth, tk::kPixelHeight, path, error);
}

bool writeCellsPng(const tk::CellGrid& cells, const tk::Font& font, const std::string& path, std::string& error) {
  const int width = cells.cols * tk::kGlyphWidth, height = cells.rows * tk::kGlyphHeight;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
  for (int r = 0; r < cells.rows; ++r)
    for (int c = 0; c < cells.cols; ++c) {
      const tk::Cell& cell = cells.at(r, c);
      for (int y = 0; y < tk::kGlyphHeight; ++y)
        for (int x = 0; x < tk::kGlyphWidth; ++x) {
          const bool on = font.rows[cell.ch][y] & (0x80 >> x);
          pixels[static_cast<std::size_t>(r * tk::kGlyphHeight + y) * width + c * tk::kGlyphWidth + x] =
              on ? cell.fore : cell.back;
        }
    }
  return writeIndexed(pixels.data(), width, height, path, error);
}

}  // namespace saver
