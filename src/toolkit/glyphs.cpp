#include "glyphs.h"

namespace tk {

namespace {

std::uint32_t le32(std::string_view b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at])) |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

// Copies `count` glyphs of `height` rows, one byte a row, starting at `at`.
std::optional<Font> glyphsFrom(std::string_view bytes, std::size_t at, std::uint32_t count, std::uint32_t height,
                               std::string& error) {
  if (height == 0 || height > 64) {
    error = "glyphs of " + std::to_string(height) + " rows";
    return std::nullopt;
  }
  std::uint32_t used = count < 256 ? count : 256;
  if (at + static_cast<std::size_t>(used) * height > bytes.size()) {
    error = "the font file is cut short";
    return std::nullopt;
  }
  Font font;
  for (std::uint32_t g = 0; g < used; ++g) {
    std::string_view glyph = bytes.substr(at + static_cast<std::size_t>(g) * height, height);
    for (int r = 0; r < kGlyphHeight; ++r) {
      // The source row under the middle of row r.
      std::uint32_t src = (2 * static_cast<std::uint32_t>(r) + 1) * height / (2 * kGlyphHeight);
      font.rows[g][r] = static_cast<std::uint8_t>(glyph[src]);
    }
  }
  return font;
}

}  // namespace

const Font& boxFont() {
  static const Font font = [] {
    Font f;
    for (int ch = 0; ch < 256; ++ch) {
      if (ch == 0 || ch == ' ' || ch == 255) continue;
      f.rows[ch][2] = f.rows[ch][11] = 0x7e;
      for (int r = 3; r < 11; ++r) f.rows[ch][r] = 0x42;
    }
    return f;
  }();
  return font;
}

std::optional<Font> parsePsf(std::string_view bytes, std::string& error) {
  if (bytes.size() >= 4 && static_cast<std::uint8_t>(bytes[0]) == 0x36 && static_cast<std::uint8_t>(bytes[1]) == 0x04) {
    std::uint32_t count = (static_cast<std::uint8_t>(bytes[2]) & 0x01) ? 512 : 256;
    return glyphsFrom(bytes, 4, count, static_cast<std::uint8_t>(bytes[3]), error);
  }
  if (bytes.size() >= 32 && le32(bytes, 0) == 0x864ab572) {
    std::uint32_t header = le32(bytes, 8), count = le32(bytes, 16), charSize = le32(bytes, 20),
                  height = le32(bytes, 24), width = le32(bytes, 28);
    if (width != kGlyphWidth) {
      error = "glyphs " + std::to_string(width) + " pixels wide, not 8";
      return std::nullopt;
    }
    if (charSize != height) {
      error = "glyph size does not match its height";
      return std::nullopt;
    }
    return glyphsFrom(bytes, header, count, height, error);
  }
  error = "not a PSF font";
  return std::nullopt;
}

}  // namespace tk
