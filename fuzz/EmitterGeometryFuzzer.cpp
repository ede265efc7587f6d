// The emitters' rasteriser under any geometry a profile, a plug-in or a layout can give it: the
// emitter's position and size, the particles' scale, spin and speed, the picture's size and scale,
// the context's transform, clip and alpha, each any number (huge, infinite, not a number). The
// particles are simulated and drawn into a small bitmap as the screen draws them; besides what the
// sanitizers catch (a write or read outside the bitmap or a picture), nothing may change outside
// the clip.
//
// Input: a series of small values (fuzz::ByteReader); see emitterGeometrySeeds in FuzzSeeds.cpp.

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

constexpr int kMostPicture = 32;  // texels a side
constexpr int kMostBitmap = 96;   // points a side
constexpr std::uint32_t kGround = 0xff123456;

// A value that is mostly ordinary: a byte chooses between a small number and any double at all.
double someNumber(fuzz::ByteReader& in, double ordinary) {
  const std::uint8_t choice = in.byte();
  if (choice < 128) return ordinary * (choice / 64.0);
  return in.anyDouble();
}

std::shared_ptr<platform::Image> picture(fuzz::ByteReader& in) {
  const int width = 1 + in.byte() % kMostPicture, height = 1 + in.byte() % kMostPicture;
  const std::uint8_t pattern = in.byte();
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint32_t a = static_cast<std::uint32_t>((x * 37 + y * 11 + pattern) % 256);
      argb[static_cast<std::size_t>(y * width + x)] = a << 24 | (a / 2) << 16 | (a / 3) << 8 | (pattern & a);
    }
  }
  return platform::Image::fromArgb(width, height, argb, 1 + in.byte() % 3);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::ByteReader in(data, size);
  // The cell: a picture and the particles' geometry (births and lifetimes stay ordinary: a few
  // hundred particles).
  auto cell = ui::EmitterCell::emitterCell();
  cell->setContents(picture(in));
  cell->setContentsScale(someNumber(in, 1));
  cell->setBirthRate(static_cast<float>(1 + in.byte() % 200));
  cell->setLifetime(static_cast<float>(0.1 + in.byte() / 64.0));
  cell->setScale(someNumber(in, 1));
  cell->setScaleRange(someNumber(in, 0.5));
  cell->setScaleSpeed(someNumber(in, 0.5));
  cell->setSpin(someNumber(in, 1));
  cell->setSpinRange(someNumber(in, 1));
  cell->setVelocity(someNumber(in, 50));
  cell->setVelocityRange(someNumber(in, 20));
  cell->setEmissionLongitude(someNumber(in, 1));
  cell->setEmissionRange(someNumber(in, 3));
  cell->setYAcceleration(someNumber(in, 100));
  cell->setColor(platform::Color(in.byte() / 255.0, in.byte() / 255.0, in.byte() / 255.0, in.byte() / 255.0));

  // The layer: where and how it emits, how it draws.
  auto layer = ui::EmitterLayer::layer();
  layer->setEmitterPosition({someNumber(in, 40), someNumber(in, 40)});
  layer->setEmitterSize({someNumber(in, 40), someNumber(in, 40)});
  layer->setEmitterShape(static_cast<ui::EmitterShape>(in.byte() % 6));
  layer->setEmitterMode(static_cast<ui::EmitterMode>(in.byte() % 4));
  layer->setRenderMode(static_cast<ui::EmitterRenderMode>(in.byte() % 5));
  layer->setScale(static_cast<float>(someNumber(in, 1)));
  layer->setSeed(in.byte());
  layer->setEmitterCells({cell});
  layer->simulate((in.byte() % 90) / 60.0);

  // The bitmap and the context's state.
  const double width = 1 + in.byte() % kMostBitmap, height = 1 + in.byte() % kMostBitmap;
  const double scale = 1 + in.byte() % 3;
  platform::ImageContext bitmap({width, height}, scale);
  platform::GraphicsContext& context = bitmap.context();
  context.fillRect({0, 0, width, height}, platform::Color(0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0, 1));
  const std::uint8_t flags = in.byte();
  platform::Rect clip{0, 0, width, height};
  if (flags & 1) clip = {someNumber(in, 20), someNumber(in, 20), someNumber(in, 40), someNumber(in, 40)};
  context.clipToRect(clip);
  if (flags & 2) {
    context.concat({someNumber(in, 1), someNumber(in, 0.5), someNumber(in, 0.5), someNumber(in, 1), someNumber(in, 20),
                    someNumber(in, 20)});
  }
  if (flags & 4) context.setAlpha(someNumber(in, 0.5));
  layer->draw(context);

  // Nothing changed outside the clip (in whole device pixels, a pixel's margin left for the clip's
  // own rounding), where the clip is a rectangle of ordinary numbers.
  const auto drawn = bitmap.image();
  const double x0 = clip.minX() * scale, y0 = clip.minY() * scale, x1 = clip.maxX() * scale, y1 = clip.maxY() * scale;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || x1 < x0 || y1 < y0) {
    return 0;
  }
  for (int y = 0; y < drawn->pixelHeight(); ++y) {
    for (int x = 0; x < drawn->pixelWidth(); ++x) {
      const bool outside = x + 1 < std::floor(x0) || x > std::ceil(x1) || y + 1 < std::floor(y0) || y > std::ceil(y1);
      if (outside && drawn->pixel(x, y) != kGround) fuzz::fail("a particle was drawn outside the clip");
    }
  }
  return 0;
}
