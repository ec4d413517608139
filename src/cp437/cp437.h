#pragma once
// Code page 437 at the terminal's edge: every byte 0..255 has a printable glyph (the control
// bytes too, as a DOS screen shows them), and typed UTF-8 comes back as CP437 bytes.
#include <cstddef>
#include <cstdint>
#include <string>

namespace cp437 {

// The glyph a byte shows on screen. Never a control code: bytes 0 and 255 show as a space.
char32_t glyph(std::uint8_t byte);

// The byte of a Unicode character, or -1 when CP437 has none. ASCII (control codes included) maps to
// itself; the glyphs of bytes 1..31 and 127 map back to those bytes; U+00A0 is byte 255.
int fromUnicode(char32_t cp);

// Appends the UTF-8 bytes of one code point.
void appendUtf8(std::string& out, char32_t cp);

// CP437 text as UTF-8 glyphs, for drawing: every byte becomes its glyph.
std::string toUtf8(const std::string& cp437);

// CP437 text as UTF-8 for a plain console: bell, backspace, tab, line feed and carriage return keep
// their control meaning, every other byte (escape included) becomes its glyph.
std::string toConsoleUtf8(const std::string& cp437);

// UTF-8 text to CP437; characters without a CP437 byte and malformed bytes become `replacement`.
std::string fromUtf8(const std::string& utf8, char replacement = '?');

// What a malformed UTF-8 sequence decodes to: no character at all, so no code page byte either.
inline constexpr char32_t kMalformed = 0xFFFFFFFF;

// One UTF-8 character, fed a byte at a time. Only the shortest form of a scalar value is taken:
// overlong forms (C0 AF for '/'), surrogates (ED A0..), values past U+10FFFF and the lead bytes
// C0, C1 and F5..FF are malformed. A byte that cannot continue the character is not taken, so
// it starts the next one (each maximal bad part is one malformed character).
class Utf8Decoder {
 public:
  // Starts a character. True when the byte is the whole of it (ASCII, or malformed at once).
  bool start(std::uint8_t lead);
  // Whether the byte continues the started character.
  bool accepts(std::uint8_t next) const;
  // Takes a byte that accepts(); true when the character is complete.
  bool add(std::uint8_t next);
  // The finished character, or kMalformed (also for one cut short).
  char32_t value() const { return missing_ == 0 ? value_ : kMalformed; }

 private:
  char32_t value_ = 0;
  int missing_ = 0;
  std::uint8_t low_ = 0x80, high_ = 0xBF;  // the range of the next byte
};

// The character that starts with `lead`, its following bytes taken from next() (-1 when there are
// no more): kMalformed when one is missing or cannot continue it.
template <class NextByte>
char32_t readUtf8(std::uint8_t lead, NextByte next) {
  Utf8Decoder d;
  if (d.start(lead)) return d.value();
  for (;;) {
    const int b = next();
    if (b < 0 || !d.accepts(static_cast<std::uint8_t>(b))) return kMalformed;
    if (d.add(static_cast<std::uint8_t>(b))) return d.value();
  }
}

// Decodes the character at text[pos] and moves pos past it: kMalformed for a bad or cut part.
char32_t decodeUtf8(const std::string& text, std::size_t& pos);

}  // namespace cp437
