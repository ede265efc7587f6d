// The question-and-answer guide scrolled from top to bottom on a 640x1136 screen at 60 frames a
// second: per frame the table moves, new rows set their labels' texts (whose pictures are drawn
// on other threads), finished pictures are applied and the screen is rendered. Reported is the
// main thread's time per frame (its median, and the slowest frame); the frame's remaining time
// is left to the label renders, as on the phone.
//
//   render_bench --benchmark_filter=Guide

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Phone.h"
#include "app/instru/TableViewController.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr double kPointsPerFrame = 16;  // a brisk scroll: 960 points a second

// The guide of the built bundle, loaded and shown in a window of the phone's size.
struct Guide {
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<TableViewController> screen;
};

Guide openGuide() {
  bench::useDefaultPhone();
  platform::Bundle::setMainBundlePath(TAPESTRA_APP_BUNDLE);
  platform::setLogSink([](std::string_view) {});  // the screen logs every row it sets up
  Guide guide;
  guide.window = std::make_shared<ui::Window>(platform::Rect{0, 0, 320, 568});
  guide.screen = std::make_shared<TableViewController>();
  guide.screen->setContentFileName(TableViewController::kGuideFileName);
  guide.screen->setNavibarText(TableViewController::kGuideTitle);
  guide.window->setRootViewController(guide.screen);
  guide.window->makeKeyAndVisible();
  auto& loop = platform::dispatch::RunLoop::main();
  loop.runUntil([&guide] { return !guide.screen->listView()->isHidden(); }, 30);
  return guide;
}

void GuideScrolling(benchmark::State& state) {
  Guide guide = openGuide();
  auto& table = *guide.screen->listView();
  auto& loop = platform::dispatch::RunLoop::main();
  const double end = table.maximumContentOffset().y;
  std::vector<double> frames;
  ui::renderScreen();
  for (auto _ : state) {
    frames.clear();
    table.setContentOffset({0, 0});
    loop.runUntil([] { return false; }, 0.2);  // the first rows' labels
    for (double y = 0; y <= end + kPointsPerFrame; y += kPointsPerFrame) {
      const auto start = Clock::now();
      table.setContentOffset({0, std::min(y, end)});
      table.layoutIfNeeded();
      loop.drain();
      benchmark::DoNotOptimize(ui::renderScreen());
      const double busy = std::chrono::duration<double>(Clock::now() - start).count();
      frames.push_back(busy * 1000);
      std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, kFrameSeconds - busy)));
    }
  }
  std::sort(frames.begin(), frames.end());
  state.counters["frames"] = static_cast<double>(frames.size());
  state.counters["main_ms_median"] = frames[frames.size() / 2];
  state.counters["main_ms_p90"] = frames[frames.size() * 9 / 10];
  state.counters["main_ms_max"] = frames.back();
  state.counters["content_pt"] = end + table.bounds().height();
}
BENCHMARK(GuideScrolling)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
