#include "clock.h"

#include <cmath>

namespace saver {

double ticksOfDay(double secondsSinceMidnight) {
  return std::floor(secondsSinceMidnight * kTicksPerSecond) / kTicksPerSecond;
}

double TickRandom::next() {
  // splitmix64: small, fast, and every seed starts a well mixed sequence.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
}

void TickRandom::reseed(double timerSeconds) {
  auto tick = static_cast<std::uint64_t>(std::llround(timerSeconds * kTicksPerSecond));
  state_ = 0x853c49e6748fea9bULL ^ (tick * 0x9e3779b97f4a7c15ULL);
}

}  // namespace saver
