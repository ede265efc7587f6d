// Drawing into an offscreen bitmap: the scale, fills and blend modes, clipping and transforms,
// images placed and stretched with cap insets, and the direct pixel access of fast rasterisers.

#include <gtest/gtest.h>

#include <vector>

#include "PixelHelpers.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GuiApplication.h"

using platform::BlendMode;
using platform::Color;
using platform::EdgeInsets;
using platform::Image;
using platform::ImageContext;
using platform::Rect;
using platform::Size;

namespace {

// Pixels are compared as packed 32-bit ARGB, with alpha in the top byte.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00,
                        kGrey = 0xFF808080, kClear = 0;

}  // namespace

// Both calls are expected to return false, and hasDisplay false as well. processEvents must still
// return with no display.
TEST(GuiApplication, WorksOffscreenWhenTheProfileNamesNoDisplay) {
  EXPECT_FALSE(platform::gui::ensureApplication());
  EXPECT_FALSE(platform::gui::ensureApplication());  // made once
  EXPECT_FALSE(platform::gui::hasDisplay());
  platform::gui::processEvents();
}

// At scale 2, 10x5 points give 20x10 pixels. The fill at (1,1) sized 2x2 points covers pixels 2 to
// 5 in each axis, so (1,1) and (6,6) lie just outside it.
TEST(ImageContextDrawing, WorksInPointsAtTheScale) {
  ImageContext context(Size{10, 5}, 2);
  context.context().fillRect(Rect(1, 1, 2, 2), Color::red());
  const auto image = context.image();
  ASSERT_EQ(image->pixelWidth(), 20);
  ASSERT_EQ(image->pixelHeight(), 10);
  EXPECT_DOUBLE_EQ(image->scale(), 2);
  EXPECT_EQ(image->size(), (Size{10, 5}));
  EXPECT_EQ(image->pixel(2, 2), kRed);
  EXPECT_EQ(image->pixel(5, 5), kRed);
  EXPECT_EQ(image->pixel(1, 1), kClear);
  EXPECT_EQ(image->pixel(6, 6), kClear);

  // The opaque context starts opaque black; a zero-width context gives a zero-width image.
  ImageContext opaque(Size{1, 1}, 1, true);
  EXPECT_EQ(opaque.image()->pixel(0, 0), 0xFF000000);
  ImageContext empty(Size{0, 3}, 2);
  EXPECT_EQ(empty.image()->pixelWidth(), 0);
}

// image() captures the bitmap at that moment; later drawing changes only later images.
TEST(ImageContextDrawing, ImageIsASnapshot) {
  ImageContext context(Size{2, 2}, 1);
  context.context().fillRect(Rect(0, 0, 2, 2), Color::red());
  const auto first = context.image();
  context.context().fillRect(Rect(0, 0, 2, 2), Color::blue());
  EXPECT_EQ(first->pixel(0, 0), kRed);
  EXPECT_EQ(context.image()->pixel(0, 0), kBlue);
}

// Worked values: half-alpha blue over red leaves red near 0.5 x 255 and blue near 128. Additive
// gives 0.25 + 0.5 = 0.75 (0xBF) for red and green, and 0.2 (0x33) for blue. 0.75 + 0.75 clamps to
// 1. Copy writes the source alpha 0x80 as well. pixels::near allows small rounding differences.
TEST(ImageContextDrawing, BlendModesCombineAsNamed) {
  struct Case {
    const char* name;
    BlendMode mode;
    Color under, over;
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      {"normal covers", BlendMode::Normal, Color(0.25, 0, 0), Color(0, 0, 1), kBlue},
      {"normal blends half alpha", BlendMode::Normal, Color::red(), Color(0, 0, 1, 0.5), 0xFF7F0080},
      {"additive sums", BlendMode::Additive, Color(0.25, 0.5, 0), Color(0.5, 0.25, 0.2), 0xFFBFBF33},
      {"additive saturates", BlendMode::Additive, Color(0.75, 0, 0), Color(0.75, 0, 0), kRed},
      {"copy replaces alpha too", BlendMode::Copy, Color::red(), Color(0, 1, 0, 0.5), 0x8000FF00},
  };
  for (const Case& c : cases) {
    ImageContext context(Size{4, 4}, 1);
    auto& g = context.context();
    g.fillRect(Rect(0, 0, 4, 4), c.under);
    g.setBlendMode(c.mode);
    g.fillRect(Rect(0, 0, 4, 4), c.over);
    EXPECT_TRUE(pixels::near(context.image()->pixel(2, 2), c.expected))
        << c.name << ": " << std::hex << context.image()->pixel(2, 2);
  }
}

// Alpha is part of the state that save and restore cover: the half-alpha fill gives alpha near
// 128, and after restore the fill is opaque.
TEST(ImageContextDrawing, AlphaAndStateAreSavedAndRestored) {
  ImageContext context(Size{4, 2}, 1);
  auto& g = context.context();
  g.save();
  g.setAlpha(0.5);
  EXPECT_DOUBLE_EQ(g.alpha(), 0.5);
  g.fillRect(Rect(0, 0, 2, 2), Color::white());
  g.restore();
  EXPECT_DOUBLE_EQ(g.alpha(), 1);
  g.fillRect(Rect(2, 0, 2, 2), Color::white());
  const auto image = context.image();
  EXPECT_NEAR(pixels::alpha(image->pixel(0, 0)), 128, 1);
  EXPECT_EQ(image->pixel(3, 0), 0xFFFFFFFF);
}

// The first clip, after the translation, spans points (2,2)-(5,4), which is pixels (4,4)-(10,8).
// The second spans pixels (6,2) onward. Their intersection is x 6 to 10 and y 4 to 8, which is
// Rect(6, 4, 4, 4). The pixel checks probe inside it and just left of, right of and below it.
TEST(ImageContextDrawing, ClipLimitsDrawingAndReportsDevicePixels) {
  ImageContext context(Size{10, 10}, 2);
  auto& g = context.context();
  EXPECT_EQ(g.deviceClip(), Rect(0, 0, 20, 20));
  g.save();
  g.translate(1, 1);
  g.clipToRect(Rect(1, 1, 3, 2));
  g.clipToRect(Rect(2, 0, 10, 10));  // clips intersect
  EXPECT_EQ(g.deviceClip(), Rect(6, 4, 4, 4));
  g.fillRect(Rect(-10, -10, 100, 100), Color::green());
  g.restore();
  EXPECT_EQ(g.deviceClip(), Rect(0, 0, 20, 20));

  const auto image = context.image();
  EXPECT_EQ(image->pixel(6, 4), kGreen);
  EXPECT_EQ(image->pixel(9, 7), kGreen);
  EXPECT_EQ(image->pixel(5, 5), kClear);
  EXPECT_EQ(image->pixel(10, 5), kClear);
  EXPECT_EQ(image->pixel(7, 8), kClear);
}

// The scale is applied before the translation: (1,1) becomes (2,1), then (5,2), then (10,4) at the
// device scale of 2.
TEST(ImageContextDrawing, TransformsComposeAsOnThePhone) {
  ImageContext context(Size{10, 10}, 2);
  auto& g = context.context();
  g.translate(3, 1);
  g.concat(platform::AffineTransform::scale(2, 1));
  const auto t = g.transform();
  const auto p = t.apply({1, 1});
  EXPECT_DOUBLE_EQ(p.x, (3 + 2) * 2.0);
  EXPECT_DOUBLE_EQ(p.y, (1 + 1) * 2.0);
  g.fillRect(Rect(0, 0, 1, 1), Color::red());  // points (3,1)-(5,2): pixels (6,2)-(10,4)
  const auto image = context.image();
  EXPECT_EQ(image->pixel(6, 2), kRed);
  EXPECT_EQ(image->pixel(9, 3), kRed);
  EXPECT_EQ(image->pixel(10, 3), kClear);
}

// Each source pixel of the 2x2 image covers 2x2 destination pixels, in row-major order: red and
// green on top, blue and yellow below. The second draw picks the source pixel at (1,1), which is
// yellow, and stretches it over all 4x4.
TEST(ImageContextDrawing, DrawImagePlacesWholeImageOrPart) {
  const std::vector<std::uint32_t> quadrants = {kRed, kGreen, kBlue, kYellow};
  const auto source = Image::fromArgb(2, 2, quadrants);
  {
    ImageContext context(Size{10, 10}, 1);
    context.context().drawImage(*source, Rect(2, 4, 4, 4));
    const auto image = context.image();
    EXPECT_EQ(image->pixel(2, 4), kRed);
    EXPECT_EQ(image->pixel(5, 4), kGreen);
    EXPECT_EQ(image->pixel(2, 7), kBlue);
    EXPECT_EQ(image->pixel(5, 7), kYellow);
    EXPECT_EQ(image->pixel(1, 4), kClear);
    EXPECT_EQ(image->pixel(6, 8), kClear);
  }
  {
    ImageContext context(Size{4, 4}, 1);
    context.context().drawImage(*source, Rect(0, 0, 4, 4), Rect(1, 1, 1, 1));
    EXPECT_EQ(context.image()->pixel(0, 0), kYellow);
    EXPECT_EQ(context.image()->pixel(3, 3), kYellow);
  }
}

// Insets of 3 are 3 points of the scale-1 source. Drawn at scale 2 into 30x20 points, each corner
// becomes 6x6 pixels while the grey middle stretches.
TEST(ImageContextDrawing, CapInsetsKeepCornersUnscaled) {
  // 9x9 pixels at scale 1: 3x3 corners of four colours around grey.
  std::vector<std::uint32_t> argb(81, kGrey);
  // Fills a 3x3 block at (x0, y0) in the row-major 9x9 buffer.
  auto paint = [&argb](int x0, int y0, std::uint32_t color) {
    for (int y = y0; y < y0 + 3; ++y) {
      for (int x = x0; x < x0 + 3; ++x) argb[static_cast<std::size_t>(y * 9 + x)] = color;
    }
  };
  paint(0, 0, kRed), paint(6, 0, kGreen), paint(0, 6, kBlue), paint(6, 6, kYellow);
  const auto source = Image::fromArgb(9, 9, argb);

  ImageContext context(Size{30, 20}, 2);
  context.context().drawImageWithCapInsets(*source, Rect(0, 0, 30, 20), EdgeInsets{3, 3, 3, 3});
  const auto image = context.image();  // 60x40 pixels; each corner 6x6
  EXPECT_EQ(image->pixel(0, 0), kRed);
  EXPECT_EQ(image->pixel(4, 4), kRed);
  EXPECT_EQ(image->pixel(59, 0), kGreen);
  EXPECT_EQ(image->pixel(0, 39), kBlue);
  EXPECT_EQ(image->pixel(55, 35), kYellow);
  EXPECT_EQ(image->pixel(30, 20), kGrey);
  // Plain stretching would make the red corner 20 pixels wide.
  EXPECT_EQ(image->pixel(12, 2), kGrey);
  EXPECT_EQ(image->pixel(2, 12), kGrey);

  // A destination smaller than the caps shrinks them in proportion.
  ImageContext small(Size{3, 3}, 1);
  small.context().drawImageWithCapInsets(*source, Rect(0, 0, 3, 3), EdgeInsets{3, 3, 3, 3});
  EXPECT_TRUE(pixels::near(small.image()->pixel(0, 0), kRed, 40));
  EXPECT_TRUE(pixels::near(small.image()->pixel(2, 2), kYellow, 40));
}

// The stops are listed out of order, yet black appears at the start, so they are placed by
// location: the middle column is near 128.
TEST(ImageContextDrawing, GradientsRunFromStartToEnd) {
  ImageContext context(Size{100, 10}, 1);
  context.context().fillLinearGradient(Rect(0, 0, 100, 10), {0, 0}, {100, 0},
                                       {{1.0, Color::white()}, {0.0, Color::black()}});
  const auto image = context.image();
  EXPECT_LT(pixels::red(image->pixel(2, 5)), 16);
  EXPECT_NEAR(pixels::red(image->pixel(50, 5)), 128, 6);
  EXPECT_GT(pixels::red(image->pixel(97, 5)), 240);
}

// The target is the context's own bitmap in device pixels, 8x6 for 4x3 points at scale 2, with
// stride counted in pixels. Writes there are premultiplied, while image() reads back 0x800000FF.
// The test flushes before taking the image so that the direct write is included.
TEST(ImageContextDrawing, PixelTargetSharesTheBitmap) {
  ImageContext context(Size{4, 3}, 2);
  auto& g = context.context();
  g.fillRect(Rect(0, 0, 1, 1), Color::red());
  const auto target = g.pixelTarget();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->width, 8);
  EXPECT_EQ(target->height, 6);
  ASSERT_GE(target->stride, 8);
  EXPECT_EQ(target->pixels[1 * target->stride + 1], kRed);  // drawn before is there
  target->pixels[5 * target->stride + 7] = 0x80000080;      // premultiplied half-transparent blue
  g.flush();
  const auto image = context.image();
  EXPECT_EQ(image->pixel(7, 5), 0x800000FF);
  EXPECT_EQ(image->pixel(1, 1), kRed);
}
