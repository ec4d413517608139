#include "sixel.h"

#include <array>

namespace tk {

namespace {

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

// One colour's sixels of a band, `width` of them, with runs of four or more as a repeat.
void appendRow(std::string& out, const std::array<std::uint8_t, kPixelWidth>& bits, int width) {
  int end = width;
  while (end > 0 && bits[end - 1] == 0) --end;  // empty sixels at the end need not be sent
  for (int x = 0; x < end;) {
    int run = 1;
    while (x + run < end && bits[x + run] == bits[x]) ++run;
    char ch = static_cast<char>('?' + bits[x]);
    if (run >= 4) {
      out += '!';
      appendNumber(out, run);
      out += ch;
    } else {
      out.append(static_cast<std::size_t>(run), ch);
    }
    x += run;
  }
}

}  // namespace

std::string sixelImage(const PixelSurface& surface) { return sixelImage(surface, 0, 0, kPixelWidth, kPixelHeight); }

std::string sixelImage(const PixelSurface& surface, int x0, int y0, int width, int height) {
  std::string out = "\x1bP0;1;0q\"1;1;";
  appendNumber(out, width);
  out += ';';
  appendNumber(out, height);
  const std::uint8_t* px = surface.data();
  // Only the colours the rectangle uses are defined: a small one is mostly its pixels.
  std::array<bool, 16> inImage{};
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x) inImage[px[static_cast<std::size_t>(y) * kPixelWidth + x]] = true;
  for (int c = 0; c < 16; ++c) {
    if (!inImage[c]) continue;
    const Rgb& rgb = kDosPalette[c];
    out += '#';
    appendNumber(out, c);
    out += ";2";  // RGB
    for (std::uint8_t v : {rgb.r, rgb.g, rgb.b}) {
      out += ';';
      appendNumber(out, (v * 100 + 127) / 255);  // sixel colours are percentages
    }
  }
  std::array<std::array<std::uint8_t, kPixelWidth>, 16> bits;
  for (int band = 0; band * 6 < height; ++band) {
    for (auto& b : bits) b.fill(0);
    std::array<bool, 16> used{};
    for (int r = 0; r < 6 && band * 6 + r < height; ++r) {
      const std::uint8_t* row = px + static_cast<std::size_t>(y0 + band * 6 + r) * kPixelWidth + x0;
      for (int x = 0; x < width; ++x) {
        bits[row[x]][x] = static_cast<std::uint8_t>(bits[row[x]][x] | (1 << r));
        used[row[x]] = true;
      }
    }
    if (band > 0) out += '-';
    bool first = true;
    for (int c = 0; c < 16; ++c) {
      if (!used[c]) continue;
      if (!first) out += '$';
      first = false;
      out += '#';
      appendNumber(out, c);
      appendRow(out, bits[c], width);
    }
  }
  out += "\x1b\\";
  return out;
}

}  // namespace tk
