// The sixel image of the pixel screen, read back by a decoder of the sixel format written here from
// its description: every pixel must come back in its colour.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "toolkit/sixel.h"

namespace {

struct Image {
  int width = 0, height = 0;             // from the raster attributes
  std::map<int, std::array<int, 3>> rgb;  // colour register -> RGB in percent
  std::vector<int> registers;            // per pixel, -1 where nothing was painted
  int paintedTwice = 0;
  int outside = 0;                       // sixel pixels beyond the raster size
};

// DCS P1;P2;P3 q, then: "Pan;Pad;Ph;Pv raster attributes, #Pc;Pu;Px;Py;Pz colour definitions,
// #Pc colour selection, ?..~ six pixels a character (bit 0 on top), !Pn repeats the next
// character, $ back to the start of the band, - down to the next band; ST ends it.
Image decode(const std::string& s) {
  Image img;
  std::size_t i = 0;
  auto number = [&] {
    if (i >= s.size() || s[i] < '0' || s[i] > '9') throw std::runtime_error("number expected at " + std::to_string(i));
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
  };
  auto params = [&] {
    std::vector<int> p{number()};
    while (i < s.size() && s[i] == ';') {
      ++i;
      p.push_back(number());
    }
    return p;
  };
  if (s.compare(0, 2, "\x1bP") != 0) throw std::runtime_error("no DCS");
  i = 2;
  params();
  if (s[i++] != 'q') throw std::runtime_error("not sixel");
  int x = 0, band = 0, colour = -1;
  auto put = [&](int bits, int count) {
    for (int n = 0; n < count; ++n, ++x)
      for (int b = 0; b < 6; ++b) {
        if (!(bits & (1 << b))) continue;
        int y = band * 6 + b;
        if (x >= img.width || y >= img.height) {
          ++img.outside;
          continue;
        }
        int& reg = img.registers[static_cast<std::size_t>(y) * img.width + x];
        if (reg != -1) ++img.paintedTwice;
        reg = colour;
      }
  };
  while (i < s.size()) {
    char c = s[i];
    if (c == '\x1b') {
      if (s.compare(i, 2, "\x1b\\") != 0 || i + 2 != s.size()) throw std::runtime_error("bad end");
      return img;
    }
    ++i;
    if (c == '"') {
      std::vector<int> p = params();
      img.width = p.at(2);
      img.height = p.at(3);
      img.registers.assign(static_cast<std::size_t>(img.width) * img.height, -1);
    } else if (c == '#') {
      std::vector<int> p = params();
      if (p.size() == 5) {
        if (p[1] != 2) throw std::runtime_error("only RGB colours expected");
        img.rgb[p[0]] = {p[2], p[3], p[4]};
      } else {
        colour = p[0];
      }
    } else if (c == '!') {
      int count = number();
      put(s[i++] - '?', count);
    } else if (c == '$') {
      x = 0;
    } else if (c == '-') {
      x = 0;
      ++band;
    } else if (c >= '?' && c <= '~') {
      put(c - '?', 1);
    } else {
      throw std::runtime_error(std::string("unexpected byte ") + std::to_string(static_cast<int>(c)));
    }
  }
  throw std::runtime_error("no ST");
}

std::array<int, 3> percent(const tk::Rgb& c) {
  auto p = [](int v) { return (v * 100 + 127) / 255; };
  return {p(c.r), p(c.g), p(c.b)};
}

TEST(Sixel, DecodesToTheExactPicture) {
  tk::PixelSurface s;
  std::mt19937 gen(7);
  for (int y = 0; y < 120; ++y)  // noise: every colour and every bit pattern of a sixel
    for (int x = 0; x < 640; ++x) s.set(x, y, static_cast<int>(gen() % 16));
  s.box(0, 150, 639, 200, 12);          // long runs
  s.box(600, 300, 639, 349, 15);        // the last band, of two rows, and the right edge
  s.line(0, 349, 639, 220, 9);
  s.setTextColour(14);
  s.locate(20, 10);
  s.print("PLIXA");

  const std::string stream = tk::sixelImage(s);
  Image img = decode(stream);
  ASSERT_EQ(img.width, 640);
  ASSERT_EQ(img.height, 350);
  EXPECT_EQ(img.outside, 0);
  EXPECT_EQ(img.paintedTwice, 0);
  int wrong = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      int reg = img.registers[static_cast<std::size_t>(y) * 640 + x];
      if (reg < 0 || !img.rgb.count(reg) || img.rgb[reg] != percent(tk::kDosPalette[s.at(x, y)])) ++wrong;
    }
  EXPECT_EQ(wrong, 0);
}

TEST(Sixel, AnAllBlackScreenIsPaintedAndSmall) {
  tk::PixelSurface s;
  const std::string stream = tk::sixelImage(s);
  Image img = decode(stream);
  for (int reg : img.registers) ASSERT_NE(reg, -1);
  EXPECT_LT(stream.size(), 2000u);  // one repeat a band
}

TEST(Sixel, ARectangleDecodesToThatPartOfThePicture) {
  tk::PixelSurface s;
  std::mt19937 gen(11);
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) s.set(x, y, static_cast<int>(gen() % 16));
  const struct {
    int x, y, width, height;
  } rects[] = {{0, 0, 640, 350}, {24, 14, 40, 28}, {633, 343, 7, 7}, {100, 0, 1, 350}};
  for (const auto& r : rects) {
    const Image img = decode(tk::sixelImage(s, r.x, r.y, r.width, r.height));
    ASSERT_EQ(img.width, r.width);
    ASSERT_EQ(img.height, r.height);
    EXPECT_EQ(img.outside, 0);
    int wrong = 0;
    for (int y = 0; y < r.height; ++y)
      for (int x = 0; x < r.width; ++x) {
        const int reg = img.registers[static_cast<std::size_t>(y) * r.width + x];
        if (reg < 0 || img.rgb.at(reg) != percent(tk::kDosPalette[s.at(r.x + x, r.y + y)])) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << r.x << "," << r.y;
  }
}

}  // namespace
