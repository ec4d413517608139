#pragma once
// Texts the forms show in their message boxes, made the same way everywhere.
#include <string>

#include "dos/folders.h"

namespace formtext {

// Capitals, as the menu's messages are: only the letters a..z change (code page 437 keeps the rest).
inline std::string capitals(std::string text) {
  for (char& ch : text)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return text;
}

// A data file that could not be opened, read or written: "ACCESS DENIED: C:\PLIXA\MENUSTOR.DAT";
// also a folder the browser cannot open ("PATH NOT FOUND: C:\GAMES").
inline std::string fileFailure(const std::string& errorText, const std::string& dosPath) {
  return capitals(errorText + ": " + dosPath);
}

// A host folder typed as a directory that cannot be stored: the reason, and the folder as typed.
inline std::string hostFolderRefused(dos::TypedDirectory::Problem problem, const std::string& typed) {
  switch (problem) {
    case dos::TypedDirectory::Problem::Relative: return "A HOST FOLDER STARTS AT / OR ~: " + typed;
    case dos::TypedDirectory::Problem::Missing: return "NO SUCH HOST FOLDER: " + typed;
    case dos::TypedDirectory::Problem::Unreachable: return "NO DRIVE LETTER REACHES " + typed + " (SEE THE DRIVE MAP)";
    case dos::TypedDirectory::Problem::None: break;
  }
  return typed;
}

// A button's directory that its program cannot be run in: "DIRECTORY C:\GAMES CANNOT BE ENTERED:
// PATH NOT FOUND".
inline std::string directoryFailure(const std::string& directory, const std::string& errorText) {
  return capitals("Directory " + directory + " cannot be entered: " + errorText);
}

}  // namespace formtext
