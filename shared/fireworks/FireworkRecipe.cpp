/*
 * Builds the fireworks particle tree. makeCells creates five cells and nests them: the layer emits
 * only rockets, each rocket emits trail, explosion and preSpark, and preSpark emits flash.
 * makeEmitterLayer wraps the rocket in an additive layer. Within the rocket's 1 s lifetime, begin
 * times and durations set the sequence: trail from 0.01 s for 0.7 s, flash at 0.7 s, preSpark from
 * 0.85 s, explosion from 0.95 s for 0.1 s. preSpark has to be filled after explosion, because it
 * reads its values from it.
 */
#include "shared/fireworks/FireworkRecipe.h"

#include <numbers>

namespace FireworkRecipe {

namespace {

constexpr double kPi = std::numbers::pi;

}  // namespace

Cells makeCells(const std::shared_ptr<platform::Image>& spark, float rocketColorRange) {
  Cells cells;

  // Each cell is created and stored in the returned struct through a reference, so the caller gets
  // every cell, not only the rocket.
  auto& rocket = cells.rocket = ui::EmitterCell::emitterCell();
  rocket->setName("firework");
  rocket->setBirthRate(1);
  rocket->setLifetime(1.0f);
  rocket->setVelocity(400);
  rocket->setVelocityRange(200);
  rocket->setEmissionLongitude(-kPi / 2);
  rocket->setEmissionLatitude(0);
  rocket->setEmissionRange(kPi / 4);
  rocket->setYAcceleration(-50);
  rocket->setColor(platform::Color::gray());
  rocket->setRedRange(rocketColorRange);
  rocket->setGreenRange(rocketColorRange);
  rocket->setBlueRange(rocketColorRange);

  auto& trail = cells.trail = ui::EmitterCell::emitterCell();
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

  auto& explosion = cells.explosion = ui::EmitterCell::emitterCell();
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
  // The explosion begins just before the rocket's 1.0 s lifetime ends and lasts only 0.1 s.
  explosion->setBeginTime(0.95);
  explosion->setDuration(0.1);

  // The pre-burst sparkle follows the burst: its values are read back from the explosion cell.
  auto& preSpark = cells.preSpark = ui::EmitterCell::emitterCell();
  preSpark->setName("preSpark");
  preSpark->setBirthRate(80);
  preSpark->setLifetime(1.5f);
  // Traced: velocity 100 × 0.7 = 70, yAcceleration 50 × -0.55 = -27.5, emissionRange 2π, beginTime
  // 0.95 - 0.1 = 0.85.
  preSpark->setVelocity(explosion->velocity() * 0.7);
  preSpark->setEmissionRange(explosion->emissionRange());
  preSpark->setYAcceleration(explosion->yAcceleration() * -0.55);
  preSpark->setColor(platform::Color::white());
  preSpark->setRedSpeed(100);
  preSpark->setGreenSpeed(100);
  preSpark->setBlueSpeed(100);
  preSpark->setBeginTime(explosion->beginTime() - 0.1);

  auto& flash = cells.flash = ui::EmitterCell::emitterCell();
  flash->setContents(spark);
  flash->setBirthRate(10);
  flash->setLifetime(0.05f);
  flash->setYAcceleration(-250);
  flash->setScale(0.4);
  flash->setBeginTime(0.7);

  // flash hangs under preSpark, not under the rocket.
  preSpark->setEmitterCells({flash});
  // The sub-cells are attached last, once every cell has all its values.
  rocket->setEmitterCells({trail, explosion, preSpark});
  return cells;
}

std::shared_ptr<ui::EmitterLayer> makeEmitterLayer(const Cells& cells, float birthRate) {
  auto layer = ui::EmitterLayer::layer();
  // FireworkView's layoutSubviews moves the emitter to the bottom centre of its bounds, replacing
  // this position.
  layer->setEmitterPosition({200, 200});
  layer->setRenderMode(ui::EmitterRenderMode::Additive);
  // A rate of 0 launches no rockets, which is how FireworkView starts.
  layer->setBirthRate(birthRate);
  layer->setEmitterCells({cells.rocket});
  return layer;
}

}  // namespace FireworkRecipe
