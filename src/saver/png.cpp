#include "png.h"

#include <png.h>

#include <cstring>

namespace saver {

bool writePng(const tk::PixelSurface& surface, const std::string& path, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = tk::kPixelWidth;
  image.height = tk::kPixelHeight;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = 16;
  png_byte colours[16 * 3];
  for (int c = 0; c < 16; ++c) {
    colours[c * 3] = tk::kDosPalette[c].r;
    colours[c * 3 + 1] = tk::kDosPalette[c].g;
    colours[c * 3 + 2] = tk::kDosPalette[c].b;
  }
  if (!png_image_write_to_file(&image, path.c_str(), 0, surface.data(), tk::kPixelWidth, colours)) {
    error = path + ": " + image.message;
    png_image_free(&image);
    return false;
  }
  return true;
}

}  // namespace saver
