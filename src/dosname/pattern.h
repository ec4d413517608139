#pragma once
// DOS file patterns such as "*.*", "*.EXE" and "A?C.*", matched the way DOS matches them: the name
// and the pattern are split at the last dot into a base and an extension (a leading dot starts no
// extension), and each half is matched on its own, without regard to letter case. "*" stands for
// any run of characters within its half, "?" for one character, or for none at the end of a half
// ("FILE?.TXT" matches "FILE.TXT"). So "*.*" matches every name, "*.exe" only names ending ".exe",
// and "*" only names without an extension. Several patterns may be given separated by ';'.
#include <cstddef>
#include <string_view>

namespace dosname {

namespace detail {

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool glob(std::string_view text, std::string_view pattern) {
  for (std::size_t p = 0, t = 0;; ++p, ++t) {
    if (p == pattern.size()) return t == text.size();
    const char c = pattern[p];
    if (c == '*') {
      for (std::size_t k = t; k <= text.size(); ++k)
        if (glob(text.substr(k), pattern.substr(p + 1))) return true;
      return false;
    }
    if (t == text.size()) {
      // What is left matches nothing only when it is all '?' and '*'.
      for (; p < pattern.size(); ++p)
        if (pattern[p] != '?' && pattern[p] != '*') return false;
      return true;
    }
    if (c != '?' && upper(c) != upper(text[t])) return false;
  }
}

struct Halves {
  std::string_view base, extension;
};

constexpr Halves split(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {name, {}};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

constexpr std::string_view trimBlanks(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

}  // namespace detail

// True when the name matches the one pattern.
constexpr bool matchesOne(std::string_view name, std::string_view pattern) {
  const detail::Halves n = detail::split(name), p = detail::split(pattern);
  return detail::glob(n.base, p.base) && detail::glob(n.extension, p.extension);
}

// True when the name matches one of the ';'-separated patterns (blanks around each are ignored;
// an empty list matches nothing).
constexpr bool matches(std::string_view name, std::string_view patterns) {
  while (!patterns.empty()) {
    const std::size_t semi = patterns.find(';');
    const std::string_view one = detail::trimBlanks(patterns.substr(0, semi));
    if (!one.empty() && matchesOne(name, one)) return true;
    if (semi == std::string_view::npos) break;
    patterns.remove_prefix(semi + 1);
  }
  return false;
}

}  // namespace dosname
