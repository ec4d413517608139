// Screen fonts: PSF1 and PSF2 files read into the 8 x 14 glyphs of the pixel screen.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/glyphs.h"

namespace {

std::string le32(std::uint32_t v) {
  std::string s;
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// Glyph g's row r is the byte g ^ r: every glyph and row tell apart.
std::string glyphBytes(int count, int height) {
  std::string s;
  for (int g = 0; g < count; ++g)
    for (int r = 0; r < height; ++r) s += static_cast<char>(g ^ r);
  return s;
}

std::string psf1(int height, bool wide = false) {
  return std::string{'\x36', '\x04', static_cast<char>(wide ? 1 : 0), static_cast<char>(height)} +
         glyphBytes(wide ? 512 : 256, height);
}

std::string psf2(int count, int height, int width) {
  int rowBytes = (width + 7) / 8;
  return le32(0x864ab572) + le32(0) + le32(32) + le32(0) + le32(static_cast<std::uint32_t>(count)) +
         le32(static_cast<std::uint32_t>(height * rowBytes)) + le32(static_cast<std::uint32_t>(height)) +
         le32(static_cast<std::uint32_t>(width)) + glyphBytes(count * rowBytes, height);
}

TEST(Glyphs, Psf1Of14RowsIsTakenAsItIs) {
  for (bool wide : {false, true}) {  // a 512-glyph font gives its first 256
    std::string error;
    auto font = tk::parsePsf(psf1(14, wide), error);
    ASSERT_TRUE(font) << error;
    for (int g : {0, 65, 255})
      for (int r = 0; r < 14; ++r) EXPECT_EQ(font->rows[g][r], static_cast<std::uint8_t>(g ^ r));
  }
}

TEST(Glyphs, Psf2WithFewGlyphsAndAnotherHeight) {
  std::string error;
  auto font = tk::parsePsf(psf2(70, 16, 8), error);
  ASSERT_TRUE(font) << error;
  // 16 rows to 14: the source row under the middle of each target row.
  const int source[14] = {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15};
  for (int r = 0; r < 14; ++r) EXPECT_EQ(font->rows[65][r], static_cast<std::uint8_t>(65 ^ source[r])) << r;
  EXPECT_EQ(font->rows[70], (std::array<std::uint8_t, 14>{}));  // past the font's glyphs: blank
}

TEST(Glyphs, BadFontsAreRefusedWithAReason) {
  struct Case {
    std::string bytes;
    std::string error;
  } cases[] = {
      {"", "not a PSF font"},
      {"GIF89a....", "not a PSF font"},
      {psf1(14).substr(0, 1000), "the font file is cut short"},
      {psf1(0), "glyphs of 0 rows"},
      {psf2(256, 16, 9), "glyphs 9 pixels wide, not 8"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(tk::parsePsf(c.bytes, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(Glyphs, TheBoxFontLeavesBlanksBlank) {
  const tk::Font& f = tk::boxFont();
  EXPECT_EQ(f.rows[' '], (std::array<std::uint8_t, 14>{}));
  EXPECT_EQ(f.rows[0], (std::array<std::uint8_t, 14>{}));
  EXPECT_EQ(f.rows['A'][2], 0x7e);
  EXPECT_EQ(f.rows['A'][6], 0x42);
  EXPECT_EQ(f.rows['A'], f.rows[219]);
}

}  // namespace
