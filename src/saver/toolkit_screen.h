#pragma once
// The saver's screen over the forms toolkit: the toolkit's pixel screen, its keys and pauses, the
// time of day in ticks of 1/18.2 s, and a generator reseeded from those ticks.
#include "saver/clock.h"
#include "saver/services.h"
#include "toolkit/toolkit.h"

namespace saver {

class ToolkitScreen : public Screen {
 public:
  // The generator starts from the time of day, so no two runs draw alike.
  explicit ToolkitScreen(tk::Toolkit& ui);

  void enterGraphics() override { ui_.enterPixels(); }
  void leaveGraphics() override { ui_.leavePixels(); }
  void present(const tk::PixelSurface& surface) override { ui_.presentPixels(surface); }
  bool takeKey() override { return ui_.takeKey(); }
  bool wait(double seconds) override { return ui_.pauseUntilKey(seconds); }
  double timer() override { return ticksOfDay(ui_.timer()); }
  double rnd() override { return random_.next(); }
  void randomize() override { random_.reseed(timer()); }

 private:
  tk::Toolkit& ui_;
  TickRandom random_;
};

}  // namespace saver
