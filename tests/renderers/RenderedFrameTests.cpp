// Pixels of rendered frames: the fireworks' additive sparks only ever brighten the sky under them
// and leave nothing behind once the birth rate is 0 and the lifetimes have run out; their bursts
// are coloured balls, not white blobs, in a normal show and in a shake burst; the fire burns in
// the colour of the shake count, through the clear middle of the sign, brightest at its root, and
// at its full height fills the sign's arch without dark holes, drawn by one thread unless it is at
// its tallest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "WallpaperFixture.h"
#include "platform/animation/EmitterLayer.h"
#include "shared/firesign/FireSignView.h"
#include "shared/fireworks/FireworkView.h"

namespace {

using wallpapers_test::Argb;
using wallpapers_test::pixelAt;
using wallpapers_test::render;
using wallpapers_test::WallpaperTest;

class RenderedFrameTest : public WallpaperTest {};

// Pixels brighter than the reference by more than `margin` in some channel, and the number darker
// by more than 1 (rounding) in any channel.
struct Comparison {
  int brighter = 0;
  int darker = 0;
};

Comparison compare(const platform::Image& frame, const platform::Image& reference, int margin) {
  Comparison result;
  for (int y = 0; y < frame.pixelHeight(); y += 2) {
    for (int x = 0; x < frame.pixelWidth(); x += 2) {
      const Argb a = pixelAt(frame, x, y), b = pixelAt(reference, x, y);
      if (a.r > b.r + margin || a.g > b.g + margin || a.b > b.b + margin) ++result.brighter;
      if (a.r < b.r - 1 || a.g < b.g - 1 || a.b < b.b - 1) ++result.darker;
    }
  }
  return result;
}

TEST_F(RenderedFrameTest, SparksBrightenTheSkyAndLeaveNothingOnceStopped) {
  const auto reference = std::make_shared<FireworkView>(ui::Rect(0, 0, 320, 568), FireworkView::kHalvenorImagePrefix);
  reference->setWallpaperGround(2);
  const auto sky = render(*reference);

  const auto view = std::make_shared<FireworkView>(ui::Rect(0, 0, 320, 568), FireworkView::kHalvenorImagePrefix);
  view->setWallpaperGround(2);
  view->layoutIfNeeded();
  view->setShakeEffect(8.0);
  run(2.5);
  ASSERT_GT(view->emitterLayer()->particleCountOfCell("explosion"), 0u);
  const auto burning = render(*view);
  ASSERT_EQ(burning->pixelWidth(), 640);
  ASSERT_EQ(burning->pixelHeight(), 1136);
  EXPECT_GT(view->emitterLayer()->lastDrawStatistics().particlesDrawn, 0u);
  const Comparison during = compare(*burning, *sky, 24);
  EXPECT_GT(during.brighter, 500);
  EXPECT_EQ(during.darker, 0);

  view->setShakeEffect(0.0);
  run(4);  // a rocket lives 1 s, the sparks it leaves at most 1.5 s longer
  EXPECT_EQ(view->emitterLayer()->particleCount(), 0u);
  const auto after = render(*view);
  const Comparison stopped = compare(*after, *sky, 0);
  EXPECT_EQ(stopped.brighter, 0);
  EXPECT_EQ(stopped.darker, 0);
}

// Saturated white pixels (every channel 245 or more) of a frame, and the pixels that the sparks
// light (brighter than the sky alone by more than 24 in some channel), every second pixel of every
// second row.
struct Whiteness {
  int sampled = 0, white = 0, lit = 0, litWhite = 0;
  double whiteOfScreen() const { return static_cast<double>(white) / sampled; }
  double whiteOfLit() const { return lit > 0 ? static_cast<double>(litWhite) / lit : 0; }
};

Whiteness whitenessOf(const platform::Image& frame, const platform::Image& sky) {
  Whiteness result;
  for (int y = 0; y < frame.pixelHeight(); y += 2) {
    for (int x = 0; x < frame.pixelWidth(); x += 2) {
      const Argb a = pixelAt(frame, x, y), b = pixelAt(sky, x, y);
      const bool white = a.r >= 245 && a.g >= 245 && a.b >= 245;
      const bool lit = a.r > b.r + 24 || a.g > b.g + 24 || a.b > b.b + 24;
      ++result.sampled;
      result.white += white;
      result.lit += lit;
      result.litWhite += white && lit;
    }
  }
  return result;
}

class FireworksWhitenessTest : public RenderedFrameTest {
 protected:
  std::shared_ptr<FireworkView> view = std::make_shared<FireworkView>(ui::Rect(0, 0, 320, 568),
                                                                      FireworkView::kHalvenorImagePrefix);
  std::shared_ptr<platform::Image> sky;

  void SetUp() override {
    view->setWallpaperGround(1);
    sky = render(*view);
  }
};

TEST_F(FireworksWhitenessTest, NormalShowKeepsEveryFrameAlmostFreeOfWhite) {
  view->setAnimating(true);
  double whitest = 0;
  int litMost = 0;
  for (int frame = 0; frame < 150; ++frame) {  // 5 s at 30 frames a second: several bursts
    run(1.0 / 30);
    const Whiteness w = whitenessOf(*render(*view), *sky);
    whitest = std::max(whitest, w.whiteOfScreen());
    litMost = std::max(litMost, w.lit);
  }
  EXPECT_GT(litMost, 1000);  // bursts were drawn
  EXPECT_LE(whitest, 0.005);
}

TEST_F(FireworksWhitenessTest, ShakeBurstAtItsFullestIsColouredSparks) {
  view->setShakeEffect(8.0);
  Whiteness fullest;
  for (int step = 0; step < 16; ++step) {  // from 1.5 s to 5.25 s into the burst
    run(step == 0 ? 1.5 : 0.25);
    const Whiteness w = whitenessOf(*render(*view), *sky);
    if (w.lit > fullest.lit) fullest = w;
  }
  EXPECT_GT(fullest.lit, fullest.sampled / 20);  // the sky is full of sparks
  EXPECT_LT(fullest.whiteOfLit(), 0.15);
}

// The mean colour of a block of pixels.
struct Mean {
  double r = 0, g = 0, b = 0;
};

Mean meanOf(const platform::Image& image, int x0, int y0, int x1, int y1) {
  Mean mean;
  int count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x, ++count) {
      const Argb p = pixelAt(image, x, y);
      mean.r += p.r, mean.g += p.g, mean.b += p.b;
    }
  }
  mean.r /= count, mean.g /= count, mean.b /= count;
  return mean;
}

TEST_F(RenderedFrameTest, FlameBurnsInTheShakeColourThroughTheSign) {
  const auto view = std::make_shared<FireSignView>(ui::Rect(0, 0, 320, 568));
  view->setWallpaperGround(1);
  view->setAnimating(true);
  run(1.5);
  // Above the emitter at (160, 468), in the clear middle of the sign: red light on black.
  auto flameOf = [&view] {
    const auto frame = render(*view);
    return meanOf(*frame, 260, 720, 380, 900);
  };
  Mean flame = flameOf();
  EXPECT_GT(flame.r, 40);
  EXPECT_LT(flame.g, flame.r / 4);
  EXPECT_LT(flame.b, flame.r / 4);

  view->setShakeEffect();
  run(1.0);
  const Mean dark = flameOf();
  EXPECT_LT(dark.r, flame.r / 2);  // the flame is out; its last particles fade
  run(2.0);
  flame = flameOf();  // relit in blue
  EXPECT_GT(flame.b, 40);
  EXPECT_LT(flame.r, flame.b / 4);
  EXPECT_LT(flame.g, flame.b / 4);
  // The sign's wall hides the flame: its corner stays the dark wall's colour.
  const Mean corner = meanOf(*render(*view), 0, 1100, 40, 1136);
  EXPECT_LT(corner.b, 40);
}

TEST_F(RenderedFrameTest, FlameIsBrightestAtItsRootAndFadesUpwards) {
  const auto view = std::make_shared<FireSignView>(ui::Rect(0, 0, 320, 568));
  view->setWallpaperGround(1);
  view->setAnimating(true);
  run(3);  // longer than the flame's lifetimes: a steady flame
  const auto frame = render(*view);
  // Through the sign's window: the band 100 points above the emitter, where the rising tongues
  // crowd, against the band near the window's top.
  const Mean root = meanOf(*frame, 240, 700, 400, 780);
  const Mean top = meanOf(*frame, 240, 340, 400, 420);
  EXPECT_GT(root.r, 1.6 * top.r);
  EXPECT_GT(top.r, 20);  // still burning up there
  EXPECT_LT(root.r, 250);  // not a saturated wall of red
}

// The pixels of the first sign's window (its arch over the flame, in points: x 40 to 280, y 150 to
// 535, the arch's centre at (160, 270)), kept clear of the neon tube by `inset` points.
template <typename Visit>
void forEachWindowPixel(const platform::Image& frame, double inset, Visit visit) {
  for (int y = 0; y < frame.pixelHeight(); ++y) {
    for (int x = 0; x < frame.pixelWidth(); ++x) {
      const double px = (x + 0.5) / 2, py = (y + 0.5) / 2;
      if (px < 40 + inset || px > 280 - inset || py > 535 - inset) continue;
      if (py < 270 && std::hypot(px - 160, py - 270) > 120 - inset) continue;
      visit(pixelAt(frame, x, y));
    }
  }
}

TEST_F(RenderedFrameTest, FlameAtFullHeightFillsTheArchWithoutDarkHoles) {
  const auto view = std::make_shared<FireSignView>(ui::Rect(0, 0, 320, 568));
  view->setWallpaperGround(1);
  view->setFireAmount(4.0f);  // a touch at the top
  run(8);                     // longer than the longest lifetime: the flame at its full height
  int inside = 0, dark = 0, saturated = 0;
  forEachWindowPixel(*render(*view), 8, [&](const Argb& p) {
    ++inside;
    dark += p.r < 48;  // under a fifth of full red: a hole in the flame
    saturated += p.r >= 250;
  });
  ASSERT_GT(inside, 100000);
  EXPECT_LT(static_cast<double>(dark) / inside, 0.02);       // tongues of flame, no black holes between them
  EXPECT_LT(static_cast<double>(saturated) / inside, 0.10);  // nor a flat wall of red
}

// The fire is costly only at its tallest: burning as it does (amount 2.0), one thread blends it; at
// the top of the screen (amount 4.0) a few do, however many cores there are.
TEST_F(RenderedFrameTest, TheFireIsSpreadOverFewThreadsAndOnlyAtItsTallest) {
  ui::EmitterLayer::setDrawingThreadLimit(8);
  const auto view = std::make_shared<FireSignView>(ui::Rect(0, 0, 320, 568));
  view->setWallpaperGround(1);
  const struct {
    float amount;
    unsigned fewest, most;
  } cases[] = {{1.0f, 1, 1}, {2.0f, 1, 1}, {2.5f, 1, 2}, {4.0f, 2, 3}};
  for (const auto& c : cases) {
    view->setFireAmount(c.amount);
    run(8);
    render(*view);
    const ui::EmitterLayer::DrawStatistics fire = view->fireEmitter()->lastDrawStatistics();
    EXPECT_GE(fire.threads, c.fewest) << "amount " << c.amount << ", " << fire.pixelsBlended << " pixels";
    EXPECT_LE(fire.threads, c.most) << "amount " << c.amount << ", " << fire.pixelsBlended << " pixels";
    EXPECT_EQ(view->smokeEmitter()->lastDrawStatistics().threads, 1u);
  }
  ui::EmitterLayer::setDrawingThreadLimit(0);
}

}  // namespace
