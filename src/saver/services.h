#pragma once
// What the screen saver needs of the world around it, in two small interfaces: the screen it
// draws on and the forms it closes. The program implements them over the toolkit; tests and the
// pictures program use a virtual screen.
#include <string>

#include "toolkit/pixels.h"

namespace saver {

// The graphics screen and the services the scenes use while it is up.
class Screen {
 public:
  virtual ~Screen() = default;

  // Takes the display into the 640 x 350 pixel screen, and gives it back in the 80 x 25 text mode.
  virtual void enterGraphics() = 0;
  virtual void leaveGraphics() = 0;
  // Shows the picture. Called often (at every key check and before every wait); a terminal
  // may skip frames to keep to its own rate, but the last picture before a wait is shown.
  virtual void present(const tk::PixelSurface& surface) = 0;
  // The next key, taken from the keyboard buffer and thrown away: true when there was one. Any key
  // counts, extended ones included; a mouse click counts as a key, mouse movement does not.
  virtual bool takeKey() = 0;
  // Lets `seconds` pass. A key ends the wait early and stays in the buffer: then true.
  virtual bool wait(double seconds) = 0;
  // Seconds since midnight, advancing in whole ticks of 1/18.2 s (see ticksOfDay).
  virtual double timer() = 0;
  // A uniform random number in [0, 1), and reseeding the generator from timer() (see TickRandom).
  virtual double rnd() = 0;
  virtual void randomize() = 0;
};

// The forms that the saver closes while it runs, and the forms display it hides.
class Forms {
 public:
  virtual ~Forms() = default;

  virtual void resetIdleTicks() = 0;
  // Loaded and visible. Asking never loads a form.
  virtual bool isOpen(const std::string& form) = 0;
  virtual void unload(const std::string& form) = 0;
  virtual void hideDisplay() = 0;
  virtual void showDisplay() = 0;
};

// No forms at all: the saver on its own, as the pictures program and the benchmarks run it.
struct NoForms : Forms {
  void resetIdleTicks() override {}
  bool isOpen(const std::string&) override { return false; }
  void unload(const std::string&) override {}
  void hideDisplay() override {}
  void showDisplay() override {}
};

}  // namespace saver
