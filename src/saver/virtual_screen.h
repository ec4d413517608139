#pragma once
// A screen for tests and for drawing pictures: a virtual clock that moves only when the saver
// waits, keys that arrive at given moments of it, a seeded generator, and the last picture shown.
#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "saver/clock.h"
#include "saver/services.h"

namespace saver {

class VirtualScreen : public Screen {
 public:
  // The clock starts at `timeOfDay` seconds after midnight; the generator from `seed` until the
  // first reseed.
  explicit VirtualScreen(double timeOfDay = 12 * 3600.0, std::uint64_t seed = 1);

  // A key arrives `seconds` of virtual time after the start (in order of arrival).
  void keyAfter(double seconds);
  double elapsed() const { return now_; }
  int keysWaiting() const;  // arrived and not taken
  bool inGraphics() const { return graphics_; }
  int presents() const { return presents_; }
  const tk::PixelSurface& lastPresented() const { return last_; }
  // Called with every picture presented.
  std::function<void(const tk::PixelSurface&)> onPresent;
  // A run that is still waiting after this much virtual time is stuck: wait() throws.
  double giveUpAfter = 7 * 86400.0;
  // Calls of enterGraphics and leaveGraphics go here as "enter graphics" and "leave graphics",
  // so a test can put them in order with what else it records.
  std::vector<std::string>* log = nullptr;

  void enterGraphics() override;
  void leaveGraphics() override;
  void present(const tk::PixelSurface& surface) override;
  bool takeKey() override;
  bool wait(double seconds) override;
  double timer() override;
  double rnd() override { return random_.next(); }
  void randomize() override { random_.reseed(timer()); }

 private:
  double start_;
  double now_ = 0;
  std::deque<double> keys_;
  TickRandom random_;
  bool graphics_ = false;
  int presents_ = 0;
  tk::PixelSurface last_;
};

}  // namespace saver
