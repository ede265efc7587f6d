/*
 * Makes sure an application exists before each test, moves the manual clock in thirtieths of a
 * second, finds the test bundle's folder, draws views at scale 2 and splits a pixel into alpha,
 * red, green and blue.
 */
#include "WallpaperFixture.h"

#include "platform/graphics/GuiApplication.h"
#include "platform/ui/Window.h"
#include "shared/resources/PluginResources.h"

namespace wallpapers_test {

WallpaperTest::WallpaperTest() { platform::gui::ensureApplication(); }

void WallpaperTest::run(double seconds) {
  // Rounds to whole frames: 0.5 s gives 15.5, cut to 15 steps; 0.01 s gives 0.8, cut to 0 steps,
  // so the clock stays.
  const int steps = static_cast<int>(seconds * 30 + 0.5);
  for (int i = 0; i < steps; ++i) clock_.advance(1.0 / 30.0);
}

std::string testBundlePath() {
  const auto bundle = PluginResources::bundle();
  // Without a bundle the path is empty.
  return bundle ? bundle->bundlePath() : std::string();
}

std::shared_ptr<platform::Image> render(ui::View& view) {
  view.layoutIfNeeded();
  return ui::renderView(view, 2);
}

Argb pixelAt(const platform::Image& image, int x, int y) {
  // The top byte is alpha: 0x80FF0000 gives a 128, r 255, g 0, b 0.
  const std::uint32_t p = image.pixel(x, y);
  return {static_cast<int>(p >> 24), static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff),
          static_cast<int>(p & 0xff)};
}

}  // namespace wallpapers_test
