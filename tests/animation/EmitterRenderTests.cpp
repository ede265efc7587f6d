// The emitter's drawing, checked by pixels: additive and over blending (with either set of blending
// loops), tint, size at the context's scale, orientation, nothing drawn once the particles are gone,
// the same pixels on one thread and on several in every render mode, a thread for every share of a
// frame's pixels (one for small particles), nothing drawn outside the clip
// whatever the geometry, and its place among sublayers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <memory>
#include <vector>

#include "platform/animation/EmitterLayer.h"
#include "platform/animation/SpanBlend.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Window.h"

namespace {

using platform::Color;
using platform::Image;
using ui::EmitterCell;
using ui::EmitterLayer;

std::uint8_t channel(std::uint32_t argb, int shift) { return static_cast<std::uint8_t>(argb >> shift); }

// A square picture of one opaque colour, or left half `left` and right half `right`.
std::shared_ptr<Image> picture(int size, std::uint32_t left, std::uint32_t right) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size * size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels[static_cast<std::size_t>(y * size + x)] = x < size / 2 ? left : right;
  }
  return Image::fromArgb(size, size, pixels);
}

class EmitterDrawing : public ::testing::Test {
 protected:
  // One still particle at (20, 20) of an 8x8 picture, born at about 1 s, living 1.5 s.
  void SetUp() override {
    cell->setName("spark");
    cell->setBirthRate(1);
    cell->setLifetime(1.5f);
    cell->setContents(picture(8, 0xffffffff, 0xffffffff));
    layer->setEmitterPosition({20, 20});
    layer->setEmitterCells({cell});
  }

  // The layer drawn over a background at a scale.
  std::shared_ptr<Image> render(Color background, double scale = 1) {
    platform::ImageContext image({40, 40}, scale);
    image.context().fillRect({0, 0, 40, 40}, background);
    layer->draw(image.context());
    return image.image();
  }

  platform::dispatch::ManualClock clock;
  std::shared_ptr<EmitterLayer> layer = EmitterLayer::layer();
  std::shared_ptr<EmitterCell> cell = EmitterCell::emitterCell();
};

TEST_F(EmitterDrawing, BlendModes) {
  std::vector<const ui::spans::Blender*> blenders{&ui::spans::portableBlender()};
  if (ui::spans::sse2Blender()) blenders.push_back(ui::spans::sse2Blender());
  struct Case {
    ui::EmitterRenderMode mode;
    Color tint;
    std::uint32_t expected;  // over a grey of 0x40
  } cases[] = {
      {ui::EmitterRenderMode::Additive, Color(0.5, 0.5, 0.5, 1), 0xffc0c0c0},  // brighter than what is under
      {ui::EmitterRenderMode::Additive, Color(1, 0, 0, 1), 0xffff4040},
      {ui::EmitterRenderMode::Additive, Color(1, 1, 1, 0.25), 0xff808080},     // alpha scales the light
      {ui::EmitterRenderMode::Unordered, Color(1, 0, 0, 1), 0xffff0000},       // covers
      {ui::EmitterRenderMode::OldestFirst, Color(1, 1, 1, 0.5), 0xffa0a0a0},   // half over
  };
  for (const ui::spans::Blender* blender : blenders) {
    ui::spans::setActiveBlender(blender);
    for (const Case& c : cases) {
      cell->setColor(c.tint);
      layer = EmitterLayer::layer();
      layer->setEmitterPosition({20, 20});
      layer->setEmitterCells({cell});
      layer->setRenderMode(c.mode);
      clock.advance(1.1);
      ASSERT_EQ(layer->particleCount(), 1u);
      const auto image = render(Color::withWhite(0x40 / 255.0));
      const std::uint32_t centre = image->pixel(20, 20);
      for (int shift : {0, 8, 16, 24}) {
        EXPECT_NEAR(channel(centre, shift), channel(c.expected, shift), 2)
            << blender->name << ": " << std::hex << centre << " vs " << c.expected;
      }
      EXPECT_EQ(image->pixel(2, 2), 0xff404040u);  // away from the particle
      EXPECT_EQ(layer->lastDrawStatistics().particlesDrawn, 1u);
    }
  }
  ui::spans::setActiveBlender(nullptr);
}

TEST_F(EmitterDrawing, SizeFollowsScaleAndContextScale) {
  struct Case {
    double cellScale, contextScale;
    int litPixels;
  } cases[] = {{1, 1, 64}, {1, 2, 256}, {0.5, 2, 64}, {2, 1, 256}};
  for (const Case& c : cases) {
    cell->setScale(c.cellScale);
    auto emitter = EmitterLayer::layer();
    emitter->setEmitterPosition({20, 20});
    emitter->setEmitterCells({cell});
    emitter->simulate(1.1);
    platform::ImageContext image({40, 40}, c.contextScale);
    image.context().fillRect({0, 0, 40, 40}, Color::black());
    emitter->draw(image.context());
    const auto picture = image.image();
    int lit = 0;
    for (int y = 0; y < picture->pixelHeight(); ++y) {
      for (int x = 0; x < picture->pixelWidth(); ++x) lit += picture->pixel(x, y) != 0xff000000 ? 1 : 0;
    }
    EXPECT_NEAR(lit, c.litPixels, c.litPixels / 4) << c.cellScale << " at " << c.contextScale;
  }
}

TEST_F(EmitterDrawing, PictureKeepsItsOrientation) {
  cell->setContents(picture(8, 0xffff0000, 0xff00ff00));  // red left, green right
  clock.advance(1.1);
  const auto image = render(Color::black());
  EXPECT_EQ(image->pixel(17, 20), 0xffff0000u);
  EXPECT_EQ(image->pixel(22, 20), 0xff00ff00u);
}

TEST_F(EmitterDrawing, TurnedPictureIsDrawnTurned) {
  cell->setContents(picture(8, 0xffff0000, 0xff00ff00));
  cell->setSpin(std::numbers::pi);  // half a turn a second
  cell->setScale(2);
  cell->setBirthRate(0.5f);
  clock.advance(3.0);  // born at about 2 s: turned by about half a turn
  ASSERT_EQ(layer->particleCount(), 1u);
  const auto image = render(Color::black());
  EXPECT_EQ(image->pixel(13, 20), 0xff00ff00u);
  EXPECT_EQ(image->pixel(26, 20), 0xffff0000u);
}

TEST_F(EmitterDrawing, RoundPictureIgnoresTurns) {
  // A round glow looks the same at any turn: spinning particles of it draw like still ones.
  std::vector<std::uint32_t> glow(16 * 16);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const double r = std::hypot(x + 0.5 - 8, y + 0.5 - 8) / 8;
      glow[static_cast<std::size_t>(y * 16 + x)] = static_cast<std::uint32_t>(std::max(0.0, 1 - r) * 255) << 24 | 0xffffff;
    }
  }
  cell->setContents(Image::fromArgb(16, 16, glow));
  clock.advance(1.1);
  const auto still = render(Color::black());
  cell->setSpin(1.3);
  layer = EmitterLayer::layer();
  layer->setEmitterPosition({20, 20});
  layer->setEmitterCells({cell});
  clock.advance(1.1);
  const auto spinning = render(Color::black());
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(still->pixel(x, y), spinning->pixel(x, y)) << x << "," << y;
  }
  EXPECT_GT(channel(still->pixel(20, 20), 16), 200);
}

TEST_F(EmitterDrawing, NothingDrawnOnceBirthRateZeroRunsOut) {
  clock.advance(1.1);
  ASSERT_EQ(layer->particleCount(), 1u);
  EXPECT_NE(render(Color::black())->pixel(20, 20), 0xff000000u);
  layer->setBirthRate(0);
  clock.advance(2.0);
  const auto image = render(Color::black());
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(image->pixel(x, y), 0xff000000u) << x << "," << y;
  }
  EXPECT_EQ(layer->lastDrawStatistics().particlesDrawn, 0u);
  EXPECT_FALSE(layer->isContinuouslyAnimating());
}

TEST_F(EmitterDrawing, CellWithoutContentsDrawsNothing) {
  cell->setContents(nullptr);
  clock.advance(1.1);
  ASSERT_EQ(layer->particleCount(), 1u);
  EXPECT_EQ(render(Color::black())->pixel(20, 20), 0xff000000u);
}

// The process-wide drawing thread settings, put back to their defaults when a test ends.
class DrawingThreads {
 public:
  DrawingThreads(unsigned limit, std::uint64_t pixelsPerThread) { set(limit, pixelsPerThread); }
  ~DrawingThreads() { set(0, 0); }
  DrawingThreads(const DrawingThreads&) = delete;
  DrawingThreads& operator=(const DrawingThreads&) = delete;
  static void set(unsigned limit, std::uint64_t pixelsPerThread) {
    EmitterLayer::setDrawingThreadLimit(limit);
    EmitterLayer::setPixelsPerDrawingThread(pixelsPerThread);
  }
};

TEST_F(EmitterDrawing, ManyParticlesSpreadOverThreadsDrawAlike) {
  // Enough big particles to be made and blended by several threads, still and turned, in every
  // render mode: the pixels must not depend on it.
  const DrawingThreads threads(0, 20000);  // small shares: this little frame is spread
  const ui::EmitterRenderMode modes[] = {ui::EmitterRenderMode::Additive, ui::EmitterRenderMode::Unordered,
                                         ui::EmitterRenderMode::OldestFirst, ui::EmitterRenderMode::OldestLast,
                                         ui::EmitterRenderMode::BackToFront};
  cell->setBirthRate(6000);
  cell->setLifetime(2);
  cell->setVelocity(15);
  cell->setEmissionRange(7);
  cell->setColor(Color(0.1, 0.05, 0.02, 0.5));
  cell->setScale(3);
  cell->setContents(picture(8, 0xff808080, 0x80402010));
  for (const double spin : {0.0, 1.3}) {
    cell->setSpinRange(spin);
    for (const ui::EmitterRenderMode mode : modes) {
      layer = EmitterLayer::layer();
      layer->setEmitterPosition({20, 20});
      layer->setEmitterCells({cell});
      layer->setRenderMode(mode);
      clock.advance(1.5);
      ASSERT_GT(layer->particleCount(), 8000u);
      DrawingThreads::set(1, 20000);
      const auto first = render(Color::black(), 2);  // the drawing thread alone
      EXPECT_EQ(layer->lastDrawStatistics().threads, 1u);
      DrawingThreads::set(4, 20000);
      const auto second = render(Color::black(), 2);
      EXPECT_GT(layer->lastDrawStatistics().pixelsBlended, 120000u);
      EXPECT_EQ(layer->lastDrawStatistics().threads, 4u);
      int differences = 0;
      for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) differences += first->pixel(x, y) != second->pixel(x, y) ? 1 : 0;
      }
      EXPECT_EQ(differences, 0) << "mode " << static_cast<int>(mode) << ", spin " << spin;
      EXPECT_NE(first->pixel(40, 40), 0xff000000u);
    }
  }
}

// How many threads blend a frame: one for every full share of its pixels, at most the limit; the
// drawing thread alone below two shares, and for small particles however many there are.
TEST_F(EmitterDrawing, AFrameIsSpreadOverAThreadForEveryShareOfItsPixels) {
  cell->setBirthRate(3000);
  cell->setLifetime(2);
  cell->setVelocity(15);
  cell->setEmissionRange(7);
  cell->setColor(Color(0.1, 0.05, 0.02, 0.5));
  cell->setScale(3);  // 48 x 48 pixels at scale 2, opaque: every pixel of its box is blended
  clock.advance(1.5);
  DrawingThreads threads(1, 0);
  const auto alone = render(Color::black(), 2);
  const std::uint64_t pixels = layer->lastDrawStatistics().pixelsBlended;
  ASSERT_GT(pixels, 1000000u);
  const struct {
    double shares;  // the frame's pixels in shares
    unsigned limit, threads;
  } cases[] = {{1, 8, 1}, {1.9, 8, 1}, {2, 8, 2}, {3.5, 8, 3}, {4.5, 4, 4}, {40, 3, 3}};
  for (const auto& c : cases) {
    DrawingThreads::set(c.limit, static_cast<std::uint64_t>(static_cast<double>(pixels) / c.shares));
    const auto frame = render(Color::black(), 2);
    EXPECT_EQ(layer->lastDrawStatistics().threads, c.threads) << c.shares << " shares, limit " << c.limit;
    EXPECT_EQ(layer->lastDrawStatistics().pixelsBlended, pixels);
    EXPECT_EQ(frame->pixel(40, 40), alone->pixel(40, 40));
  }

  cell->setScale(0.5);  // 8 x 8 pixels: sparks
  clock.advance(2.5);   // the big particles gone
  DrawingThreads::set(8, 1);
  render(Color::black(), 2);
  EXPECT_GT(layer->lastDrawStatistics().pixelsBlended, 100000u);
  EXPECT_EQ(layer->lastDrawStatistics().threads, 1u);
}

// Geometry no screen should have (a profile with an infinite screen height, a position or scale
// that is huge or not a number, a transform or clip of such numbers) draws nothing outside the
// clip of the target, and never outside the target.
TEST_F(EmitterDrawing, HostileGeometryStaysInsideTheClip) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    platform::Point position{20, 20};
    double scale = 1;
    double spin = 0;
    platform::AffineTransform transform{};
    platform::Rect clip{5, 5, 20, 20};
  } cases[] = {
      {"position not a number", {kNaN, 20}},
      {"position infinite", {20, kInfinity}},
      {"position minus infinite", {-kInfinity, -kInfinity}},
      {"position huge", {1e300, -1e300}},
      {"position beyond whole pixels", {3e9, 3e9}},
      {"scale infinite", {20, 20}, kInfinity},
      {"scale not a number", {20, 20}, kNaN},
      {"scale huge", {20, 20}, 1e30},
      {"scale huge, turned", {20, 20}, 1e30, 1},
      {"scale tiny, turned", {20, 20}, 1e-300, 1},
      {"spin not a number", {20, 20}, 1, kNaN},
      {"transform not a number", {20, 20}, 1, 0, {kNaN, 0, 0, kNaN, 0, 0}},
      {"transform infinite", {20, 20}, 1, 0, {1, 0, 0, 1, kInfinity, -kInfinity}},
      {"transform huge", {20, 20}, 1, 0, {1e300, 0, 0, 1e300, -1e300, 1e300}},
      {"transform turned and huge", {20, 20}, 1, 0, {1e200, 1e200, -1e200, 1e200, 0, 0}},
      {"transform flat", {20, 20}, 1, 0, {1, 0, 0, 0, 0, 0}},
      {"clip not a number", {20, 20}, 1, 0, {}, {kNaN, kNaN, kNaN, kNaN}},
      {"clip infinite", {20, 20}, 1, 0, {}, {-kInfinity, -kInfinity, kInfinity, kInfinity}},
      {"clip beyond the target", {20, 20}, 1, 0, {}, {-1e300, 30, 1e300, 1e300}},
      // Found by the fuzzer: a clip of no width under a later shear was taken as the box around it.
      {"clip empty, sheared after", {20, 20}, 1, 0, {1, 0.109375, 0.9375, 0.984375, 0, 0}, {5, 0, 0, 34.375}},
  };
  constexpr std::uint32_t kGround = 0xff123456;
  for (const Case& c : cases) {
    cell->setScale(c.scale);
    cell->setSpin(c.spin);
    layer = EmitterLayer::layer();
    layer->setEmitterPosition(c.position);
    layer->setEmitterCells({cell});
    clock.advance(1.1);
    platform::ImageContext image({40, 40}, 1);
    auto& context = image.context();
    context.fillRect({0, 0, 40, 40}, Color(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 1));
    context.save();
    context.clipToRect(c.clip);
    context.concat(c.transform);
    layer->draw(context);
    context.restore();
    const auto drawn = image.image();
    // Outside the clip nothing changed, where the clip can be told (an infinite one or one not a
    // number leaves the whole target, and drawing outside the target would end the test).
    const platform::Rect clip = c.clip;
    if (!std::isfinite(clip.minX()) || !std::isfinite(clip.maxX()) || !std::isfinite(clip.minY()) ||
        !std::isfinite(clip.maxY())) {
      continue;
    }
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= clip.minX() && x < clip.maxX() && y >= clip.minY() && y < clip.maxY();
        if (!inside) {
          ASSERT_EQ(drawn->pixel(x, y), kGround) << c.what << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(EmitterInTree, InsertedBeyondTheEndLiesOnTop) {
  platform::dispatch::ManualClock clock;
  struct Case {
    std::size_t index;
    bool onTop;
  } cases[] = {{10, true}, {0, false}};
  for (const Case& c : cases) {
    auto root = std::make_shared<ui::View>(platform::Rect{0, 0, 40, 40});
    root->setBackgroundColor(Color::black());
    auto cover = std::make_shared<ui::View>(platform::Rect{0, 0, 40, 40});
    cover->setBackgroundColor(Color::blue());
    root->addSubview(cover);
    auto emitter = EmitterLayer::layer();
    auto spark = EmitterCell::emitterCell();
    spark->setBirthRate(1);
    spark->setLifetime(10);
    spark->setColor(Color(1, 0, 0, 1));
    spark->setContents(picture(8, 0xffffffff, 0xffffffff));
    emitter->setEmitterPosition({20, 20});
    emitter->setEmitterCells({spark});
    emitter->setRenderMode(ui::EmitterRenderMode::Additive);
    root->layer().insertSublayer(emitter, c.index);
    clock.advance(1.1);
    const auto image = ui::renderView(*root, 1);
    EXPECT_EQ(image->pixel(20, 20), c.onTop ? 0xffff00ffu : 0xff0000ffu) << c.index;
    EXPECT_EQ(image->pixel(2, 2), 0xff0000ffu);
  }
}

}  // namespace
