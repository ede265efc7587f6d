#include "ScreenFrames.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include "OneCore.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/dispatch/Dispatch.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

double medianOf(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
  return values[values.size() / 2];
}

// The emitter layers in a layer tree.
void collectEmitters(const ui::Layer& layer, std::vector<ui::EmitterLayer*>& out) {
  for (const auto& sublayer : layer.sublayers()) {
    if (auto* emitter = dynamic_cast<ui::EmitterLayer*>(sublayer.get())) out.push_back(emitter);
    collectEmitters(*sublayer, out);
  }
}

}  // namespace

FrameFigures timeScreenFrames(ui::Window& window, int frames, const std::string& pngPath) {
  platform::dispatch::ManualClock& clock = *platform::dispatch::ManualClock::current();
  std::vector<ui::EmitterLayer*> emitters;
  collectEmitters(window.layer(), emitters);
  std::vector<double> times, particles;
  FrameFigures figures;
  for (int f = 0; f < frames; ++f) {
    const auto start = Clock::now();
    clock.advance(kFrameSeconds);
    window.layoutIfNeeded();
    const auto image = ui::renderScreen();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    std::size_t live = 0;
    for (ui::EmitterLayer* emitter : emitters) {
      live += emitter->particleCount();
      figures.birthRate = std::max(figures.birthRate, static_cast<double>(emitter->birthRate()));
    }
    particles.push_back(static_cast<double>(live));
    if (f == frames - 1 && !pngPath.empty() && image) image->writePng(pngPath);
  }
  figures.median = medianOf(times);
  figures.worst = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
  figures.particles = medianOf(particles);
  return figures;
}

void reportOnOneCoreAndAll(const std::function<FrameFigures(const std::string& pngPath)>& scene,
                           const std::string& pngPath) {
  cpu_set_t all;
  ::sched_getaffinity(0, sizeof all, &all);
  std::optional<OneCore> oneCore(std::in_place);
  ui::EmitterLayer::setDrawingThreadLimit(1);
  const FrameFigures pinned = scene("");
  ui::EmitterLayer::setDrawingThreadLimit(0);
  oneCore.reset();
  const FrameFigures spread = scene(pngPath);
  std::printf("  one core (pinned)   median %7.3f ms   worst %7.3f ms   live particles %.0f   birth rate %.1f\n",
              pinned.median, pinned.worst, pinned.particles, pinned.birthRate);
  std::printf("  all %2d cores        median %7.3f ms   worst %7.3f ms   live particles %.0f   birth rate %.1f\n",
              CPU_COUNT(&all), spread.median, spread.worst, spread.particles, spread.birthRate);
  const bool met = pinned.median <= kTargetMilliseconds && spread.median <= kTargetMilliseconds;
  std::printf("  target %.1f ms median on one core and on all: %s\n", kTargetMilliseconds, met ? "met" : "MISSED");
}

}  // namespace bench
