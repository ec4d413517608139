#pragma once
// Texts the forms show in their message boxes, made the same way everywhere.
#include <string>

namespace formtext {

// Capitals, as the menu's messages are: only the letters a..z change (code page 437 keeps the rest).
inline std::string capitals(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// A data file that could not be opened, read or written: "ACCESS DENIED: C:\PLIXA\MENUSTOR.DAT".
inline std::string fileFailure(const std::string& errorText, const std::string& dosPath) {
  return capitals(errorText + ": " + dosPath);
}

}  // namespace formtext
