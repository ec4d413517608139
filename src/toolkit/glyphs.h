#pragma once
// The 8 x 14 glyphs that the pixel screen draws its text cells with: 256 of them, in CP437 order,
// read from a PC screen font (PSF1 or PSF2) or, where none is at hand, a plain box per character.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 14;

struct Font {
  // One byte a pixel row, bit 7 the leftmost pixel.
  std::array<std::array<std::uint8_t, kGlyphHeight>, 256> rows{};
  bool operator==(const Font&) const = default;
};

// A font for when no font file is found: the outline of a box for every character, except the
// blank ones (0, space, 255), so the shape of the text still shows.
const Font& boxFont();

// The glyphs of a PSF1 or PSF2 font (uncompressed bytes) whose glyphs are 8 pixels wide. Glyph n
// becomes character n; a font of fewer than 256 glyphs leaves the rest blank. Another height than
// 14 is resampled to 14 rows (nearest row). On failure: nothing, and `error` says why.
std::optional<Font> parsePsf(std::string_view bytes, std::string& error);

}  // namespace tk
