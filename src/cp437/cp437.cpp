#include "cp437/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace cp437 {
namespace {

// Glyphs of bytes 0..31, 127 and 128..255; 32..126 are ASCII.
constexpr std::array<char32_t, 32> kLow = {
    U' ',     U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

constexpr std::array<char32_t, 128> kHigh = {
    // 128
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    // 144
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    // 160
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    // 176
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    // 192
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    // 208
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    // 224
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    // 240; 255 is the no-break space, drawn as a plain space
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Code point -> byte for everything outside ASCII, sorted by code point.
struct Reverse {
  std::array<std::pair<char32_t, std::uint8_t>, 32 + 128> entries{};
  std::size_t count = 0;
  Reverse() {
    for (int b = 1; b < 32; ++b) entries[count++] = {kLow[b], static_cast<std::uint8_t>(b)};
    entries[count++] = {U'\u2302', 127};
    for (int b = 128; b < 256; ++b) entries[count++] = {kHigh[b - 128], static_cast<std::uint8_t>(b)};
    std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(count));
  }
};

const Reverse& reverse() {
  static const Reverse r;
  return r;
}

}  // namespace

char32_t glyph(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte == 127) return U'\u2302';
  if (byte == 255) return U' ';
  if (byte > 127) return kHigh[byte - 128];
  return byte;
}

int fromUnicode(char32_t cp) {
  if (cp < 128) return static_cast<int>(cp);
  const Reverse& r = reverse();
  auto end = r.entries.begin() + static_cast<std::ptrdiff_t>(r.count);
  auto it = std::lower_bound(r.entries.begin(), end, cp,
                             [](const std::pair<char32_t, std::uint8_t>& e, char32_t c) { return e.first < c; });
  if (it != end && it->first == cp) return it->second;
  return -1;
}

void appendUtf8(std::string& out, char32_t cp) {
  auto put = [&out](char32_t v) { out.push_back(static_cast<char>(v)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6));
    put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18));
    put(0x80 | ((cp >> 12) & 0x3F));
    put(0x80 | ((cp >> 6) & 0x3F));
    put(0x80 | (cp & 0x3F));
  }
}

std::string toUtf8(const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (char c : cp437) appendUtf8(out, glyph(static_cast<std::uint8_t>(c)));
  return out;
}

std::string toConsoleUtf8(const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (char c : cp437) {
    switch (c) {
      case 7: case 8: case 9: case 10: case 13:
        out.push_back(c);
        break;
      default:
        appendUtf8(out, glyph(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

bool Utf8Decoder::start(std::uint8_t lead) {
  value_ = 0;
  missing_ = 0;
  low_ = 0x80;
  high_ = 0xBF;
  if (lead < 0x80) {
    value_ = lead;
    return true;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    missing_ = 1;
    value_ = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    missing_ = 2;
    value_ = lead & 0x0F;
    if (lead == 0xE0) low_ = 0xA0;   // below is overlong
    if (lead == 0xED) high_ = 0x9F;  // above are the surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    missing_ = 3;
    value_ = lead & 0x07;
    if (lead == 0xF0) low_ = 0x90;   // below is overlong
    if (lead == 0xF4) high_ = 0x8F;  // above is past U+10FFFF
  } else {
    value_ = kMalformed;  // a continuation byte, C0, C1, F5..FF
    return true;
  }
  return false;
}

bool Utf8Decoder::accepts(std::uint8_t next) const { return missing_ > 0 && next >= low_ && next <= high_; }

bool Utf8Decoder::add(std::uint8_t next) {
  value_ = (value_ << 6) | (next & 0x3F);
  low_ = 0x80;
  high_ = 0xBF;
  return --missing_ == 0;
}

char32_t decodeUtf8(const std::string& text, std::size_t& pos) {
  Utf8Decoder d;
  if (d.start(static_cast<std::uint8_t>(text[pos++]))) return d.value();
  while (pos < text.size() && d.accepts(static_cast<std::uint8_t>(text[pos])))
    if (d.add(static_cast<std::uint8_t>(text[pos++]))) break;
  return d.value();
}

std::string fromUtf8(const std::string& utf8, char replacement) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<std::uint8_t>(utf8[i]) < 0x80) {  // most names are ASCII
      out.push_back(utf8[i++]);
      continue;
    }
    const int b = fromUnicode(decodeUtf8(utf8, i));
    out.push_back(b < 0 ? replacement : static_cast<char>(b));
  }
  return out;
}

}  // namespace cp437
