#pragma once
// What the renderer tests share: a manual clock made before the views (the emitters' time starts
// at their creation), the pictures of the test bundle, and pixel helpers for rendered frames.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace wallpapers_test {

class WallpaperTest : public testing::Test {
 protected:
  WallpaperTest();
  // Moves the clock in steps of 1/30 s, as frames would.
  void run(double seconds);

  platform::dispatch::ManualClock clock_;
};

// The folder of the test bundle (where the renderers look for their pictures).
std::string testBundlePath();

// The view drawn at scale 2 after its layout.
std::shared_ptr<platform::Image> render(ui::View& view);

struct Argb {
  int a, r, g, b;
};
Argb pixelAt(const platform::Image& image, int x, int y);

}  // namespace wallpapers_test
