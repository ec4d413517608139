#pragma once
// Code page 437 at the terminal's edge: every byte 0..255 has a printable glyph (the control
// bytes too, as a DOS screen shows them), and typed UTF-8 comes back as CP437 bytes.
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

}  // namespace cp437
