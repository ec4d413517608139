#pragma once
// The pixel screen as one sixel image: the exact 640 x 350 picture, the 16 DOS colours as its
// palette, every pixel painted (black too), so it can be drawn over the previous frame.
#include <string>

#include "pixels.h"

namespace tk {

// DCS ... ST, ready to write to a terminal at the cursor (its top left corner).
std::string sixelImage(const PixelSurface& surface);
// Only the rectangle of `width` x `height` pixels from (x, y), which must lie on the screen: drawn
// at the cursor, it puts that part of a frame over the picture already shown.
std::string sixelImage(const PixelSurface& surface, int x, int y, int width, int height);

}  // namespace tk
