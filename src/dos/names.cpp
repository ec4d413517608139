#include "dos/names.h"

#include "cp437/cp437.h"

namespace dos {

std::string dosNameOf(std::string_view hostName) {
  // Most host names are printable ASCII, which is their own DOS name.
  bool plain = true;
  for (const char c : hostName) plain = plain && c >= 32 && c < 127;
  if (plain) return std::string(hostName);
  std::string name = cp437::fromUtf8(std::string(hostName), '?');
  // fromUtf8 gives control bytes both for raw controls and for the glyphs that stand for them
  // (U+2190 is byte 27); neither belongs in a DOS name.
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '?';
  }
  return name;
}

std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames) {
  std::vector<std::string> names;
  names.reserve(hostNames.size());
  for (const std::string& n : hostNames) names.push_back(dosNameOf(n));
  return names;
}

std::string dosTextOf(std::string_view hostText) { return cp437::fromUtf8(std::string(hostText), '?'); }

std::string hostTextOf(std::string_view dosText) {
  std::string out;
  out.reserve(dosText.size());
  for (char c : dosText) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 128)
      out += c;
    else
      cp437::appendUtf8(out, b == 255 ? U'\u00A0' : cp437::glyph(b));
  }
  return out;
}

char upperDos(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0x81: return static_cast<char>(0x9A);  // ü
    case 0x82: return static_cast<char>(0x90);  // é
    case 0x84: return static_cast<char>(0x8E);  // ä
    case 0x86: return static_cast<char>(0x8F);  // å
    case 0x87: return static_cast<char>(0x80);  // ç
    case 0x91: return static_cast<char>(0x92);  // æ
    case 0x94: return static_cast<char>(0x99);  // ö
    case 0xA4: return static_cast<char>(0xA5);  // ñ
    default: return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
}

bool sameDosName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperDos(a[i]) != upperDos(b[i])) return false;
  return true;
}

}  // namespace dos
