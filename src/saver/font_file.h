#pragma once
// The glyphs of the saver's text: code page 437 at 8 x 14, read from the console fonts that
// Debian's console-data package installs.
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cp437/console_fonts.h"
#include "toolkit/glyphs.h"

namespace saver {

using cp437::kConsoleFonts;

// A PSF font file, gzip-compressed or plain.
std::optional<tk::Font> readFontFile(const std::string& path, std::string& error);

// Code page 865 differs from 437 at three bytes (155, 157 and 175: a slashed o, a slashed O and a
// currency sign); these put back the cent sign, the yen sign and the right guillemet.
void patchCp865ToCp437(tk::Font& font);

// The first of `candidates` that reads, patched to code page 437; else the box font, and a note
// on `notes` saying so.
std::shared_ptr<const tk::Font> loadCp437Font(const std::vector<std::string>& candidates, std::ostream& notes);

// loadCp437Font over kConsoleFonts, done once for the program.
std::shared_ptr<const tk::Font> saverFont(std::ostream& notes);
// Whether one of the candidates can be opened for reading: a start that will not show the saver
// yet can leave the reading (and unpacking) to its first run.
bool anyReadable(const std::vector<std::string>& candidates);

}  // namespace saver
