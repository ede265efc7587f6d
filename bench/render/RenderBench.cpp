// The renderer on a full phone screen (640x1136 pixels): a list of twenty rows of five views each,
// with pictures, text, rounded borders and separators, under a bar with three item pictures.
//
//   render_bench                     the whole frame as the desktop window draws it
//   render_bench --benchmark_filter=Animating   the same while every row slides

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Phone.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Window.h"

namespace {

using platform::Color;
using platform::Rect;
using ui::View;

// A picture of `w` x `h` pixels at scale 2 with a diagonal gradient.
std::shared_ptr<platform::Image> picture(int w, int h, std::uint32_t tint) {
  // The width is widened to size_t before the multiply, so the pixel count is not figured in int.
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The value rises along the diagonal and stays below 255: for 180 x 120 the bottom-right
      // texel gives (179 + 119) * 255 / 300 = 253.
      const auto v = static_cast<std::uint32_t>((x + y) * 255 / (w + h));
      // The value goes into the green and blue bytes and is XORed with the tint's colour. Red
      // comes from the tint alone, and alpha is always opaque.
      argb[static_cast<std::size_t>(y) * w + x] = 0xff000000 | ((tint & 0x00ffffff) ^ (v << 8 | v));
    }
  }
  // At scale 2 a picture of 180 x 120 pixels measures 90 x 60 points.
  return platform::Image::fromArgb(w, h, argb, 2);
}

class TextView : public View {
 public:
  TextView(Rect frame, std::string text) : View(frame), text_(std::move(text)) {}
  // Draws into the rectangle the renderer passes, in dark grey with the 15-point system font.
  void drawRect(platform::GraphicsContext& context, Rect rect) override {
    context.drawText(text_, rect, font_, Color::darkGray());
  }

 private:
  std::string text_;
  platform::Font font_ = platform::Font::systemFont(15);
};

struct Screen {
  std::shared_ptr<ui::Window> window;
  std::vector<std::shared_ptr<View>> rows;
};

// The list is 519 points tall and the bar is 49 below it, which fills the 568-point screen. Twenty
// rows of 26 points make 520, so the clipping list cuts the last row by one point.
Screen makeScreen() {
  Screen screen;
  screen.window = std::make_shared<ui::Window>(Rect{0, 0, 320, 568});
  screen.window->setBackgroundColor(Color::white());
  auto list = std::make_shared<View>(Rect{0, 0, 320, 519});
  list->setClipsToBounds(true);
  screen.window->addSubview(list);
  const auto thumb = picture(180, 120, 0x3366cc);
  for (int i = 0; i < 20; ++i) {
    auto row = std::make_shared<View>(Rect{0, i * 26.0, 320, 26});
    row->setBackgroundColor(i % 2 ? Color::withWhite(0.97) : Color::white());
    // Aspect fill of the 90 x 60-point thumbnail into 36 x 24 scales both sides by 0.4, so the
    // picture fits exactly and the clip crops nothing.
    auto image = std::make_shared<View>(Rect{4, 1, 36, 24});
    image->layer().setContents(thumb);
    image->setContentMode(ui::ContentMode::ScaleAspectFill);
    image->setClipsToBounds(true);
    auto title = std::make_shared<TextView>(Rect{48, 4, 200, 18}, "Wallpaper number " + std::to_string(i));
    auto badge = std::make_shared<View>(Rect{270, 4, 40, 18});
    badge->setBackgroundColor(Color::orange());
    // A radius of 9 is half the badge's 18-point height, so its ends are fully round.
    badge->layer().setCornerRadius(9);
    badge->layer().setBorderWidth(1);
    badge->layer().setBorderColor(Color::darkGray());
    // Half a point at scale 2 is one device pixel, lying along the row's bottom edge at y 25.5.
    auto separator = std::make_shared<View>(Rect{48, 25.5, 272, 0.5});
    separator->setBackgroundColor(Color::lightGray());
    // Each row gets four subviews; with the row itself that is the five views a row counts.
    for (const auto& v : {image, std::static_pointer_cast<View>(title), badge, separator}) row->addSubview(v);
    list->addSubview(row);
    screen.rows.push_back(row);
  }
  auto bar = std::make_shared<View>(Rect{0, 519, 320, 49});
  // The bar's alpha of 0.9 makes the renderer blend it over the list behind.
  bar->setBackgroundColor(Color::withWhite(0.1, 0.9));
  const auto icon = picture(60, 60, 0xcc9933);
  for (int i = 0; i < 3; ++i) {
    // Items sit at x 38, 144 and 250. The 60 x 60-pixel icon at scale 2 is 30 x 30 points, the
    // item's own size.
    auto item = std::make_shared<View>(Rect{i * 106.0 + 38, 2, 30, 30});
    item->layer().setContents(icon);
    bar->addSubview(item);
  }
  screen.window->addSubview(bar);
  screen.window->makeKeyAndVisible();
  return screen;
}

// Counts the view itself and then every descendant, depth first.
void countViews(const View& view, int& count) {
  ++count;
  for (const auto& subview : view.subviews()) countViews(*subview, count);
}

void RenderScreen(benchmark::State& state) {
  bench::useDefaultPhone();
  Screen screen = makeScreen();
  int views = 0;
  countViews(*screen.window, views);
  ui::renderScreen();  // warm caches (glyphs, scaled pictures)
  for (auto _ : state) benchmark::DoNotOptimize(ui::renderScreen());
  state.counters["views"] = views;
}
BENCHMARK(RenderScreen)->Unit(benchmark::kMillisecond);

void RenderScreenAnimating(benchmark::State& state) {
  bench::useDefaultPhone();
  // Under the manual clock, animations move only through clock.advance, so each iteration steps
  // the slide by the same 0.016 however long the render takes.
  platform::dispatch::ManualClock clock;
  Screen screen = makeScreen();
  // Every row's centre is moved 320 points to the right, one screen width, so all the rows slide
  // across the list as it is timed.
  ui::View::animate(1000, [&] {
    for (const auto& row : screen.rows) row->setCenter({row->center().x + 320, row->center().y});
  });
  ui::renderScreen();
  for (auto _ : state) {
    clock.advance(0.016);
    benchmark::DoNotOptimize(ui::renderScreen());
  }
}
BENCHMARK(RenderScreenAnimating)->Unit(benchmark::kMillisecond);

}  // namespace
