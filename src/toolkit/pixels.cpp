#include "pixels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace tk {

const std::array<Rgb, 16> kDosPalette = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xaa}, {0x00, 0xaa, 0x00}, {0x00, 0xaa, 0xaa},
    {0xaa, 0x00, 0x00}, {0xaa, 0x00, 0xaa}, {0xaa, 0x55, 0x00}, {0xaa, 0xaa, 0xaa},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xff}, {0x55, 0xff, 0x55}, {0x55, 0xff, 0xff},
    {0xff, 0x55, 0x55}, {0xff, 0x55, 0xff}, {0xff, 0xff, 0x55}, {0xff, 0xff, 0xff},
}};

namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kPixelWidth) * kPixelHeight;
constexpr long kFarAway = 1L << 20;

void checkColour(int colour) {
  if (colour < 0 || colour > 15) throw std::out_of_range("colour " + std::to_string(colour) + " is not 0..15");
}

bool onScreen(long x, long y) { return x >= 0 && x < kPixelWidth && y >= 0 && y < kPixelHeight; }

// A shape with a coordinate that is not a number has no place on the screen.
bool anyNan(double a, double b, double c, double d) { return std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d); }

}  // namespace

long roundPixel(double v) {
  if (std::isnan(v)) return -kFarAway;
  return std::lround(std::clamp(v, -static_cast<double>(kFarAway), static_cast<double>(kFarAway)));
}

PixelSurface::PixelSurface(std::shared_ptr<const Font> font)
    : font_(font ? std::move(font) : std::shared_ptr<const Font>(&boxFont(), [](const Font*) {})),
      pixels_(kPixels, 0) {}

int PixelSurface::at(int x, int y) const {
  return onScreen(x, y) ? pixels_[static_cast<std::size_t>(y) * kPixelWidth + x] : -1;
}

void PixelSurface::set(int x, int y, int colour) {
  checkColour(colour);
  if (onScreen(x, y)) put(x, y, colour);
}

void PixelSurface::clear() {
  std::fill(pixels_.begin(), pixels_.end(), std::uint8_t{0});
  text_.fill(TextSlot{});
  liveText_ = 0;
  cursorRow_ = cursorCol_ = 1;
}

void PixelSurface::line(double x0, double y0, double x1, double y1, int colour) {
  checkColour(colour);
  if (anyNan(x0, y0, x1, y1)) return;
  const long ax = roundPixel(x0), ay = roundPixel(y0), bx = roundPixel(x1), by = roundPixel(y1);
  const bool xMajor = std::labs(bx - ax) >= std::labs(by - ay);
  // Walk the major axis one pixel a step; the minor coordinate is the nearest pixel to the true
  // line. Only the steps whose major coordinate is on the screen are walked, so a line of any
  // length costs at most one screen width.
  const long aMaj = xMajor ? ax : ay, bMaj = xMajor ? bx : by;
  const long aMin = xMajor ? ay : ax, bMin = xMajor ? by : bx;
  const long n = std::labs(bMaj - aMaj), dMin = std::labs(bMin - aMin);
  const long sMaj = bMaj >= aMaj ? 1 : -1, sMin = bMin >= aMin ? 1 : -1;
  const long majLimit = xMajor ? kPixelWidth : kPixelHeight;
  long first = sMaj > 0 ? -aMaj : aMaj - (majLimit - 1);
  long last = sMaj > 0 ? majLimit - 1 - aMaj : aMaj;
  first = std::max(first, 0L);
  last = std::min(last, n);
  for (long i = first; i <= last; ++i) {
    long maj = aMaj + i * sMaj;
    long min = n == 0 ? aMin : aMin + sMin * ((2 * i * dMin + n) / (2 * n));
    long x = xMajor ? maj : min, y = xMajor ? min : maj;
    if (onScreen(x, y)) put(static_cast<int>(x), static_cast<int>(y), colour);
  }
}

void PixelSurface::box(double x0, double y0, double x1, double y1, int colour) {
  checkColour(colour);
  if (anyNan(x0, y0, x1, y1)) return;
  long ax = roundPixel(x0), ay = roundPixel(y0), bx = roundPixel(x1), by = roundPixel(y1);
  long left = std::max(std::min(ax, bx), 0L), right = std::min(std::max(ax, bx), long{kPixelWidth - 1});
  long top = std::max(std::min(ay, by), 0L), bottom = std::min(std::max(ay, by), long{kPixelHeight - 1});
  for (long y = top; y <= bottom; ++y)
    for (long x = left; x <= right; ++x) put(static_cast<int>(x), static_cast<int>(y), colour);
}

void PixelSurface::paint(double xd, double yd, int fill, int border) {
  checkColour(fill);
  checkColour(border);
  const long x = roundPixel(xd), y = roundPixel(yd);
  if (!onScreen(x, y) || at(static_cast<int>(x), static_cast<int>(y)) == border) return;

  // Filling with the border colour stops at what it painted; any other fill colour needs to know
  // where it has been. The marks are stamps, so no clearing between fills.
  const bool marked = fill != border;
  thread_local std::vector<std::uint32_t> seen;
  thread_local std::uint32_t stamp = 0;
  if (marked) {
    if (seen.size() != kPixels) seen.assign(kPixels, 0);
    if (++stamp == 0) {
      std::fill(seen.begin(), seen.end(), 0u);
      stamp = 1;
    }
  }

  // Span filling: each entry is a run of row y - dy that was filled, whose neighbours in row y
  // are still to be looked at; the parts of row y - dy itself need no second look.
  struct Segment {
    int y, left, right, dy;
  };
  thread_local std::vector<Segment> segments;
  segments.clear();
  auto push = [&](int row, int left, int right, int dy) {
    if (row + dy >= 0 && row + dy < kPixelHeight) segments.push_back({row, left, right, dy});
  };
  auto run = [&](auto markedTag) {
    constexpr bool kMarked = decltype(markedTag)::value;
    auto open = [&](int px, int py) {
      std::size_t i = static_cast<std::size_t>(py) * kPixelWidth + px;
      if constexpr (kMarked) return pixels_[i] != border && seen[i] != stamp;
      return pixels_[i] != border;
    };
    auto fillAt = [&](int px, int py) {
      put(px, py, fill);
      if constexpr (kMarked) seen[static_cast<std::size_t>(py) * kPixelWidth + px] = stamp;
    };
    push(static_cast<int>(y), static_cast<int>(x), static_cast<int>(x), 1);
    push(static_cast<int>(y) + 1, static_cast<int>(x), static_cast<int>(x), -1);
    while (!segments.empty()) {
      Segment seg = segments.back();
      segments.pop_back();
      const int row = seg.y + seg.dy, x1 = seg.left, x2 = seg.right, dy = seg.dy;
      int px = x1;
      while (px >= 0 && open(px, row)) fillAt(px--, row);
      int left = px + 1;
      if (px < x1) {
        if (left < x1) push(row, left, x1 - 1, -dy);  // it spread left, past the segment above
        px = x1 + 1;
      } else {
        // Row `row` is closed at x1: look for the next open run under the segment.
        for (++px; px <= x2 && !open(px, row); ++px) {
        }
        left = px;
        if (px > x2) continue;
      }
      for (;;) {
        while (px < kPixelWidth && open(px, row)) fillAt(px++, row);
        push(row, left, px - 1, dy);
        if (px > x2 + 1) push(row, x2 + 1, px - 1, -dy);  // and right, past it
        for (++px; px <= x2 && !open(px, row); ++px) {
        }
        left = px;
        if (px > x2) break;
      }
    }
  };
  if (marked)
    run(std::true_type{});
  else
    run(std::false_type{});
}

void PixelSurface::setTextColour(int colour) {
  checkColour(colour);
  textColour_ = colour;
}

void PixelSurface::locate(int row, int col) {
  if (row < 1 || row > kTextRows || col < 1 || col > kTextCols)
    throw std::out_of_range("text position " + std::to_string(row) + ", " + std::to_string(col) +
                            " is off the 25 x 80 screen");
  cursorRow_ = row;
  cursorCol_ = col;
}

void PixelSurface::print(const std::string& cp437) {
  for (char c : cp437) {
    if (cursorCol_ > kTextCols) lineEnd();
    drawGlyph(static_cast<std::uint8_t>(c));
    ++cursorCol_;  // 81 after the last column: the wrap waits for the next character
  }
}

void PixelSurface::lineEnd() {
  if (cursorRow_ < kTextRows)
    ++cursorRow_;
  else
    scroll();
  cursorCol_ = 1;
}

std::optional<TextCell> PixelSurface::textAt(int row, int col) const {
  if (row < 1 || row > kTextRows || col < 1 || col > kTextCols) return std::nullopt;
  const TextSlot& s = text_[(row - 1) * kTextCols + (col - 1)];
  if (!s.live) return std::nullopt;
  return s.cell;
}

void PixelSurface::forget(int cell) {
  if (!text_[cell].live) return;
  text_[cell].live = false;
  --liveText_;
}

void PixelSurface::drawGlyph(std::uint8_t ch) {
  const int x0 = (cursorCol_ - 1) * kGlyphWidth, y0 = (cursorRow_ - 1) * kGlyphHeight;
  const auto& glyph = font_->rows[ch];
  for (int r = 0; r < kGlyphHeight; ++r) {
    std::uint8_t* row = &pixels_[static_cast<std::size_t>(y0 + r) * kPixelWidth + x0];
    for (int b = 0; b < kGlyphWidth; ++b)
      row[b] = static_cast<std::uint8_t>((glyph[r] & (0x80 >> b)) ? textColour_ : 0);
  }
  TextSlot& s = text_[(cursorRow_ - 1) * kTextCols + (cursorCol_ - 1)];
  if (!s.live) ++liveText_;
  s = TextSlot{TextCell{ch, static_cast<std::uint8_t>(textColour_)}, true};
}

void PixelSurface::scroll() {
  const std::size_t rowBytes = static_cast<std::size_t>(kPixelWidth) * kGlyphHeight;
  std::move(pixels_.begin() + static_cast<std::ptrdiff_t>(rowBytes), pixels_.end(), pixels_.begin());
  std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(rowBytes), pixels_.end(), std::uint8_t{0});
  std::move(text_.begin() + kTextCols, text_.end(), text_.begin());
  std::fill(text_.end() - kTextCols, text_.end(), TextSlot{});
  liveText_ = static_cast<int>(std::count_if(text_.begin(), text_.end(), [](const TextSlot& s) { return s.live; }));
}

}  // namespace tk
