// The emitter benchmark (Google Benchmark): whole frames of 640 x 1136 pixels of two wallpapers,
// the fireworks at a shake burst and the fire sign at amount 4, each after a warm-up to its steady
// state. A frame is what the screen does 60 times a second: the emitters simulate 1/60 s, the
// frame is cleared, and the wallpaper's pictures and particles are drawn back to front.
//
// Each scene is timed like for like, on one core and on all cores (OneCore.h):
//   <scene>/emitter/cores:1, cores:all    our renderer (the emitter's rasteriser with one thread, or
//                                         with its helper threads)
//   <scene>/QPainter/cores:1, cores:all   the same frame by a plain QPainter (PainterPath.h): the
//                                         same pictures, the same particles with the same tint
// (Qt draws big pictures with threads of its own: both ways alike) and <scene>/simulate times the
// simulation alone (part of every frame). Before timing, each scene's frame is drawn both ways from
// the same particles and compared (FrameAgreement.h): frames that do not agree end the program
// with an error. Each benchmark runs three times; at the end a table sets the medians side by side,
// with the 99th percentile and the worst frame and the CPU time a frame costs summed over every
// thread (FrameFigures.h), and the machine's load.
//
//   emitter_bench [--png FOLDER] [Google Benchmark's --benchmark_... options]
//
// FOLDER receives the two compared frames of each scene as PNG files.

#include <benchmark/benchmark.h>

#include <QImage>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "FrameAgreement.h"
#include "FrameFigures.h"
#include "OneCore.h"
#include "PainterPath.h"
#include "Scenes.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kWarmUpSeconds = 8.0;  // longer than every lifetime that shows
constexpr int kRepetitions = 3;         // the figures are the medians

// The figures of a benchmark over its repetitions (the medians of the repetitions' figures,
// milliseconds), by name, as the console reporter prints them.
class RecordingReporter : public benchmark::ConsoleReporter {
 public:
  // In colour on a terminal only.
  RecordingReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        bench::FrameFigures& figures = results[run.run_name.function_name];
        figures.median = run.GetAdjustedRealTime();
        const auto counter = [&run](const char* name) {
          const auto it = run.counters.find(name);
          return it == run.counters.end() ? 0.0 : it->second.value;
        };
        figures.p99 = counter("p99_ms");
        figures.worst = counter("worst_ms");
        figures.cpu = counter("cpu_ms");
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, bench::FrameFigures> results;
};

struct Bench {
  platform::dispatch::ManualClock& clock;
  std::vector<bench::Scene>& scenes;
  bench::PainterPath painter;
  QImage painterFrame;
  double scale;
};

QImage toQImage(const platform::Image& image) {
  QImage result(image.pixelWidth(), image.pixelHeight(), QImage::Format_ARGB32);
  for (int y = 0; y < result.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(result.scanLine(y));
    for (int x = 0; x < result.width(); ++x) row[x] = image.pixel(x, y);
  }
  return result.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::string stemOf(const std::string& name) { return name.substr(0, name.find(',')); }

// Draws the scene's present particles both ways and compares the frames.
bool checkAgreement(Bench& b, const bench::Scene& scene, const std::string& pngFolder) {
  scene.show(b.scenes);
  const auto ours = ui::renderScreen();
  b.painter.draw(scene, b.painterFrame, b.scale);
  const QImage oursFrame = toQImage(*ours);
  const bench::FrameAgreement agreement = bench::compareFrames(oursFrame, b.painterFrame);
  std::uint64_t blended = 0;
  unsigned threads = 0;
  for (const auto& layer : scene.layers) {
    blended += layer->lastDrawStatistics().pixelsBlended;
    threads = std::max(threads, layer->lastDrawStatistics().threads);
  }
  std::printf("%s, %zu live particles blending %.2f megapixels on %u thread%s: %s: %s\n", scene.name.c_str(),
              scene.particleCount(), static_cast<double>(blended) / 1e6, threads, threads == 1 ? "" : "s",
              agreement.agrees() ? "the frames agree" : "THE FRAMES DISAGREE", agreement.describe().c_str());
  if (!pngFolder.empty()) {
    const std::string stem = pngFolder + "/" + stemOf(scene.name);
    oursFrame.save(QString::fromStdString(stem + "-emitter.png"));
    b.painterFrame.save(QString::fromStdString(stem + "-qpainter.png"));
  }
  return agreement.agrees();
}

// One frame each way: the clock moves on by a frame, then the screen is drawn (the emitters advance
// as they draw), or the emitters are advanced and the painter draws, or they are only advanced.
void emitterFrame(Bench& b, const bench::Scene&) {
  b.clock.advance(kFrameSeconds);
  benchmark::DoNotOptimize(ui::renderScreen());
}

void simulateFrame(Bench& b, const bench::Scene& scene) {
  b.clock.advance(kFrameSeconds);
  for (const auto& layer : scene.layers) layer->advanceTo(platform::dispatch::now());
}

void painterFrame(Bench& b, const bench::Scene& scene) {
  simulateFrame(b, scene);
  b.painter.draw(scene, b.painterFrame, b.scale);
}

void registerScene(Bench& b, std::size_t index) {
  const std::string stem = stemOf(b.scenes[index].name);
  // Runs `frame` once an iteration, on one core (with the rasteriser on one thread) or on all.
  auto timed = [&b, index](benchmark::State& state, bool oneCore, void (*frame)(Bench&, const bench::Scene&)) {
    const bench::Scene& scene = b.scenes[index];
    scene.show(b.scenes);
    // Untimed: the emitters catch up with the time the other benchmarks took.
    for (const auto& layer : scene.layers) layer->advanceTo(platform::dispatch::now());
    std::optional<bench::OneCore> pinned;
    if (oneCore) pinned.emplace();
    ui::EmitterLayer::setDrawingThreadLimit(oneCore ? 1 : 0);
    bench::FrameTimer timer;
    for (auto _ : state) {
      timer.begin();
      frame(b, scene);
      timer.end();
    }
    ui::EmitterLayer::setDrawingThreadLimit(0);
    const bench::FrameFigures figures = timer.figures();
    state.counters["p99_ms"] = figures.p99;
    state.counters["worst_ms"] = figures.worst;
    state.counters["cpu_ms"] = figures.cpu;
    state.counters["particles"] = static_cast<double>(scene.particleCount());
  };
  const struct {
    const char* name;
    bool oneCore;
    void (*frame)(Bench&, const bench::Scene&);
  } runs[] = {{"/simulate", true, simulateFrame},      {"/emitter/cores:1", true, emitterFrame},
              {"/emitter/cores:all", false, emitterFrame}, {"/QPainter/cores:1", true, painterFrame},
              {"/QPainter/cores:all", false, painterFrame}};
  for (const auto& run : runs) {
    benchmark::RegisterBenchmark((stem + run.name).c_str(), timed, run.oneCore, run.frame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }
}

void printTable(const Bench& b, const std::map<std::string, bench::FrameFigures>& results) {
  std::printf("\nWhole frames of 640 x 1136 pixels, like for like (simulate 1/60 s, clear, pictures, particles),\n"
              "milliseconds a frame (median; for the emitter also the 99th percentile, the worst frame and the\n"
              "CPU time a frame summed over every thread):\n");
  std::printf("%-10s %-10s %9s %9s %8s %8s %8s %8s %9s\n", "scene", "", "QPainter", "emitter", "p99", "worst", "cpu",
              "faster", "simulate");
  for (const bench::Scene& scene : b.scenes) {
    const std::string stem = stemOf(scene.name);
    const auto at = [&](const std::string& suffix) {
      const auto it = results.find(stem + suffix);
      return it == results.end() ? bench::FrameFigures{} : it->second;
    };
    for (const char* cores : {"cores:1", "cores:all"}) {
      const bench::FrameFigures painter = at(std::string("/QPainter/") + cores);
      const bench::FrameFigures ours = at(std::string("/emitter/") + cores);
      if (painter.median <= 0 || ours.median <= 0) continue;  // not run (--benchmark_filter)
      std::printf("%-10s %-10s %9.2f %9.2f %8.2f %8.2f %8.2f %7.1fx %9.2f\n", stem.c_str(),
                  std::string(cores) == "cores:1" ? "one core" : "all cores", painter.median, ours.median, ours.p99,
                  ours.worst, ours.cpu, painter.median / ours.median, at("/simulate").median);
    }
  }
  std::printf("(all cores: %u; the emitter's rasteriser uses up to 8 threads, one on one core. Frames agree\n"
              "within: %s. Machine: %s.)\n",
              std::thread::hardware_concurrency(), bench::FrameAgreement::tolerance().c_str(),
              bench::machineLoad().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string pngFolder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      pngFolder = argv[++i];
    } else {
      std::fprintf(stderr, "usage: emitter_bench [--png FOLDER] [--benchmark_... options]\n");
      return 2;
    }
  }
  platform::gui::ensureApplication();
  platform::dispatch::ManualClock clock;  // before the scenes: the emitters' time starts at their creation
  std::vector<bench::Scene> scenes = {bench::fireworksAtShakeBurst(), bench::fireAtAmountFour()};
  const double scale = ui::Screen::main().scale();
  const platform::Rect screen = ui::Screen::main().bounds();
  Bench b{clock, scenes, {}, QImage(static_cast<int>(screen.width() * scale), static_cast<int>(screen.height() * scale),
                                    QImage::Format_ARGB32_Premultiplied), scale};

  clock.advance(kWarmUpSeconds);
  std::printf("Machine: %s\n", bench::machineLoad().c_str());
  std::printf("Frames compared, the emitter's against QPainter's (tolerance: %s):\n",
              bench::FrameAgreement::tolerance().c_str());
  bool agree = true;
  for (const bench::Scene& scene : scenes) agree = checkAgreement(b, scene, pngFolder) && agree;
  if (!agree) {
    std::fprintf(stderr, "emitter_bench: the emitter's frames and the plain painter's disagree: no figures\n");
    return 1;
  }
  std::printf("\n");

  for (std::size_t i = 0; i < scenes.size(); ++i) registerScene(b, i);
  RecordingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  printTable(b, reporter.results);
  benchmark::Shutdown();
  return 0;
}
