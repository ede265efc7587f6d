#pragma once
// A window on the manual clock, with touch helpers, for the controls' tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Window.h"

namespace controls_test {

inline constexpr double kFrame = 1.0 / 60.0;

// An image of one colour (ARGB) and a pixel size.
inline std::shared_ptr<platform::Image> solidImage(int width, int height, std::uint32_t argb, double scale = 1) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height), argb);
  return platform::Image::fromArgb(width, height, pixels, scale);
}

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : window(std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480})) { window->makeKeyAndVisible(); }

  void tap(ui::Point at) {
    window->sendTouchBegan(1, at);
    clock.advance(0.05);
    window->sendTouchEnded(1, at);
  }

  // A drag in `steps` moves of one frame each. With `rest` the finger stops before lifting (no
  // flick); otherwise it lifts at speed.
  void drag(ui::Point from, ui::Point to, int steps = 10, bool rest = true) {
    window->sendTouchBegan(1, from);
    for (int i = 1; i <= steps; ++i) {
      clock.advance(kFrame);
      const double t = static_cast<double>(i) / steps;
      window->sendTouchMoved(1, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    if (rest) clock.advance(0.2);
    window->sendTouchEnded(1, to);
  }

  platform::dispatch::ManualClock clock;
  std::shared_ptr<ui::Window> window;
};

}  // namespace controls_test
