#include "Scenes.h"

#include "wallpapers/Brenquil/FireSignRecipe.h"
#include "wallpapers/Fireworks/FireworkRecipe.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bench {

namespace {

using platform::Color;
using ui::EmitterLayer;

constexpr double kWidth = 320, kHeight = 568;

// A soft round picture: alpha falls from the centre to the rim as (1 - r)^power; `grain` adds a
// fixed mottling (for smoke).
std::shared_ptr<platform::Image> glow(int size, double power, std::uint32_t rgb, double grain = 0) {
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  std::uint32_t noise = 12345;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const double dx = (x + 0.5) / size * 2 - 1, dy = (y + 0.5) / size * 2 - 1;
      noise = noise * 1664525u + 1013904223u;
      const double mottle = 1 - grain * static_cast<double>(noise >> 24) / 255.0;
      const double a = std::pow(std::max(0.0, 1 - std::hypot(dx, dy)), power) * mottle;
      argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>(std::lround(a * 255)) << 24 | (rgb & 0xffffff);
    }
  }
  return platform::Image::fromArgb(size, size, argb);
}

}  // namespace

Scene fireworksAtShakeBurst() {
  const auto cells = FireworkRecipe::makeCells(glow(32, 1.5, 0xffffff), FireworkRecipe::kPluginRocketColorRange);
  auto layer = FireworkRecipe::makeEmitterLayer(cells, 8.0f);
  layer->setEmitterPosition({kWidth / 2, kHeight});
  return Scene{"fireworks, shake burst (birth rate 8)", {layer}};
}

Scene fireAtAmountFour() {
  const Color red = FireSignRecipe::colorForShakeCount(0);
  auto fireLayer = EmitterLayer::layer();
  auto smokeLayer = EmitterLayer::layer();
  FireSignRecipe::setUpFireEmitter(*fireLayer, kWidth, kHeight);
  FireSignRecipe::setUpSmokeEmitter(*smokeLayer, kWidth, kHeight);
  fireLayer->setEmitterCells({FireSignRecipe::makeFireCell(glow(32, 2.0, 0xffffff), red)});
  smokeLayer->setEmitterCells({FireSignRecipe::makeSmokeCell(glow(64, 1.2, 0xd0d0d0, 0.5), red)});
  FireSignRecipe::applyFireAmount(*fireLayer, *smokeLayer, 4.0f, 0);
  return Scene{"fire, amount 4", {smokeLayer, fireLayer}};
}

}  // namespace bench
