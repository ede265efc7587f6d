#include "Scenes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace bench {

namespace {

using platform::Color;
using ui::EmitterCell;
using ui::EmitterLayer;

constexpr double kPi = std::numbers::pi;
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
  const auto spark = glow(32, 1.5, 0xffffff);
  auto layer = EmitterLayer::layer();
  layer->setRenderMode(ui::EmitterRenderMode::Additive);
  layer->setEmitterPosition({kWidth / 2, kHeight});
  layer->setBirthRate(8.0f);

  auto rocket = EmitterCell::emitterCell();
  rocket->setName("firework");
  rocket->setBirthRate(1);
  rocket->setLifetime(1.0f);
  rocket->setVelocity(400);
  rocket->setVelocityRange(200);
  rocket->setEmissionLongitude(-kPi / 2);
  rocket->setEmissionLatitude(0);
  rocket->setEmissionRange(kPi / 4);
  rocket->setYAcceleration(-50);
  rocket->setColor(Color::gray());
  rocket->setRedRange(0.5f);
  rocket->setGreenRange(0.5f);
  rocket->setBlueRange(0.5f);

  auto trail = EmitterCell::emitterCell();
  trail->setContents(spark);
  trail->setBirthRate(45);
  trail->setLifetime(1.5f);
  trail->setVelocity(100);
  trail->setEmissionLongitude(2 * kPi);
  trail->setEmissionRange(kPi / 7);
  trail->setYAcceleration(350);
  trail->setScale(0.4);
  trail->setScaleRange(0.1);
  trail->setScaleSpeed(-0.1);
  trail->setAlphaSpeed(-0.7f);
  trail->setBeginTime(0.01);
  trail->setDuration(0.7);

  auto explosion = EmitterCell::emitterCell();
  explosion->setName("explosion");
  explosion->setContents(spark);
  explosion->setBirthRate(9000);
  explosion->setLifetime(1.0f);
  explosion->setVelocity(100);
  explosion->setEmissionRange(2 * kPi);
  explosion->setYAcceleration(50);
  explosion->setScale(0.6);
  explosion->setScaleSpeed(-0.5);
  explosion->setSpin(2.0);
  explosion->setAlphaSpeed(-0.2f);
  explosion->setBeginTime(0.95);
  explosion->setDuration(0.1);

  auto preSpark = EmitterCell::emitterCell();
  preSpark->setName("preSpark");
  preSpark->setBirthRate(80);
  preSpark->setLifetime(1.5f);
  preSpark->setVelocity(explosion->velocity() * 0.7);
  preSpark->setEmissionRange(explosion->emissionRange());
  preSpark->setYAcceleration(explosion->yAcceleration() * -0.55);
  preSpark->setColor(Color::white());
  preSpark->setRedSpeed(100);
  preSpark->setGreenSpeed(100);
  preSpark->setBlueSpeed(100);
  preSpark->setBeginTime(explosion->beginTime() - 0.1);

  auto flash = EmitterCell::emitterCell();
  flash->setContents(spark);
  flash->setBirthRate(10);
  flash->setLifetime(0.05f);
  flash->setYAcceleration(-250);
  flash->setScale(0.4);
  flash->setBeginTime(0.7);

  preSpark->setEmitterCells({flash});
  rocket->setEmitterCells({trail, explosion, preSpark});
  layer->setEmitterCells({rocket});
  return Scene{"fireworks, shake burst (birth rate 8)", {layer}};
}

Scene fireAtAmountFour() {
  const float amount = 4.0f;
  const Color red(0.8, 0, 0, 0.1);
  auto fireLayer = EmitterLayer::layer();
  fireLayer->setEmitterPosition({kWidth / 2, kHeight - 100});
  fireLayer->setEmitterSize({amount * 50.0, 0});
  fireLayer->setEmitterMode(ui::EmitterMode::Outline);
  fireLayer->setEmitterShape(ui::EmitterShape::Sphere);
  fireLayer->setRenderMode(ui::EmitterRenderMode::Additive);

  auto smokeLayer = EmitterLayer::layer();
  smokeLayer->setEmitterPosition({kWidth / 2, kHeight - 100});
  smokeLayer->setEmitterMode(ui::EmitterMode::Points);

  auto fire = EmitterCell::emitterCell();
  fire->setName("fire");
  fire->setBirthRate(static_cast<float>(static_cast<int>(amount * 500.0f)));
  fire->setLifetime(amount);
  fire->setLifetimeRange(amount * 0.35f);
  fire->setVelocity(-80);
  fire->setVelocityRange(30);
  fire->setEmissionLongitude(kPi / 2);
  fire->setEmissionRange(kPi);
  fire->setYAcceleration(-200);
  fire->setScaleSpeed(0.3);
  fire->setColor(red);
  fire->setContents(glow(32, 2.0, 0xffffff));

  auto smoke = EmitterCell::emitterCell();
  smoke->setName("smoke");
  smoke->setBirthRate(11);
  smoke->setLifetime(static_cast<float>(static_cast<int>(amount * 4)));
  smoke->setVelocity(-40);
  smoke->setVelocityRange(20);
  smoke->setEmissionLongitude(-kPi / 2);
  smoke->setEmissionRange(kPi / 4);
  smoke->setYAcceleration(-160);
  smoke->setScale(0.1);
  smoke->setScaleSpeed(0.7);
  smoke->setAlphaSpeed(-0.12f);
  smoke->setSpin(1);
  smoke->setSpinRange(6);
  smoke->setColor(red);
  smoke->setContents(glow(64, 1.2, 0xd0d0d0, 0.5));

  smokeLayer->setEmitterCells({smoke});
  fireLayer->setEmitterCells({fire});
  return Scene{"fire, amount 4", {smokeLayer, fireLayer}};
}

}  // namespace bench
