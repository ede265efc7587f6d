#pragma once
// Frames of the whole screen on the manual clock, as the home screen's and the demo screen's
// benchmarks time them: a frame is the clock's step of 1/60 s (timers, particle simulation),
// layout and the drawing of every visible window at 640 x 1136. Each scene is timed on one core
// (every thread pinned, the emitters drawing on one thread) and again on all cores; the target is a
// median of 16.7 ms (60 frames a second) in both.

#include <functional>
#include <string>

#include "platform/ui/Window.h"

namespace bench {

inline constexpr double kFrameSeconds = 1.0 / 60.0;
inline constexpr double kTargetMilliseconds = 16.7;

struct FrameFigures {
  double median = 0, worst = 0;  // milliseconds a frame
  double particles = 0;          // median of the live particles of the window's emitters
  double birthRate = 0;          // the emitters' largest birth rate (factor) during the frames
};

// Times `frames` frames of what the window shows now; the last one is written to `pngPath`
// (none when empty). A manual clock must be in force.
FrameFigures timeScreenFrames(ui::Window& window, int frames, const std::string& pngPath);

// Runs a scene (set up, timed, taken down by `scene`, which writes its last frame to the path it
// is given) on one core and then on all cores with the last frame to `pngPath`, and prints both
// figures and whether the target is met.
void reportOnOneCoreAndAll(const std::function<FrameFigures(const std::string& pngPath)>& scene,
                           const std::string& pngPath);

}  // namespace bench
