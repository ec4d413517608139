// The pixel screen as a mode of the toolkit: how it is entered and left, the frames it presents
// on the headless backend's virtual clock, and the keys it reads.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/testing/headless.h"
#include "toolkit/toolkit.h"

namespace {

using Mode = tk::Toolkit::ScreenMode;

struct PixelScreen : ::testing::Test {
  tk::HeadlessBackend be;
  tk::Toolkit ui{be};
  // A picture told apart from others by the colour of its top left pixel.
  static tk::PixelSurface picture(int colour) {
    tk::PixelSurface s;
    s.set(0, 0, colour);
    return s;
  }
};

TEST_F(PixelScreen, IsEnteredFromTheHiddenDisplayAndLeftBackToIt) {
  tk::Form& f = ui.addForm(tk::FormSpec{"F", 0, 0, 5, 20, 1, 15});
  f.add({"Label1", tk::Kind::Label, 0, 0, 1, 10, 0, {.caption = "forms"}});
  f.load();  // loaded, not shown: the desktop alone
  ui.refresh();
  const int cellFrames = be.frames();

  ui.enterPixels();  // straight from the forms: the display is hidden on the way
  EXPECT_EQ(ui.screenMode(), Mode::Pixels);
  EXPECT_TRUE(ui.displayHidden());
  EXPECT_TRUE(be.inPixels());
  EXPECT_FALSE(be.suspended());
  ui.presentPixels(picture(4));
  EXPECT_EQ(be.pixels().at(0, 0), 4);
  ui.refresh();  // the forms are not drawn over the pixel screen
  EXPECT_EQ(be.frames(), cellFrames);

  ui.leavePixels();
  EXPECT_EQ(ui.screenMode(), Mode::Console);
  EXPECT_FALSE(be.inPixels());
  EXPECT_TRUE(be.suspended());
  ui.presentPixels(picture(5));  // nothing is shown on the console
  EXPECT_EQ(be.pixels().at(0, 0), 4);

  ui.enterPixels();
  ui.showDisplay();  // straight back to the forms, every cell presented again
  EXPECT_EQ(ui.screenMode(), Mode::Forms);
  EXPECT_FALSE(be.inPixels());
  EXPECT_FALSE(be.suspended());
  EXPECT_EQ(be.frames(), cellFrames + 1);
}

TEST_F(PixelScreen, WithoutAPixelPresenterEnteringIsARunTimeError) {
  tk::Toolkit cellsOnly(tk::Devices{be, be, be, be});
  EXPECT_THROW(cellsOnly.enterPixels(), tk::RuntimeError);
  EXPECT_EQ(cellsOnly.screenMode(), Mode::Forms);
}

TEST_F(PixelScreen, FramesComeAtMostOnceAFrameTimeAndTheLastOneBeforeAPauseIsShown) {
  ui.enterPixels();
  ui.presentPixels(picture(1));
  EXPECT_EQ(be.pixelFrames(), 1);
  ui.presentPixels(picture(2));  // too soon: kept
  ui.presentPixels(picture(3));
  EXPECT_EQ(be.pixelFrames(), 1);
  EXPECT_EQ(be.pixels().at(0, 0), 1);

  // A pause shows the newest picture as soon as its frame is due, and waits out the rest.
  be.wait(10);
  const std::int64_t start = be.elapsedMs();
  EXPECT_FALSE(ui.pauseUntilKey(0.5));
  EXPECT_EQ(be.pixelFrames(), 2);
  EXPECT_EQ(be.pixels().at(0, 0), 3);
  EXPECT_EQ(be.elapsedMs() - start, 500);

  // Drawing that presents every 5 ms for a second of pauses gets about 30 frames.
  const int before = be.pixelFrames();
  for (int i = 0; i < 200; ++i) {
    ui.presentPixels(picture(i % 15 + 1));
    ui.pauseUntilKey(0.005);
  }
  const int frames = be.pixelFrames() - before;
  EXPECT_GE(frames, 28);
  EXPECT_LE(frames, 31);
  ui.pauseUntilKey(0.05);  // the last picture came too soon for its pause; the next one shows it
  EXPECT_EQ(be.pixels().at(0, 0), 199 % 15 + 1);
}

TEST_F(PixelScreen, KeysAndClicksAreKeysAndAPauseLeavesItsKeyForTheNextCheck) {
  ui.enterPixels();
  // Mouse clicks and the wheel count as keys; a resize does not.
  be.resize().click(3, 4).wheel(0, 0, true).key(tk::KeyF10).key(tk::KeyOther);
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ui.takeKey()) << i;
  be.resize().wait(1.0);
  EXPECT_FALSE(ui.takeKey());

  // The key ends the pause at once, in virtual time, and is still there for takeKey.
  be.wait(0.25).key('a').wait(5.0);
  const std::int64_t start = be.elapsedMs();
  EXPECT_TRUE(ui.pauseUntilKey(2.0));
  EXPECT_EQ(be.elapsedMs() - start, 1250);  // the second left over from before, then 0.25
  EXPECT_TRUE(ui.pauseUntilKey(2.0));  // a key waiting ends any pause
  EXPECT_TRUE(ui.takeKey());
  EXPECT_FALSE(ui.takeKey());

  // A key kept by a pause is the pixel screen's alone: leaving drops it.
  be.key('b').wait(1.0);
  EXPECT_TRUE(ui.pauseUntilKey(10.0));  // after what was left of the 5 s
  ui.leavePixels();
  ui.enterPixels();
  EXPECT_FALSE(ui.takeKey());
}

}  // namespace
