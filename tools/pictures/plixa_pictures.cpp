// plixa-pictures [FOLDER]: pictures of the menu program's screens, one PNG per scene of kScenes,
// into FOLDER (default docs). Each scene runs the real menu program (start-up, first run, the real
// forms) over the headless backend on a home drive that the real installer has just made, plays
// its keys and takes the 80 x 25 screen at the moment it names, drawn with the code page 437 8 x 14
// console font in the 16 DOS colours. A scene whose screen does not show its text fails the run.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/fsview.h"
#include "app/startup.h"
#include "dos/dos.h"
#include "forms/all/forms.h"
#include "launcher/install.h"
#include "saver/font_file.h"
#include "saver/png.h"
#include "toolkit/pixels.h"
#include "cp437/cp437.h"
#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

// One run of the menu program on a fresh home drive C: in a folder of its own.
class Stage {
 public:
  Stage() {
    std::string pattern = (std::filesystem::temp_directory_path() / "plixa-pictures-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    dos::DriveMap drives;
    drives.map('C', root_);
    drives.setHome('C');
    machine_.emplace(drives);
    launcher::installHomeDrive(*machine_, 'C');
    machine_->changeDrive('C');
    machine_->changeDirectory("\\");
    disks_.emplace(*machine_);
    ui.fileSystem = &*disks_;
    sys.ui = &ui;
    sys.machine = &*machine_;
    defineMenuForms(ui, sys);
  }
  ~Stage() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // The script of keys, clicks and waits the scene plays (see tk::HeadlessBackend).
  tk::HeadlessBackend script;
  tk::Toolkit ui{script};
  System sys;

  // A host file on the drive, made before the program starts ("TOOLS/EDIT.EXE").
  void file(const std::string& relative, const std::string& bytes = "") const {
    const std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The picture is taken here, at this place in the script.
  void take() {
    script.checkpoint([this] { shot = script.screen(); });
  }

  std::optional<tk::ScreenBuffer> shot;

 private:
  std::string root_;
  std::optional<dos::Machine> machine_;
  std::optional<app::DosFileSystemView> disks_;
};

// The first run, answered: the message, the administrator password, No to showing it. The main
// menu comes up next.
void passFirstRun(Stage& s) { s.script.key(tk::KeyEnter).type("s3cret").key(tk::KeyEnter).key(tk::KeyEscape); }

struct Scene {
  const char* file;                   // the PNG's name in the output folder
  const char* shows;                  // a text the screen must show when it is taken
  std::function<void(Stage&)> play;  // the script, with take() where the picture is
};

// A new picture is one row: its file, a text that proves the screen is the right one, and the
// keys that lead there.
const Scene kScenes[] = {
    {"first-run.png", "This is the first time you have run", [](Stage& s) { s.take(); }},
    {"first-run-password.png", "Input administrator password now",
     [](Stage& s) {
       s.script.key(tk::KeyEnter).type("s3cret");
       s.take();
     }},
    {"main-menu.png", "PLIXA MENU SYSTEM",
     [](Stage& s) {
       passFirstRun(s);
       s.script.wait(1);  // the first tick writes the clock line
       s.take();
     }},
    {"find.png", "PAGE  1  BUTTON  4  SYSTEM NAME",
     [](Stage& s) {
       passFirstRun(s);
       s.script.wait(1);
       s.script.key(tk::KeyTab).key(tk::KeyTab).type("s").key(tk::KeyDown);  // on run button 1
       s.take();
     }},
    {"command-editor.png", "Use the Drive,",
     [](Stage& s) {
       s.file("TOOLS/hello.sh");
       s.file("TOOLS/BUILD.BAT");
       passFirstRun(s);
       s.script.click(4, 9).click(9, 33);  // Edit Command, then the sixth run button
       s.script.type("MY TOOLS").alt('v');  // a title, then VIEW DIRECTORIES
       s.script.key(tk::KeyTab).key(tk::KeyDown).key(tk::KeyDown).key(tk::KeyEnter);  // into TOOLS
       s.script.key(tk::KeyTab).key(tk::KeyDown).key(tk::KeyEnter);  // the first file to the editor
       s.take();
     }},
    {"help-viewer.png", "PLIXA 2.2 MENU SYSTEM HELP",
     [](Stage& s) {
       passFirstRun(s);
       s.script.alt('h');
       s.take();
     }},
};

// The cells drawn as pixels: each glyph in its foreground colour on its background.
tk::PixelSurface picture(const tk::ScreenBuffer& screen, const tk::Font& font) {
  tk::PixelSurface out;
  for (int r = 0; r < tk::kRows; ++r)
    for (int c = 0; c < tk::kCols; ++c) {
      const tk::Cell& cell = screen.at(r, c);
      for (int y = 0; y < tk::kGlyphHeight; ++y)
        for (int x = 0; x < tk::kGlyphWidth; ++x) {
          const bool on = font.rows[cell.ch][y] & (0x80 >> x);
          out.set(c * tk::kGlyphWidth + x, r * tk::kGlyphHeight + y, on ? cell.fore : cell.back);
        }
    }
  return out;
}

bool shows(const tk::ScreenBuffer& screen, const std::string& text) {
  for (int r = 0; r < tk::kRows; ++r)
    if (screen.rowText(r).find(text) != std::string::npos) return true;
  return false;
}

// Plays one scene; the screen it took, or nothing after saying why.
std::optional<tk::ScreenBuffer> takeScene(const Scene& scene) {
  Stage stage;
  scene.play(stage);
  try {
    app::runMenuProgram(stage.sys);
  } catch (const tk::ScriptExhausted&) {
    // The script ends after the picture, with the program still waiting for input.
  } catch (const std::exception& e) {
    std::cerr << "plixa-pictures: " << scene.file << ": the menu program failed: " << e.what() << "\n";
    return std::nullopt;
  }
  if (!stage.shot) {
    std::cerr << "plixa-pictures: " << scene.file << ": the program ended before the picture was taken\n";
    return std::nullopt;
  }
  if (!shows(*stage.shot, scene.shows)) {
    std::cerr << "plixa-pictures: " << scene.file << ": the screen does not show \"" << scene.shows << "\"\n";
    for (int r = 0; r < tk::kRows; ++r) std::cerr << "  |" << cp437::toUtf8(stage.shot->rowText(r)) << "|\n";
    return std::nullopt;
  }
  return stage.shot;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : "docs";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // Pictures in boxes would tell nothing: without the console font there are none.
  const auto font = saver::loadCp437Font(saver::kConsoleFonts, std::cerr);
  if (!font) return 1;

  bool ok = true;
  for (const Scene& scene : kScenes) {
    const std::optional<tk::ScreenBuffer> screen = takeScene(scene);
    std::string error;
    if (!screen) {
      ok = false;
    } else if (!saver::writePng(picture(*screen, *font), (folder / scene.file).string(), error)) {
      std::cerr << "plixa-pictures: " << error << "\n";
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
