// Large pictures, fills and filled shapes on a screen-sized bitmap: they reach the window system's
// painter in bands, which keeps its own thread pool idle (a blend of 96 spans or more would be
// spread over it), and draw the same pixels as in one piece (turned or mirrored ones within a few
// levels on a few pixels).

#include <gtest/gtest.h>

#include <dirent.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "PixelHelpers.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GuiApplication.h"

using platform::Color;
using platform::GraphicsContext;
using platform::Image;
using platform::ImageContext;
using platform::Rect;
using platform::Size;

namespace {

// Voluntary context switches of each thread of the window system's pool ("Thread (pooled)"), by
// thread: a pool thread that ran a piece of a drawing has switched at least once more.
std::map<std::string, long> poolThreadSwitches() {
  std::map<std::string, long> switches;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return switches;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string folder = std::string("/proc/self/task/") + entry->d_name;
    std::ifstream comm(folder + "/comm");
    std::string name;
    std::getline(comm, name);
    if (name != "Thread (pooled)") continue;
    std::ifstream status(folder + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) switches[entry->d_name] = std::stol(line.substr(24));
    }
  }
  closedir(tasks);
  return switches;
}

// The switches once the pool's threads have settled (a thread that just finished a piece of work
// switches once more as it goes back to wait).
std::map<std::string, long> settledPoolThreadSwitches() {
  auto last = poolThreadSwitches();
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto now = poolThreadSwitches();
    if (now == last) return now;
    last = std::move(now);
  }
  return last;
}

std::shared_ptr<Image> gradientPicture(int width, int height, bool opaque) {
  std::vector<std::uint32_t> argb;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = opaque ? 255 : static_cast<std::uint32_t>((x + y) % 256);
      argb.push_back(a << 24 | static_cast<std::uint32_t>(x % 256) << 16 | static_cast<std::uint32_t>(y % 256) << 8 |
                     static_cast<std::uint32_t>((x * y) % 256));
    }
  }
  return Image::fromArgb(width, height, argb, 2);
}

// How far apart (in levels of 255) a pixel drawn in bands may come out from one drawn whole, where
// bands meet: none on the device's axes; a few for a turned or mirrored drawing; more where the
// picture itself jumps sharply from texel to texel (the noise-like test picture, enlarged).
constexpr int kExact = 0, kTurned = 3, kTurnedOverSharpTexels = 5;

struct Drawing {
  const char* what;
  int levels;
  std::function<void(GraphicsContext&)> draw;
};

std::vector<Drawing> drawings() {
  const auto screenPicture = gradientPicture(640, 1136, true);
  const auto picture = gradientPicture(150, 250, false);
  const auto hand = gradientPicture(12, 560, false);  // a clock's hand, as tall as its dial
  return {
      {"a screen's picture on whole pixels", kExact,
       [screenPicture](GraphicsContext& c) { c.drawImage(*screenPicture, {0, 0, 320, 568}); }},
      {"a picture scaled between pixels", kExact,
       [picture](GraphicsContext& c) { c.drawImage(*picture, {0.3, 0.7, 300.2, 500.9}); }},
      {"a picture upside down", kTurned,
       [picture](GraphicsContext& c) {
         c.translate(0, 568);
         c.scale(1, -1);
         c.drawImage(*picture, {3.3, 7.1, 310, 400});
       }},
      {"a picture faded", kExact,
       [picture](GraphicsContext& c) {
         c.setAlpha(0.6);
         c.drawImage(*picture, {10, 10, 300, 540});
       }},
      {"a translucent fill", kExact, [](GraphicsContext& c) { c.fillRect({0.5, 3.25, 300, 500}, Color(0.2, 0.3, 0.4, 0.5)); }},
      {"a linear gradient", kExact,
       [](GraphicsContext& c) {
         c.fillLinearGradient({0, 0, 320, 568}, {0, 0}, {0, 568}, {{0, Color::red()}, {1, Color(0, 0, 1, 0.4)}});
       }},
      {"a radial gradient", kExact,
       [](GraphicsContext& c) {
         c.fillRadialGradient({0, 0, 320, 568}, {100, 150}, 300, {{0, Color(1, 1, 1, 0.3)}, {1, Color::clear()}});
       }},
      {"a nine-part picture", kExact,
       [picture](GraphicsContext& c) { c.drawImageWithCapInsets(*picture, {5, 5, 310, 550}, {20, 20, 20, 20}); }},
      {"a turned picture", kTurned,
       [picture](GraphicsContext& c) {
         c.translate(160, 284);
         c.rotate(0.6);
         c.drawImage(*picture, {-50, -120, 100, 240});
       }},
      {"a turned fill", kTurned,
       [](GraphicsContext& c) {
         c.translate(160, 284);
         c.rotate(-0.3);
         c.fillRect({-5, -150, 10, 300}, Color(0, 0, 0, 0.8));
       }},
      // Turned nearly flat, an edge crosses dozens of pixels in one row.
      {"a hand turned nearly flat", kTurned,
       [hand](GraphicsContext& c) {
         c.translate(160, 284);
         c.rotate(1.52);
         c.drawImage(*hand, {-3, -140, 6, 280});
       }},
      {"a picture turned a little", kTurnedOverSharpTexels,
       [picture](GraphicsContext& c) {
         c.translate(160, 284);
         c.rotate(0.03);
         c.drawImage(*picture, {-140, -230, 280, 460});
       }},
      {"a fill turned nearly flat", kTurned,
       [](GraphicsContext& c) {
         c.translate(160, 284);
         c.rotate(-1.55);
         c.fillRect({-4, -150, 8, 300}, Color(0.8, 0.1, 0.1, 0.9));
       }},
      {"an alert's rounded box", kExact,
       [](GraphicsContext& c) { c.fillRoundedRect({25, 215, 270, 138}, 7, Color::withWhite(0.97, 0.98)); }},
      {"a rounded box between pixels", kExact,
       [](GraphicsContext& c) { c.fillRoundedRect({10.3, 40.7, 299.5, 480.2}, 40, Color(0.1, 0.5, 0.9, 0.7)); }},
      {"an ellipse", kExact, [](GraphicsContext& c) { c.fillEllipse({20.5, 60.25, 280, 440}, Color(0.9, 0.2, 0.1, 0.6)); }},
      {"a round dot on whole pixels", kExact,
       [](GraphicsContext& c) { c.fillEllipse({60, 200, 200, 200}, Color::withWhite(1, 0.8)); }},
  };
}

// A phone's screen (640 x 1136 pixels) over grey with the drawing on it.
std::shared_ptr<Image> drawnOnAScreen(const Drawing& drawing) {
  ImageContext screen(Size{320, 568}, 2, true);
  screen.context().fillRect({0, 0, 320, 568}, Color::withWhite(0.4));
  const platform::GraphicsStateScope saved(screen.context());
  drawing.draw(screen.context());
  return screen.image();
}

class LargeDrawing : public ::testing::Test {
 protected:
  void SetUp() override { platform::gui::ensureApplication(); }
  void TearDown() override { GraphicsContext::setDrawsLargeAreasInBands(true); }
};

TEST_F(LargeDrawing, LeavesTheWindowSystemsThreadsIdle) {
  const std::vector<Drawing> all = drawings();
  for (const Drawing& drawing : all) {
    const auto before = settledPoolThreadSwitches();
    drawnOnAScreen(drawing);
    EXPECT_EQ(poolThreadSwitches(), before) << drawing.what;
  }
  // Drawn as one piece, such drawings do set the window system's threads to work: what the bands
  // prevent.
  GraphicsContext::setDrawsLargeAreasInBands(false);
  const auto before = settledPoolThreadSwitches();
  for (const Drawing& drawing : all) drawnOnAScreen(drawing);
  EXPECT_NE(poolThreadSwitches(), before) << "the window system no longer spreads large drawings";
}

TEST_F(LargeDrawing, DrawsTheSamePixelsInBands) {
  for (const Drawing& drawing : drawings()) {
    GraphicsContext::setDrawsLargeAreasInBands(false);
    const auto whole = drawnOnAScreen(drawing);
    GraphicsContext::setDrawsLargeAreasInBands(true);
    const auto banded = drawnOnAScreen(drawing);
    int differing = 0, most = 0;
    for (int y = 0; y < 1136; ++y) {
      for (int x = 0; x < 640; ++x) {
        const std::uint32_t a = whole->pixel(x, y), b = banded->pixel(x, y);
        if (a == b) continue;
        ++differing;
        for (int shift : {0, 8, 16, 24}) most = std::max(most, std::abs(pixels::channel(a, shift) - pixels::channel(b, shift)));
      }
    }
    if (drawing.levels == kExact) {
      EXPECT_EQ(differing, 0) << drawing.what;
    } else {
      EXPECT_LE(most, drawing.levels) << drawing.what;
      EXPECT_LT(differing, 2000) << drawing.what;  // the edges where bands meet
    }
  }
}

}  // namespace
