#pragma once
// The time of day as the saver reads it, in the 18.2-a-second ticks of a PC's clock, and a random
// generator reseeded from it. Reseeding before every octagon from a clock that moves only every
// 55 ms gives runs of octagons of one colour: that is the look of the octagon scene.
#include <cstdint>

namespace saver {

inline constexpr double kTicksPerSecond = 18.2;

// Seconds since midnight, down to the last whole tick.
double ticksOfDay(double secondsSinceMidnight);

class TickRandom {
 public:
  explicit TickRandom(std::uint64_t seed = 0) : state_(seed) {}
  double next();  // uniform in [0, 1)
  // Seeds from the tick a time of day falls in: one tick, one sequence.
  void reseed(double timerSeconds);

 private:
  std::uint64_t state_;
};

}  // namespace saver
