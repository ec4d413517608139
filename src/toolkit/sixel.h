#pragma once
// The pixel screen as one sixel image: the exact 640 x 350 picture, the 16 DOS colours as its
// palette, every pixel painted (black too), so it can be drawn over the previous frame.
#include <string>

#include "pixels.h"

namespace tk {

// DCS ... ST, ready to write to a terminal at the cursor (its top left corner).
std::string sixelImage(const PixelSurface& surface);

}  // namespace tk
