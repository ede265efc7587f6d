// The emitter benchmark: simulates and draws 300 frames of 640 x 1136 pixels of (a) the fireworks
// at a shake burst and (b) the fire at amount 4, each after a warm-up to its steady state, and
// prints the median and worst frame times, the live particles and the megapixels blended per
// second; the same particles are drawn through a plain QPainter path and the time of a
// frame-sized memory copy is taken, for the ratios.
//
//   emitter_bench [--frames N] [--painter-every N] [--png FOLDER]
//
// The QPainter path is slow (seconds a frame for the fireworks): it draws every 30th frame unless
// told otherwise (0: never). FOLDER receives the last frame of each scene as PNG.

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PainterPath.h"
#include "Scenes.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kWarmUp = 8.0;  // seconds: longer than every lifetime that shows

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Series {
  std::vector<double> values;
  void add(double v) { values.push_back(v); }
  double median() const {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    return sorted[sorted.size() / 2];
  }
  double worst() const { return values.empty() ? 0 : *std::max_element(values.begin(), values.end()); }
  double percentile95() const {
    if (values.empty()) return 0;
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
  }
  double sum() const {
    double s = 0;
    for (double v : values) s += v;
    return s;
  }
};

struct Result {
  Series simulate, draw, frame, painter, copy, live, drawn;
  double pixels = 0;
};

Result run(bench::Scene& scene, int frames, int painterEvery, const std::string& pngFolder) {
  platform::dispatch::ManualClock& clock = *platform::dispatch::ManualClock::current();
  clock.advance(kWarmUp);

  platform::ImageContext image({320, 568}, 2);
  platform::GraphicsContext& context = image.context();
  // A drawn frame belongs to the steady state: it makes the particle pictures at their sizes.
  for (auto& layer : scene.layers) layer->draw(context);
  QImage painterFrame(640, 1136, QImage::Format_ARGB32_Premultiplied);
  std::vector<std::uint32_t> copySource(640 * 1136, 0xff102030u), copyTarget(640 * 1136);
  bench::PainterPath painterPath;
  Result result;
  for (int f = 0; f < frames; ++f) {
    clock.advance(kFrame);
    auto start = Clock::now();
    std::size_t live = 0;
    for (auto& layer : scene.layers) {
      layer->advanceTo(platform::dispatch::now());
      live += layer->particleCount();
    }
    const double simulated = millisecondsSince(start);

    context.fillRect({0, 0, 320, 568}, platform::Color::black());
    start = Clock::now();
    std::size_t drawn = 0;
    for (auto& layer : scene.layers) {
      layer->draw(context);
      result.pixels += static_cast<double>(layer->lastDrawStatistics().pixelsBlended);
      drawn += layer->lastDrawStatistics().particlesDrawn;
    }
    const double drawing = millisecondsSince(start);

    if (painterEvery > 0 && (f + 1) % painterEvery == 0) {  // the last frame among them
      painterFrame.fill(Qt::black);
      start = Clock::now();
      for (auto& layer : scene.layers) painterPath.draw(*layer, painterFrame, 2);
      result.painter.add(millisecondsSince(start));
    }

    start = Clock::now();
    std::memcpy(copyTarget.data(), copySource.data(), copySource.size() * sizeof(std::uint32_t));
    result.copy.add(millisecondsSince(start));
    copySource[static_cast<std::size_t>(f)] = copyTarget[static_cast<std::size_t>(f) + 1];  // keep the copy live

    result.simulate.add(simulated);
    result.draw.add(drawing);
    result.frame.add(simulated + drawing);
    result.live.add(static_cast<double>(live));
    result.drawn.add(static_cast<double>(drawn));
  }
  if (!pngFolder.empty()) {
    std::string stem = scene.name.substr(0, scene.name.find(','));
    image.image()->writePng(pngFolder + "/emitter-" + stem + ".png");
    painterFrame.save(QString::fromStdString(pngFolder + "/painter-" + stem + ".png"));
  }
  return result;
}

void report(const bench::Scene& scene, const Result& r, int frames) {
  const double megapixelsPerSecond = r.pixels / 1e6 / (r.draw.sum() / 1000.0);
  std::printf("\n%s: %d frames of 640 x 1136\n", scene.name.c_str(), frames);
  std::printf("  live particles          median %.0f (drawn on screen %.0f)\n", r.live.median(), r.drawn.median());
  std::printf("  frame (simulate + draw) median %7.3f ms   worst %7.3f ms   (95%% within %.3f ms)\n", r.frame.median(),
              r.frame.worst(), r.frame.percentile95());
  std::printf("    simulate              median %7.3f ms   worst %7.3f ms\n", r.simulate.median(), r.simulate.worst());
  std::printf("    draw                  median %7.3f ms   worst %7.3f ms\n", r.draw.median(), r.draw.worst());
  std::printf("  blended                 %.1f megapixels a frame, %.0f megapixels/s\n", r.pixels / frames / 1e6,
              megapixelsPerSecond);
  if (!r.painter.values.empty()) {
    std::printf("  QPainter path (draw)    median %7.3f ms   worst %7.3f ms   -> emitter draw is %.1fx faster"
                " (%zu frames)\n", r.painter.median(), r.painter.worst(),
                r.painter.median() / std::max(1e-9, r.draw.median()), r.painter.values.size());
  }
  std::printf("  frame-sized memcpy      median %7.3f ms                   -> emitter frame = %.1f copies\n",
              r.copy.median(), r.frame.median() / std::max(1e-9, r.copy.median()));
  std::printf("  target 16.7 ms median:  %s\n", r.frame.median() <= 16.7 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300, painterEvery = 30;
  std::string pngFolder;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--painter-every") == 0) painterEvery = std::max(0, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--png") == 0) pngFolder = argv[i + 1];
  }
  platform::dispatch::ManualClock clock;
  bench::Scene scenes[] = {bench::fireworksAtShakeBurst(), bench::fireAtAmountFour()};
  for (bench::Scene& scene : scenes) {
    const Result result = run(scene, frames, painterEvery, pngFolder);
    report(scene, result, frames);
  }
  return 0;
}
