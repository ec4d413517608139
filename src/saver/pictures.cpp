// saver-pictures [FOLDER]: draws the screen saver at a fixed seed and writes one PNG per scene,
// saver-scene1.png .. saver-scene3.png, and beside each how an 80 x 25 terminal shows it in half
// blocks (saver-scene1-terminal.png ..) and how a 200 x 60 one does (saver-scene1-terminal-200x60.png
// ..). FOLDER defaults to docs.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "saver/font_file.h"
#include "saver/png.h"
#include "saver/saver.h"
#include "saver/virtual_screen.h"
#include "toolkit/halfblock.h"

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "docs";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  auto font = saver::saverFont(std::cerr);
  const tk::Font& glyphs = font ? *font : tk::boxFont();

  bool ok = true;
  auto save = [&](int scene, const tk::PixelSurface& surface) {
    const std::string stem = (folder / ("saver-scene" + std::to_string(scene))).string();
    std::string error;
    // The picture itself, and the cells of a terminal of 80 x 25 and of 200 x 60 showing it.
    bool saved = saver::writePng(surface, stem + ".png", error) &&
                 saver::writeCellsPng(tk::halfBlocks(surface, tk::kTextRows, tk::kTextCols), glyphs,
                                      stem + "-terminal.png", error) &&
                 saver::writeCellsPng(tk::halfBlocks(surface, 60, 200), glyphs, stem + "-terminal-200x60.png", error);
    if (!saved) {
      std::cerr << "saver-pictures: " << error << "\n";
      ok = false;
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
