#include "dos/names.h"

#include <algorithm>
#include <unordered_set>

#include "cp437/cp437.h"
#include "dos/hostfs.h"

namespace dos {

std::string dosNameOf(std::string_view hostName) {
  // Most host names are printable ASCII without a separator, which is their own DOS name.
  bool plain = true;
  for (const char c : hostName) plain = plain && c >= 32 && c < 127 && c != '\\' && c != '/';
  if (plain) return std::string(hostName);
  std::string name = cp437::fromUtf8(std::string(hostName), '?');
  // fromUtf8 gives control bytes both for raw controls and for the glyphs that stand for them
  // (U+2190 is byte 27); neither belongs in a DOS name, and nor does a separator.
  for (char& c : name) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127 || c == '\\' || c == '/') c = '?';
  }
  return name;
}

bool spellsItsDosName(std::string_view hostName) { return hostTextOf(dosNameOf(hostName)) == hostName; }

namespace {

// "name~3.ext": the tail goes in front of the last '.' that is not the first character.
std::string withTail(const std::string& dosName, unsigned n) {
  const auto dot = dosName.rfind('.');
  const std::size_t at = dot == std::string::npos || dot == 0 ? dosName.size() : dot;
  return dosName.substr(0, at) + "~" + std::to_string(n) + dosName.substr(at);
}

}  // namespace

bool keepsDosNameBefore(std::string_view a, std::string_view b) {
  const bool exactA = spellsItsDosName(a), exactB = spellsItsDosName(b);
  return exactA != exactB ? exactA : a < b;
}

FolderNames namesOfFolder(const std::vector<std::string>& hostNames) {
  const std::size_t n = hostNames.size();
  FolderNames f;
  std::vector<std::string>& names = f.dosNames;
  std::vector<std::string>& folded = f.spellings;
  std::vector<std::uint32_t>& order = f.bySpelling;
  names.resize(n);
  folded.resize(n);
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    names[i] = dosNameOf(hostNames[i]);
    folded[i] = detail::upperCase(names[i]);
    order[i] = static_cast<std::uint32_t>(i);
  }
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) {
    const int byKey = folded[x].compare(folded[y]);
    return byKey != 0 ? byKey < 0 : hostNames[x] < hostNames[y];
  });
  // Most folders have no two names alike: nothing more to do.
  bool clash = false;
  for (std::size_t k = 1; k < n && !clash; ++k) clash = folded[order[k]] == folded[order[k - 1]];
  if (!clash) return f;
  f.tailed = true;
  std::unordered_set<std::string> taken(folded.begin(), folded.end());
  for (std::size_t first = 0; first < n;) {
    std::size_t end = first + 1;
    while (end < n && folded[order[end]] == folded[order[first]]) ++end;
    // The group's keeper first; the others, in host byte order, get their tails.
    std::size_t keeper = first;
    for (std::size_t k = first + 1; k < end; ++k)
      if (keepsDosNameBefore(hostNames[order[k]], hostNames[order[keeper]])) keeper = k;
    for (std::size_t k = first; k < end; ++k) {
      if (k == keeper) continue;
      std::string& name = names[order[k]];
      for (unsigned tail = 1;; ++tail) {
        std::string candidate = withTail(name, tail);
        if (taken.insert(detail::upperCase(candidate)).second) {
          name = std::move(candidate);
          break;
        }
      }
    }
    first = end;
  }
  return f;
}

std::vector<std::string> dosNamesOf(const std::vector<std::string>& hostNames) {
  return namesOfFolder(hostNames).dosNames;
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
