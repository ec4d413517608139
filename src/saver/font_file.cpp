#include "font_file.h"

#include <unistd.h>
#include <zlib.h>

namespace saver {

namespace {

constexpr std::size_t kLargestFont = 1 << 20;  // console fonts are a few kilobytes

}  // namespace

std::optional<tk::Font> readFontFile(const std::string& path, std::string& error) {
  gzFile f = gzopen(path.c_str(), "rb");  // reads plain files as they are
  if (!f) {
    error = path + ": cannot be opened";
    return std::nullopt;
  }
  std::string bytes;
  char buf[8192];
  int n = 0;
  while ((n = gzread(f, buf, sizeof buf)) > 0 && bytes.size() <= kLargestFont) bytes.append(buf, static_cast<std::size_t>(n));
  int errnum = 0;
  const char* message = n < 0 ? gzerror(f, &errnum) : nullptr;
  std::string zError = message ? message : "";
  gzclose(f);
  if (n < 0) {
    error = path + ": " + zError;
    return std::nullopt;
  }
  if (bytes.size() > kLargestFont) {
    error = path + ": too large for a console font";
    return std::nullopt;
  }
  std::string why;
  auto font = tk::parsePsf(bytes, why);
  if (!font) error = path + ": " + why;
  return font;
}

void patchCp865ToCp437(tk::Font& font) {
  // Drawn to match the font's 8 x 14 glyphs of the same family (c, Y and the left guillemet).
  font.rows[155] = {0x00, 0x00, 0x18, 0x18, 0x7e, 0xc3, 0xc0, 0xc0, 0xc3, 0x7e, 0x18, 0x18, 0x00, 0x00};  // cent
  font.rows[157] = {0x00, 0x00, 0xc3, 0x66, 0x3c, 0x18, 0xff, 0x18, 0xff, 0x18, 0x18, 0x18, 0x00, 0x00};  // yen
  font.rows[175] = {0x00, 0x00, 0x00, 0x00, 0x00, 0xd8, 0x6c, 0x36, 0x6c, 0xd8, 0x00, 0x00, 0x00, 0x00};  // >>
}

std::shared_ptr<const tk::Font> loadCp437Font(const std::vector<std::string>& candidates, std::ostream& notes) {
  std::string errors;
  for (const std::string& path : candidates) {
    std::string error;
    if (auto font = readFontFile(path, error)) {
      patchCp865ToCp437(*font);
      return std::make_shared<const tk::Font>(*font);
    }
    errors += (errors.empty() ? "" : "; ") + error;
  }
  notes << "plixa: no 8 x 14 console font could be read (" << errors
        << "); the screen saver's text is drawn as boxes. Installing console-data brings the font.\n";
  return nullptr;
}

std::shared_ptr<const tk::Font> saverFont(std::ostream& notes) {
  static const std::shared_ptr<const tk::Font> font = loadCp437Font(kConsoleFonts, notes);
  return font;
}

bool anyReadable(const std::vector<std::string>& candidates) {
  for (const std::string& path : candidates)
    if (::access(path.c_str(), R_OK) == 0) return true;
  return false;
}

}  // namespace saver
