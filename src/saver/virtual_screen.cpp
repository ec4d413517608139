#include "virtual_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace saver {

VirtualScreen::VirtualScreen(double timeOfDay, std::uint64_t seed) : start_(timeOfDay), random_(seed) {}

void VirtualScreen::keyAfter(double seconds) { keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), seconds), seconds); }

int VirtualScreen::keysWaiting() const {
  return static_cast<int>(std::count_if(keys_.begin(), keys_.end(), [this](double at) { return at <= now_; }));
}

void VirtualScreen::enterGraphics() {
  graphics_ = true;
  if (log) log->push_back("enter graphics");
}

void VirtualScreen::leaveGraphics() {
  graphics_ = false;
  if (log) log->push_back("leave graphics");
}

void VirtualScreen::present(const tk::PixelSurface& surface) {
  ++presents_;
  last_ = surface;
  if (onPresent) onPresent(surface);
}

bool VirtualScreen::takeKey() {
  if (keys_.empty() || keys_.front() > now_) return false;
  keys_.pop_front();
  return true;
}

bool VirtualScreen::wait(double seconds) {
  if (!keys_.empty() && keys_.front() <= now_ + std::max(seconds, 0.0)) {
    now_ = std::max(now_, keys_.front());
    return true;
  }
  now_ += std::max(seconds, 0.0);
  if (now_ > giveUpAfter) throw std::runtime_error("the saver is still waiting after " + std::to_string(now_) + " s");
  return false;
}

double VirtualScreen::timer() { return ticksOfDay(std::fmod(start_ + now_, 86400.0)); }

}  // namespace saver
