#include "cp437/cp437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <clocale>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

using cp437::fromUnicode;
using cp437::fromUtf8;
using cp437::glyph;

std::string utf8(char32_t cp) {
  std::string s;
  cp437::appendUtf8(s, cp);
  return s;
}

TEST(Cp437, EveryByteShowsAsOnePrintableCell) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int b = 0; b < 256; ++b) {
    char32_t g = glyph(static_cast<std::uint8_t>(b));
    SCOPED_TRACE(b);
    EXPECT_GE(g, U' ');
    EXPECT_FALSE(g >= 0x7F && g <= 0x9F);
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(g)), 1);
  }
  EXPECT_EQ(glyph(0), U' ');
  EXPECT_EQ(glyph(255), U' ');
}

TEST(Cp437, GlyphsMapBackToTheirBytes) {
  for (int b = 1; b < 255; ++b) EXPECT_EQ(fromUnicode(glyph(static_cast<std::uint8_t>(b))), b) << b;
  EXPECT_EQ(fromUnicode(U'\u00A0'), 255);
  EXPECT_EQ(fromUnicode(U'\u20AC'), -1);  // the euro sign postdates the code page
}

TEST(Cp437, WellKnownGlyphs) {
  const std::pair<int, char32_t> cases[] = {
      {1, U'\u263A'},   {7, U'\u2022'},   {8, U'\u25D8'},   {10, U'\u25D9'},  {13, U'\u266A'},
      {27, U'\u2190'},  {31, U'\u25BC'},  {65, U'A'},       {127, U'\u2302'}, {128, U'\u00C7'},
      {158, U'\u20A7'}, {176, U'\u2591'}, {179, U'\u2502'}, {196, U'\u2500'}, {201, U'\u2554'},
      {219, U'\u2588'}, {224, U'\u03B1'}, {230, U'\u00B5'}, {249, U'\u2219'}, {254, U'\u25A0'},
  };
  for (auto [b, cp] : cases) EXPECT_EQ(glyph(static_cast<std::uint8_t>(b)), cp) << b;
}

// glibc's converter is an independent copy of the upper half.
TEST(Cp437, UpperHalfAgreesWithIconv) {
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "iconv has no CP437";
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    char32_t out = 0;
    char* ip = &in;
    char* op = reinterpret_cast<char*>(&out);
    std::size_t il = 1, ol = sizeof out;
    ASSERT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<std::size_t>(-1)) << b;
    if (b == 255) EXPECT_EQ(out, U'\u00A0');
    else EXPECT_EQ(glyph(static_cast<std::uint8_t>(b)), out) << b;
  }
  iconv_close(cd);
}

TEST(Cp437, Utf8InputBecomesBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain ascii", "plain ascii"},
      {"caf\xC3\xA9", "caf\x82"},
      {utf8(U'\u2554') + utf8(U'\u2550'), "\xC9\xCD"},
      {utf8(U'\u2190') + utf8(U'\u263A'), "\x1B\x01"},
      {utf8(U'\u00A0'), "\xFF"},
      {"\t\r", "\t\r"},
      {utf8(U'\u20AC') + "x", "?x"},        // no CP437 byte
      {"a\xC3", "a?"},                      // cut short at the end
      {"\xC3" "b", "?b"},                   // cut short before an ASCII byte, which survives
      {"\xFF\x80z", "??z"},                 // bytes that start nothing
      {utf8(U'\U0001F600'), "?"},           // four-byte sequence
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(fromUtf8(in), out) << in;
}

// Each entry: the bytes, then what they decode to, one value a character. Every maximal part that
// cannot begin or finish a shortest-form scalar value is one kMalformed.
TEST(Cp437, Utf8DecoderSettlesTheMalformedCases) {
  constexpr char32_t bad = cp437::kMalformed;
  const std::pair<std::string, std::vector<char32_t>> cases[] = {
      {"a", {U'a'}},
      {"\xC2\x80", {0x80}},                                 // the smallest of each length
      {"\xE0\xA0\x80", {0x800}},
      {"\xF0\x90\x80\x80", {0x10000}},
      {"\xF4\x8F\xBF\xBF", {0x10FFFF}},                     // the largest there is
      {"\xC0\xAF", {bad, bad}},                             // overlong '/': C0 never starts anything
      {"\xC1\x9C", {bad, bad}},                             // overlong '\\'
      {"\xE0\x80\xAF", {bad, bad, bad}},                    // overlong '/' in three bytes
      {"\xF0\x80\x80\xAF", {bad, bad, bad, bad}},           // and in four
      {"\xED\xA0\x80", {bad, bad, bad}},                    // a surrogate (U+D800)
      {"\xED\x9F\xBF", {0xD7FF}},                           // the last value before them
      {"\xF4\x90\x80\x80", {bad, bad, bad, bad}},           // past U+10FFFF
      {"\xF5\x80", {bad, bad}},                             // lead bytes F5..FF start nothing
      {"\xFF", {bad}},
      {"\x80", {bad}},                                      // a stray continuation byte
      {"\xE2\x82", {bad}},                                  // cut at the end: one bad part
      {"\xE2\x82z", {bad, U'z'}},                           // cut by ASCII, which survives
      {"\xF0\x9F\x98" "\xC3\xA9", {bad, 0xE9}},             // cut by the next character's lead
  };
  for (const auto& [bytes, want] : cases) {
    std::vector<char32_t> got;
    for (std::size_t i = 0; i < bytes.size();) got.push_back(cp437::decodeUtf8(bytes, i));
    EXPECT_EQ(got, want) << testing::PrintToString(bytes);
    // A key reader takes the same first character from the same bytes.
    std::size_t k = 1;
    const char32_t first = cp437::readUtf8(static_cast<std::uint8_t>(bytes[0]), [&]() -> int {
      return k < bytes.size() ? static_cast<std::uint8_t>(bytes[k++]) : -1;
    });
    EXPECT_EQ(first, want[0]) << testing::PrintToString(bytes);
  }
  // No malformed form of a separator decodes to it.
  EXPECT_EQ(fromUtf8("a\xC0\xAF" "b\xE0\x80\xDC"), "a??b???");
}

TEST(Cp437, DrawingAndConsoleText) {
  EXPECT_EQ(cp437::toUtf8(std::string("\x1B" "c\x07\x00", 4)),
            utf8(U'\u2190') + "c" + utf8(U'\u2022') + " ");
  // On the console, line controls work and an escape byte from a file stays harmless.
  EXPECT_EQ(cp437::toConsoleUtf8("a\tb\r\n\x1B[2J\x07\x08\xC4"),
            "a\tb\r\n" + utf8(U'\u2190') + "[2J\x07\x08" + utf8(U'\u2500'));
}

}  // namespace
