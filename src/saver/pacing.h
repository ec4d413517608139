#pragma once
// How fast the scenes draw. Drawn as fast as today's machines allow, scenes 1 and 2 would be over
// in a few milliseconds and only scene 3 would ever be seen; they are paced to a machine of the
// saver's own era instead. Scene 3 keeps its own timing (a 2-second banner, 0.15 s a bar).
namespace saver {

inline constexpr double kScene1PassSeconds = 0.5;       // one pass of 550 cells
inline constexpr double kScene2OctagonSeconds = 0.01;   // about 100 octagons a second
// The drawing is shown and the time owed to pacing waited off once a frame's worth has added up.
inline constexpr double kFrameSeconds = 1.0 / 30;

}  // namespace saver
