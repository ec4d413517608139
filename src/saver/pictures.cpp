// saver-pictures [FOLDER]: draws the screen saver at a fixed seed and writes one PNG per scene,
// saver-scene1.png .. saver-scene3.png, and beside each how an 80 x 25 terminal shows it in half
// blocks (saver-scene1-terminal.png ..). FOLDER defaults to docs.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "saver/font_file.h"
#include "saver/png.h"
#include "saver/saver.h"
#include "saver/virtual_screen.h"
#include "toolkit/halfblock.h"

namespace {

// The cells of an 80 x 25 terminal drawn back into pixels with the same glyphs.
tk::PixelSurface terminalView(const tk::PixelSurface& picture, const tk::Font& font) {
  tk::CellGrid grid = tk::halfBlocks(picture, tk::kTextRows, tk::kTextCols);
  tk::PixelSurface out;
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.cols; ++c) {
      const tk::Cell& cell = grid.at(r, c);
      for (int y = 0; y < tk::kGlyphHeight; ++y)
        for (int x = 0; x < tk::kGlyphWidth; ++x) {
          bool on = font.rows[cell.ch][y] & (0x80 >> x);
          out.set(c * tk::kGlyphWidth + x, r * tk::kGlyphHeight + y, on ? cell.fore : cell.back);
        }
    }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "docs";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto font = saver::saverFont(std::cerr);
  const tk::Font& glyphs = font ? *font : tk::boxFont();

  bool ok = true;
  auto save = [&](int scene, const tk::PixelSurface& surface) {
    for (bool terminal : {false, true}) {
      std::string name = "saver-scene" + std::to_string(scene) + (terminal ? "-terminal" : "") + ".png";
      std::string error;
      if (!saver::writePng(terminal ? terminalView(surface, glyphs) : surface, (folder / name).string(), error)) {
        std::cerr << "saver-pictures: " << error << "\n";
        ok = false;
      }
    }
  };

  // Noon, a fixed seed. Scene 1 is taken at its end, scene 2 after its four laps, scene 3 at its 25th
  // bar, while most of the banner still shows; then a key ends the run.
  saver::VirtualScreen screen(12 * 3600.0, 1995);
  saver::NoForms forms;
  int bars = 0;
  saver::Watch watch;
  watch.sceneStarted = [&](int scene, const tk::PixelSurface& surface) {
    if (scene > 1) save(scene - 1, surface);
  };
  watch.barDrawn = [&](const tk::PixelSurface& surface) {
    if (++bars != 25) return;
    save(3, surface);
    screen.keyAfter(screen.elapsed());
  };
  saver::runScreenSaver(forms, screen, font, watch);
  return ok ? 0 : 1;
}
