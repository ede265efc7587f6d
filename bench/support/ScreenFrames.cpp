/*
 * Times frames of the whole screen on the manual clock and reports the figures for one core and
 * for all cores. timeScreenFrames steps the clock one frame at a time, lays out and draws when the
 * draw rule asks. After each frame it sums the live particles and notes the emitters' birth rate
 * and drawing threads, and returns these with the timer's figures. reportOnOneCoreAndAll runs a
 * caller's scene pinned by OneCore with the emitters limited to one drawing thread, then unpinned,
 * and judges both runs against the targets; chooseCores sets the file-wide switches that decide
 * which runs happen.
 */
#include "ScreenFrames.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "OneCore.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/DisplayState.h"

namespace bench {

namespace {

// The emitter layers in a layer tree.
void collectEmitters(const ui::Layer& layer, std::vector<ui::EmitterLayer*>& out) {
  // Depth first over the whole tree: an emitter's own sublayers are searched too, so nested
  // emitters are found.
  for (const auto& sublayer : layer.sublayers()) {
    if (auto* emitter = dynamic_cast<ui::EmitterLayer*>(sublayer.get())) out.push_back(emitter);
    collectEmitters(*sublayer, out);
  }
}

// The share of a core is the CPU time a frame over the frame's 16.667 ms, so 8.333 ms prints
// 50.0%.
void printFigures(const char* mode, const FrameFigures& f) {
  std::printf(
      "  %-18s median %7.3f  p99 %7.3f  worst %7.3f ms  cpu %7.3f ms a frame (%5.1f%% of a core)"
      "  drawn %d/%d  particles %.0f  birth rate %.1f  threads %u\n",
      mode, f.median, f.p99, f.worst, f.cpu, f.cpu / (kFrameSeconds * 1000) * 100, f.drawn, f.frames, f.particles,
      f.birthRate, f.threads);
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// Two runs of the same work differ by this much (the medians of 300 frames on a quiet machine).
constexpr double kNoise = 1.03;

// Both true until chooseCores changes them; reportOnOneCoreAndAll reads them on each call.
bool timeOneCore = true, timeAllCores = true;

}  // namespace

FrameFigures timeScreenFrames(ui::Window& window, int frames, const std::string& pngPath, DrawRule rule) {
  // Dereferenced without a check: the caller must have a manual clock in force.
  platform::dispatch::ManualClock& clock = *platform::dispatch::ManualClock::current();
  std::vector<ui::EmitterLayer*> emitters;
  // Gathered once before the loop, so emitters added to the tree while timing are not counted.
  collectEmitters(window.layer(), emitters);
  std::vector<double> particles;
  double birthRate = 0;
  unsigned threads = 0;
  int drawn = 0;
  FrameTimer timer;
  for (int f = 0; f < frames; ++f) {
    // Only the clock step, layout and drawing are timed; the particle counting and the PNG below
    // fall outside.
    timer.begin();
    clock.advance(kFrameSeconds);
    window.layoutIfNeeded();
    // The window's rule: a frame is drawn when something marked the display or keeps changing. The
    // picture is let go at once, as the window does, so that the next frame reuses its pixels.
    const bool draw = rule == DrawRule::EveryFrame || ui::takeNeedsDisplay() || ui::needsContinuousRedraw() || f == 0;
    // Under EveryFrame the || stops before takeNeedsDisplay is called; f == 0 draws the first
    // frame whatever the flags say, so drawn is at least 1 when frames is positive.
    if (draw) {
      ui::renderScreen();
      ++drawn;
    }
    timer.end();
    // Live particles are summed over every emitter each frame; the figure reported is the median
    // of these sums.
    std::size_t live = 0;
    for (ui::EmitterLayer* emitter : emitters) {
      live += emitter->particleCount();
      birthRate = std::max(birthRate, static_cast<double>(emitter->birthRate()));
      // Thread counts are taken only from frames that drew, so a frame that drew nothing adds
      // none.
      if (draw) threads = std::max(threads, emitter->lastDrawStatistics().threads);
    }
    particles.push_back(static_cast<double>(live));
    // The last frame is rendered once more after timer.end(), so writing the PNG costs the figures
    // nothing.
    if (f == frames - 1 && !pngPath.empty()) {
      if (const auto image = ui::renderScreen()) image->writePng(pngPath);  // untimed
    }
  }
  FrameFigures figures = timer.figures();
  figures.drawn = drawn;
  figures.particles = medianOf(particles);
  figures.birthRate = birthRate;
  figures.threads = threads;
  return figures;
}

// For "one" only timeOneCore stays true, for "all" only timeAllCores, for "both" both; any other
// word changes nothing.
bool chooseCores(const std::string& word) {
  if (word != "one" && word != "all" && word != "both") return false;
  timeOneCore = word != "all";
  timeAllCores = word != "one";
  return true;
}

void reportOnOneCoreAndAll(const std::function<FrameFigures(const std::string& pngPath)>& scene,
                           const std::string& pngPath) {
  // Read before any pinning, so the label counts every core the process may use.
  cpu_set_t all;
  ::sched_getaffinity(0, sizeof all, &all);
  char allCores[32];
  std::snprintf(allCores, sizeof allCores, "all %d cores", CPU_COUNT(&all));
  FrameFigures one, spread;
  if (timeOneCore) {
    // The pin lasts until this block ends; the thread limit is set back to 0 before the all-cores
    // run.
    const OneCore pinned;
    ui::EmitterLayer::setDrawingThreadLimit(1);
    // When both runs happen only the all-cores run writes the PNG; the one-core run gets an empty
    // path.
    one = scene(timeAllCores ? "" : pngPath);
    ui::EmitterLayer::setDrawingThreadLimit(0);
    printFigures("one core (pinned)", one);
  }
  if (timeAllCores) {
    spread = scene(pngPath);
    printFigures(allCores, spread);
  }
  // The verdicts compare the two runs, so they are printed only when both ran.
  if (!timeOneCore || !timeAllCores) return;
  const bool smooth = one.median <= kTargetMilliseconds && spread.median <= kTargetMilliseconds &&
                      one.p99 <= kTargetMilliseconds && spread.p99 <= kTargetMilliseconds &&
                      one.worst <= kWorstMilliseconds && spread.worst <= kWorstMilliseconds;
  std::printf("  median and p99 at most %.1f ms, worst at most %.1f ms, on one core and on all: %s\n",
              kTargetMilliseconds, kWorstMilliseconds, verdict(smooth));
  // Speed-up is one.median / spread.median (0 when spread's median is 0): 12 ms on one core and 6
  // ms on all prints 2.00x. "Never slower" allows 3%: with 10 ms on one core, up to 10.3 ms on all
  // is met.
  std::printf("  all cores %.2fx as fast as one (median), never slower (within %.0f%%, a run's noise): %s; "
              "CPU time %.2fx one core's, at most %.2fx: %s\n",
              spread.median > 0 ? one.median / spread.median : 0.0, (kNoise - 1) * 100,
              verdict(spread.median <= kNoise * one.median),
              one.cpu > 0 ? spread.cpu / one.cpu : 0.0, kCpuShareOverOneCore,
              verdict(spread.cpu <= kCpuShareOverOneCore * one.cpu));
}

}  // namespace bench
