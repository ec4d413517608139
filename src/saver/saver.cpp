#include "saver.h"

#include <algorithm>
#include <utility>

#include "saver/pacing.h"

namespace saver {

void printAt(tk::PixelSurface& surface, std::int16_t row, std::int16_t column, const std::string& text) {
  if (row != -1) surface.locate(row, column);
  surface.print(text);
  surface.lineEnd();
}

std::array<Point, 8> octagonCorners(double x, double y, double s) {
  // The side corners are not level: 1.6 s above the centre, 1.5 s below it.
  static constexpr std::array<Point, 8> kOffsets = {
      {{-2, -3.8}, {2, -3.8}, {5, -1.6}, {5, 1.5}, {2, 3.8}, {-2, 3.8}, {-5, 1.5}, {-5, -1.6}}};
  std::array<Point, 8> corners{};
  for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = {x + kOffsets[i].x * s, y + kOffsets[i].y * s};
  return corners;
}

void drawOctagon(tk::PixelSurface& surface, double x, double y, double s, int colour) {
  auto corners = octagonCorners(x, y, s);
  for (std::size_t k = 0; k < corners.size(); ++k) {
    const Point& a = corners[k];
    const Point& b = corners[(k + 1) % corners.size()];
    surface.line(a.x, a.y, b.x, b.y, colour);
  }
  surface.paint(x, y, colour, colour);
}

namespace {

constexpr std::array<int, 6> kScene1Colours = {4, 1, 3, 7, 8, 11};  // red, blue, cyan, white, grey, light cyan
constexpr int kScene1Cells = 25 * 22;
constexpr int kBars = 200;
constexpr double kBarSeconds = 0.15;
constexpr double kSecondsPerDay = 86400;

// One run of the saver: its surface and the working state of the scenes. Each scene returns false
// when a key check found a key.
class Run {
 public:
  Run(Screen& screen, std::shared_ptr<const tk::Font> font, const Watch& watch)
      : surface(std::move(font)), screen_(screen), watch_(watch) {}

  bool scene1();
  bool scene2();
  bool scene3();

  tk::PixelSurface surface;

 private:
  // random(n): the whole part of a uniform number in [0, 1) times n, so 0..n-1.
  int random(int n) { return std::min(static_cast<int>(screen_.rnd() * n), n - 1); }
  // A key check: the key, when there is one, is taken and dropped.
  bool keyFound() {
    screen_.present(surface);
    return screen_.takeKey();
  }
  // Work worth `seconds` of the paced machine's time is done; once a frame's worth has added up it
  // is shown and waited off. A key cuts the wait short and is left for the next key check.
  void pace(double seconds) {
    owed_ += seconds;
    if (owed_ < kFrameSeconds) return;
    screen_.present(surface);
    screen_.wait(owed_);
    owed_ = 0;
  }
  void barPause();

  Screen& screen_;
  const Watch& watch_;
  int counter_ = 0;        // scene 1: passes; scene 2: laps
  int contentSwitch_ = 1;  // scene 1: -1 a character pass, +1 a number pass
  double owed_ = 0;
};

bool Run::scene1() {
  surface.clear();
  for (;;) {
    contentSwitch_ = -contentSwitch_;
    if (++counter_ == 50) {
      counter_ = 0;
      return true;
    }
    if (keyFound()) return false;
    const bool numbers = contentSwitch_ == 1;
    if (watch_.passStarted) watch_.passStarted(numbers, surface);
    for (int column = 4; column <= 76; column += 3) {
      for (int row = 2; row <= 23; ++row) {
        surface.setTextColour(kScene1Colours[static_cast<std::size_t>(random(6))]);
        std::string text;
        if (numbers) {
          text = std::to_string(random(900) + 99);
        } else {
          for (int i = 0; i < 3; ++i) text += static_cast<char>(random(222) + 32);
        }
        printAt(surface, static_cast<std::int16_t>(row), static_cast<std::int16_t>(column), text);
        pace(kScene1PassSeconds / kScene1Cells);
      }
    }
  }
}

bool Run::scene2() {
  surface.clear();
  double s = 10;
  int c = 15;
  for (;;) {
    if (++counter_ == 5) {
      counter_ = 0;
      return true;
    }
    if (keyFound()) return false;
    double x = 320, y = 180, step = 20;
    int runLength = 1, phase = 1;
    for (int iteration = 1;; ++iteration) {
      if (keyFound()) return false;
      if (iteration == 48) break;
      phase = -phase;
      if (phase == 1) step = -step;
      for (int i = 0; i < runLength; ++i) {
        if (watch_.octagon) watch_.octagon(x, y, s, c);
        drawOctagon(surface, x, y, s, c);
        if (phase == -1)
          x += step;
        else
          y += step / 1.4;
        screen_.randomize();
        c = random(14) + 1;
        pace(kScene2OctagonSeconds);
      }
      if (phase == 1) ++runLength;
    }
    s += 2;
  }
}

bool Run::scene3() {
  surface.clear();
  surface.locate(12, 17);
  surface.print(kBanner);  // in the colour scene 1 left
  surface.lineEnd();
  screen_.present(surface);
  screen_.wait(2);  // a key ends it early and is found by the first bar's key check
  for (int bar = 1; bar <= kBars; ++bar) {
    if (keyFound()) return false;
    screen_.randomize();
    const int d = random(4) + 1;
    const double x0 = random(640), y0 = random(350);
    double x1 = 0, y1 = 0;
    switch (d) {
      case 1:  // toward the right edge, at most 50 high
        x1 = x0 + screen_.rnd() * (640 - x0);
        y1 = y0 - screen_.rnd() * 50;
        break;
      case 2:  // toward the left edge
        x1 = screen_.rnd() * x0;
        y1 = y0 + screen_.rnd() * 50;
        break;
      case 3:  // toward the bottom edge, at most 50 wide
        y1 = y0 + screen_.rnd() * (350 - y0);
        x1 = x0 - screen_.rnd() * 50;
        break;
      default:  // toward the top edge
        y1 = screen_.rnd() * y0;
        x1 = x0 + screen_.rnd() * 50;
        break;
    }
    surface.box(x0, y0, x1, y1, random(15));  // colour 0 erases
    if (watch_.barDrawn) watch_.barDrawn(surface);
    screen_.present(surface);
    barPause();
  }
  return true;
}

// At least 0.15 s by the wait and 0.15 s by the time of day, which may pass midnight meanwhile. A key
// cuts it short: the next key check ends the saver anyway.
void Run::barPause() {
  const double t = screen_.timer();
  if (screen_.wait(kBarSeconds)) return;
  for (;;) {
    double passed = screen_.timer() - t;
    if (passed < 0) passed += kSecondsPerDay;
    if (passed >= kBarSeconds) return;
    if (screen_.wait(kBarSeconds - passed)) return;
  }
}

}  // namespace

void runScreenSaver(Forms& forms, Screen& screen, std::shared_ptr<const tk::Font> font, const Watch& watch) {
  forms.resetIdleTicks();
  // Only forms that are open are closed; asking does not load the others.
  for (const char* name : {"Dirview", "Editcom", "Plixahlp"})
    if (forms.isOpen(name)) forms.unload(name);
  forms.unload("Mainmenu");
  forms.hideDisplay();  // other forms still loaded (Titleedit, frmPassword) come back with it
  screen.enterGraphics();

  try {
    Run run(screen, std::move(font), watch);
    auto started = [&](int scene) {
      if (watch.sceneStarted) watch.sceneStarted(scene, run.surface);
    };
    for (;;) {
      started(1);
      if (!run.scene1()) break;
      started(2);
      if (!run.scene2()) break;
      started(3);
      if (!run.scene3()) break;
    }
  } catch (...) {
    // The failure goes on to the program's own error handling, with the text screen back.
    try {
      screen.leaveGraphics();
      forms.showDisplay();
    } catch (...) {
    }
    throw;
  }
  screen.leaveGraphics();
  forms.showDisplay();
}

}  // namespace saver
