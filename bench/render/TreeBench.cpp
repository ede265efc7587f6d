// Building a view tree: n buttons added one by one on top of a scroll view, as the home screen's
// wallpaper strip adds a tile per preset (1,000 presets a bundle, as many bundles as are
// installed). The time grows with n alone; the fitted complexity is printed last (BigO).
//
//   render_bench --benchmark_filter=AddSubviews

#include <benchmark/benchmark.h>

#include <memory>

#include "Phone.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace {

void AddSubviewsOnTop(benchmark::State& state) {
  bench::useDefaultPhone();
  const auto count = state.range(0);
  for (auto _ : state) {
    auto strip = std::make_shared<ui::ScrollView>(platform::Rect{0, 0, 320, 104});
    for (std::int64_t i = 0; i < count; ++i) {
      strip->addSubview(std::make_shared<ui::Button>(platform::Rect{8 + 53.0 * static_cast<double>(i), 12, 45, 80}));
    }
    benchmark::DoNotOptimize(strip);
  }
  state.SetComplexityN(count);
}
BENCHMARK(AddSubviewsOnTop)->RangeMultiplier(4)->Range(1000, 64000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
