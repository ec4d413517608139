// The screen saver run on a virtual screen: a clock that moves only when it waits, keys at chosen
// moments, a seeded generator. What it closes, the order and shape of its scenes, and its key checks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "saver/saver.h"
#include "saver/virtual_screen.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The forms side: which forms are loaded and visible, and every call in order.
struct FakeForms : saver::Forms {
  explicit FakeForms(std::vector<std::string>& calls) : log(calls) {}
  std::vector<std::string>& log;
  std::set<std::string> loaded, visible;

  void open(const std::string& form) {
    loaded.insert(form);
    visible.insert(form);
  }
  void resetIdleTicks() override { log.push_back("idle ticks 0"); }
  bool isOpen(const std::string& form) override {
    log.push_back("is open " + form);
    return loaded.count(form) && visible.count(form);
  }
  void unload(const std::string& form) override {
    log.push_back("unload " + form);
    loaded.erase(form);
    visible.erase(form);
  }
  void hideDisplay() override { log.push_back("hide display"); }
  void showDisplay() override { log.push_back("show display"); }
};

struct Saver : ::testing::Test {
  std::vector<std::string> log;
  FakeForms forms{log};
  saver::VirtualScreen screen{12 * 3600.0, 42};
  saver::Watch watch;
  std::vector<int> scenes;

  Saver() {
    screen.log = &log;
    forms.open("Mainmenu");
  }
  // Runs until a key; `keyAtScene` presses one as the n-th scene (counted from 1) begins.
  void run(std::size_t keyAtScene = 0) {
    saver::Watch w = watch;
    w.sceneStarted = [this, keyAtScene](int scene, const tk::PixelSurface& s) {
      scenes.push_back(scene);
      if (scenes.size() > 12) throw std::runtime_error("the saver does not stop");
      if (scenes.size() == keyAtScene) screen.keyAfter(screen.elapsed());
      if (watch.sceneStarted) watch.sceneStarted(scene, s);
    };
    saver::runScreenSaver(forms, screen, nullptr, w);
  }
  // The elapsed virtual time when the n-th scene begins, in a run of its own with the same start.
  static double startOfScene(std::size_t n, double timeOfDay = 12 * 3600.0) {
    std::vector<std::string> calls;
    FakeForms f(calls);
    saver::VirtualScreen s(timeOfDay, 42);
    double at = -1;
    std::size_t seen = 0;
    saver::Watch w;
    w.sceneStarted = [&](int, const tk::PixelSurface&) {
      if (++seen == n) {
        at = s.elapsed();
        s.keyAfter(at);
      }
    };
    saver::runScreenSaver(f, s, nullptr, w);
    return at;
  }
};

TEST_F(Saver, ScenesFollowInTheOrder1231UntilAKey) {
  run(4);
  EXPECT_THAT(scenes, ElementsAre(1, 2, 3, 1));
  EXPECT_FALSE(screen.inGraphics());
  EXPECT_EQ(screen.keysWaiting(), 0);  // the key was taken and dropped: no form gets it
  EXPECT_THAT(std::vector<std::string>(log.end() - 2, log.end()), ElementsAre("leave graphics", "show display"));
}

TEST_F(Saver, EnteringClosesOnlyTheFormsThatAreOpen) {
  struct Case {
    std::vector<std::string> open;  // besides Mainmenu
    std::vector<std::string> hidden;
    std::vector<std::string> unloaded;
  } cases[] = {
      {{}, {}, {"Mainmenu"}},
      {{"Editcom", "Dirview"}, {}, {"Dirview", "Editcom", "Mainmenu"}},
      {{"Plixahlp"}, {}, {"Plixahlp", "Mainmenu"}},
      {{"Editcom"}, {"Editcom"}, {"Mainmenu"}},  // loaded but hidden is not open
      {{"Titleedit", "frmPassword"}, {}, {"Mainmenu"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> calls;
    FakeForms f(calls);
    f.open("Mainmenu");
    for (const auto& name : c.open) f.open(name);
    for (const auto& name : c.hidden) f.visible.erase(name);
    saver::VirtualScreen s;
    s.log = &calls;
    s.keyAfter(0);
    saver::runScreenSaver(f, s);

    std::vector<std::string> expected = {"idle ticks 0"};
    for (const char* name : {"Dirview", "Editcom", "Plixahlp"}) {
      expected.push_back(std::string("is open ") + name);
      for (const auto& u : c.unloaded)
        if (u == name) expected.push_back("unload " + u);
    }
    expected.insert(expected.end(), {"unload Mainmenu", "hide display", "enter graphics", "leave graphics", "show display"});
    EXPECT_THAT(calls, ElementsAreArray(expected)) << c.open.size();
    // Forms never opened are not loaded by the questions; the title editor and the password form stay.
    for (const auto& name : c.open) {
      if (name == "Titleedit" || name == "frmPassword") {
        EXPECT_TRUE(f.loaded.count(name));
      }
    }
    EXPECT_FALSE(f.loaded.count("Mainmenu"));
  }
}

TEST_F(Saver, Scene1Has49PassesOfTheColouredGridStartingWithCharacters) {
  std::vector<bool> passes;
  watch.passStarted = [&](bool numbers, const tk::PixelSurface&) { passes.push_back(numbers); };
  tk::PixelSurface atEnd;
  watch.sceneStarted = [&](int scene, const tk::PixelSurface& s) {
    if (scene == 2 && passes.size() == 49) atEnd = s;
  };
  run(2);
  ASSERT_EQ(passes.size(), 49u);
  for (std::size_t i = 0; i < passes.size(); ++i) EXPECT_EQ(passes[i], i % 2 == 1) << i;

  // 25 columns at 4, 7, ..., 76 of three cells, rows 2..23; nothing else; the six colours.
  const std::set<int> colours = {4, 1, 3, 7, 8, 11};
  int cells = 0;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) {
      auto t = atEnd.textAt(row, col);
      bool inGrid = row >= 2 && row <= 23 && col >= 4 && col <= 78;
      EXPECT_EQ(t.has_value(), inGrid) << row << ", " << col;
      if (!t) continue;
      ++cells;
      EXPECT_TRUE(colours.count(t->colour)) << int(t->colour);
      EXPECT_GE(t->ch, 32);  // the last pass is a character pass: codes 32..253
      EXPECT_LE(t->ch, 253);
    }
  EXPECT_EQ(cells, 550 * 3);
}

TEST_F(Saver, ANumberPassOf99LeavesTheThirdCharacterOfTheCell) {
  std::vector<tk::PixelSurface> afterPass;  // the picture after each pass of the first visit
  watch.passStarted = [&](bool, const tk::PixelSurface& s) { afterPass.push_back(s); };
  watch.sceneStarted = [&](int scene, const tk::PixelSurface& s) {
    if (scene == 2 && afterPass.size() == 49) afterPass.push_back(s);
  };
  run(2);
  ASSERT_EQ(afterPass.size(), 50u);  // [0] the clear screen, [k] after pass k
  int nineties = 0;
  for (std::size_t pass = 2; pass <= 48; pass += 2) {  // the number passes
    const tk::PixelSurface& now = afterPass[pass];
    const tk::PixelSurface& before = afterPass[pass - 1];
    for (int col = 4; col <= 76; col += 3)
      for (int row = 2; row <= 23; ++row) {
        auto d0 = now.textAt(row, col), d1 = now.textAt(row, col + 1), d2 = now.textAt(row, col + 2);
        ASSERT_TRUE(d0 && d1 && d2);
        EXPECT_TRUE(std::isdigit(d0->ch) && std::isdigit(d1->ch)) << "no leading space";
        EXPECT_NE(d0->ch, '0');
        if (std::isdigit(d2->ch)) continue;
        EXPECT_EQ(std::string({char(d0->ch), char(d1->ch)}), "99");
        EXPECT_EQ(d2, before.textAt(row, col + 2));
        ++nineties;
      }
  }
  EXPECT_GT(nineties, 0);
}

TEST_F(Saver, Scene2HasFourLapsOf576OctagonsSpirallingOut) {
  struct Octagon {
    double x, y, s;
    int colour;
  };
  std::vector<Octagon> octagons;
  watch.octagon = [&](double x, double y, double s, int c) {
    if (scenes.size() == 2) octagons.push_back({x, y, s, c});
  };
  run(3);
  ASSERT_EQ(octagons.size(), 4u * 576);
  for (std::size_t i = 0; i < octagons.size(); ++i) ASSERT_EQ(octagons[i].s, 10 + 2 * static_cast<double>(i / 576)) << i;

  // Each lap starts at the centre: 1 right, 1 up, 2 left, 2 down, ..., 20 pixels across, 20 / 1.4 down.
  const double up = 20 / 1.4;
  const double spiral[][2] = {{320, 180}, {340, 180}, {340, 180 - up}, {320, 180 - up}, {300, 180 - up}, {300, 180}, {300, 180 + up}, {320, 180 + up}};
  for (std::size_t lap = 0; lap < 4; ++lap)
    for (std::size_t i = 0; i < std::size(spiral); ++i) {
      EXPECT_NEAR(octagons[lap * 576 + i].x, spiral[i][0], 1e-9);
      EXPECT_NEAR(octagons[lap * 576 + i].y, spiral[i][1], 1e-9);
    }
  // The last leg of a lap is 24 octagons leftwards along the top, from x = 560 to 100.
  EXPECT_NEAR(octagons[576 - 24].x, 560, 1e-9);
  EXPECT_NEAR(octagons[575].x, 100, 1e-9);
  EXPECT_NEAR(octagons[575].y, 180 - 12 * up, 1e-9);

  // White first, then 1..14 drawn after a reseed from a clock of 18.2 ticks a second: runs of a colour.
  EXPECT_EQ(octagons[0].colour, 15);
  int changes = 0;
  for (std::size_t i = 1; i < octagons.size(); ++i) {
    EXPECT_GE(octagons[i].colour, 1);
    EXPECT_LE(octagons[i].colour, 14);
    changes += octagons[i].colour != octagons[i - 1].colour;
  }
  EXPECT_LT(changes, static_cast<int>(octagons.size()) / 3);
  EXPECT_GT(changes, 100);
}

TEST_F(Saver, Scene3ShowsTheBannerThen200BarsOfAtLeastAFifteenthSecondInColours0To14) {
  std::vector<double> barTimes;
  double scene1Again = 0;
  tk::PixelSurface lastBars;
  int scene1Colour = -1;
  watch.sceneStarted = [&](int scene, const tk::PixelSurface& s) {
    if (scene == 2) scene1Colour = s.textAt(23, 78)->colour;  // the last cell scene 1 wrote
    if (scenes.size() == 4) {
      scene1Again = screen.elapsed();
      lastBars = s;
    }
  };
  watch.barDrawn = [&](const tk::PixelSurface&) { barTimes.push_back(screen.elapsed()); };
  double bannerFrom = startOfScene(3);
  screen.keyAfter(bannerFrom + 1.0);  // during the banner's wait, in a second saver run below
  run(4);
  ASSERT_EQ(barTimes.size(), 0u);  // that key ended the saver at once: no bar
  EXPECT_DOUBLE_EQ(screen.elapsed(), bannerFrom + 1.0);
  EXPECT_EQ(screen.keysWaiting(), 0);
  // What was shown last: the banner at row 12, column 17, in the colour scene 1 left.
  const std::string banner = saver::kBanner;
  ASSERT_EQ(banner.size(), 45u);
  EXPECT_EQ(banner.rfind("PLIXA MENU SYSTEM  VER. 2.2", 0), 0u);
  for (int i = 0; i < 45; ++i) {
    auto t = screen.lastPresented().textAt(12, 17 + i);
    ASSERT_TRUE(t) << i;
    EXPECT_EQ(t->ch, static_cast<std::uint8_t>(banner[static_cast<std::size_t>(i)]));
    EXPECT_EQ(t->colour, scene1Colour);
  }

  // Without a key: 200 bars, each shown at least 0.15 s, the first after 2 s of banner.
  saver::VirtualScreen quiet{12 * 3600.0, 42};
  screen = quiet;
  scenes.clear();
  barTimes.clear();
  run(4);
  ASSERT_EQ(barTimes.size(), 200u);
  EXPECT_GE(barTimes[0] - bannerFrom, 2.0 - 1e-9);
  barTimes.push_back(scene1Again);
  for (std::size_t i = 1; i < barTimes.size(); ++i) EXPECT_GE(barTimes[i] - barTimes[i - 1], 0.15 - 1e-9) << i;
  // The bars' colours are 0..14 (the banner's colour is not 15 either).
  for (int y = 0; y < tk::kPixelHeight; ++y)
    for (int x = 0; x < tk::kPixelWidth; ++x) ASSERT_NE(lastBars.at(x, y), 15);
}

TEST_F(Saver, ABarPauseAcrossMidnightStillEndsAfterAFifteenthSecond) {
  // Start so that the first bar is drawn 0.05 s before midnight.
  const double firstBar = startOfScene(3) + 2;
  saver::VirtualScreen nearMidnight{86400 - firstBar - 0.05, 42};
  screen = nearMidnight;
  std::vector<double> barTimes;
  watch.barDrawn = [&](const tk::PixelSurface&) { barTimes.push_back(screen.elapsed()); };
  run(4);
  ASSERT_EQ(barTimes.size(), 200u);
  EXPECT_NEAR(barTimes[0], firstBar, 1e-6);
  EXPECT_GE(barTimes[1] - barTimes[0], 0.15 - 1e-9);
  EXPECT_LT(barTimes[1] - barTimes[0], 0.25);
}

TEST_F(Saver, AKeyIsNoticedAtTheNextKeyCheck) {
  // In scene 2 the key check comes before each leg of the spiral: at most one leg after the key.
  int octagonsAfterKey = 0;
  double keyAt = startOfScene(2) + 5.0;
  watch.octagon = [&](double, double, double, int) {
    if (screen.elapsed() >= keyAt) ++octagonsAfterKey;
  };
  screen.keyAfter(keyAt);
  run();
  EXPECT_THAT(scenes, ElementsAre(1, 2));
  EXPECT_GT(octagonsAfterKey, 0);
  EXPECT_LE(octagonsAfterKey, 24);
  EXPECT_EQ(screen.keysWaiting(), 0);
}

TEST_F(Saver, ScenesArePacedAndShownWhileTheyDraw) {
  // Half a second a pass of scene 1, a hundredth of a second an octagon, shown at 30 frames a second.
  const double scene2 = startOfScene(2), scene3 = startOfScene(3);
  EXPECT_NEAR(scene2, 49 * 0.5, 0.05);
  EXPECT_NEAR(scene3 - scene2, 4 * 576 * 0.01, 0.05);
  screen.keyAfter(scene2);
  run();
  EXPECT_GE(screen.presents(), static_cast<int>(scene2 * 30) - 5);
}

}  // namespace
