#pragma once
// Frames of the whole screen on the manual clock, as the home screen's and the demo screen's
// benchmarks time them: a frame is the clock's step of 1/60 s (timers, particle simulation),
// layout and the drawing of every visible window at 640 x 1136. Each scene is timed on one core
// (every thread pinned, the emitters drawing on one thread) and again on all cores. The targets:
// a median and a 99th percentile of 16.7 ms (60 frames a second) and no frame over 33 ms (two
// frames) in both; more cores never make the median slower, and cost at most 15% more CPU time a
// frame (summed over every thread) than one core does.

#include <functional>
#include <string>

#include "FrameFigures.h"
#include "platform/ui/Window.h"

namespace bench {

inline constexpr double kFrameSeconds = 1.0 / 60.0;
inline constexpr double kTargetMilliseconds = 16.7;
inline constexpr double kWorstMilliseconds = 33.4;
inline constexpr double kCpuShareOverOneCore = 1.15;

// Which frames are drawn: those the screen's window would draw (something marked the display, or
// a layer on screen changes by itself), or every one.
enum class DrawRule { AsTheWindowDoes, EveryFrame };

// Times `frames` frames of what the window shows now; the last one is written to `pngPath`
// (none when empty). A manual clock must be in force.
FrameFigures timeScreenFrames(ui::Window& window, int frames, const std::string& pngPath,
                              DrawRule rule = DrawRule::AsTheWindowDoes);

// Which of the two ways reportOnOneCoreAndAll times a scene: both (the default), or one of them
// (for a profiler), as a benchmark's "--cores one|all" asks. False for an unknown word.
bool chooseCores(const std::string& word);

// Runs a scene (set up, timed, taken down by `scene`, which writes its last frame to the path it
// is given) on one core and then on all cores with the last frame to `pngPath`, and prints both
// figures and which targets are met.
void reportOnOneCoreAndAll(const std::function<FrameFigures(const std::string& pngPath)>& scene,
                           const std::string& pngPath);

}  // namespace bench
