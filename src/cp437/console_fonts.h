#pragma once
// Where the host keeps a code page 437 console font at 8 x 14, in the order it is looked for: the
// screen saver reads its text glyphs from the first that reads, and `plixa --version` names it.
// Debian's console-data package installs them; the cp865 font is code page 437 but for three glyphs.
#include <string>
#include <vector>

namespace cp437 {

inline const std::vector<std::string> kConsoleFonts = {
    "/usr/share/consolefonts/cp865-8x14.psf.gz",
    "/usr/local/share/consolefonts/cp865-8x14.psf.gz",
};

}  // namespace cp437
