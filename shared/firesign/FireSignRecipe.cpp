/*
 * Holds the settings shared by the fire-sign renderers as free functions: two place the fire and
 * smoke layers, two build their cells, and the rest retune those cells while they run. The cells
 * get fixed names because applyFireAmount reaches them by key paths built from those names, so the
 * layers must hold cells made here. Colours come from a five-entry table picked by shake count
 * modulo five. A touch height becomes a strength from 0.4 to 4.0, which applyFireAmount then
 * spreads over birth rate, lifetime, width and smoke lifetime.
 */
#include "shared/firesign/FireSignRecipe.h"

#include <numbers>
#include <string>

namespace FireSignRecipe {

namespace {

constexpr double kPi = std::numbers::pi;
// Both emitters use this offset, so fire and smoke start from the same point.
constexpr double kFlameAboveBottom = 100;

}  // namespace

std::array<platform::Color, 5> colorTable() {
  return {platform::Color(0.8, 0, 0, 0.1), platform::Color(0, 0, 0.8, 0.1), platform::Color(0, 0.8, 0.8, 0.1),
          platform::Color(0.8, 0.8, 0, 0.1), platform::Color(202 / 255.0, 42 / 255.0, 214 / 255.0, 0.1)};
}

platform::Color colorForShakeCount(int shakeCount) {
  const auto table = colorTable();
  // Example: shakeCount 7 gives 7 % 5 = 2, the third entry (0, 0.8, 0.8).
  return table[static_cast<std::size_t>(shakeCount) % table.size()];
}

void setUpFireEmitter(ui::EmitterLayer& fire, double width, double height) {
  // Example: height 568 puts the emitter at y = 468.
  fire.setEmitterPosition({width / 2, height - kFlameAboveBottom});
  fire.setEmitterSize({width / 2, 0});
  fire.setEmitterMode(ui::EmitterMode::Outline);
  fire.setEmitterShape(ui::EmitterShape::Sphere);
  fire.setRenderMode(ui::EmitterRenderMode::Additive);
}

void setUpSmokeEmitter(ui::EmitterLayer& smoke, double width, double height) {
  smoke.setEmitterPosition({width / 2, height - kFlameAboveBottom});
  smoke.setEmitterMode(ui::EmitterMode::Points);
}

std::shared_ptr<ui::EmitterCell> makeFireCell(std::shared_ptr<platform::Image> contents, platform::Color color) {
  auto fire = ui::EmitterCell::emitterCell();
  // The key paths in applyFireAmount are built from this name, so renaming the cell breaks them.
  fire->setName(kFireCellName);
  fire->setBirthRate(100);
  fire->setLifetime(50);
  fire->setLifetimeRange(17.5f);
  fire->setVelocity(-80);
  fire->setVelocityRange(30);
  fire->setEmissionLongitude(kPi / 2);
  fire->setEmissionRange(kPi);
  fire->setYAcceleration(-200);
  fire->setScaleSpeed(0.3);
  fire->setColor(color);
  fire->setContents(std::move(contents));
  return fire;
}

std::shared_ptr<ui::EmitterCell> makeSmokeCell(std::shared_ptr<platform::Image> contents, platform::Color color) {
  auto smoke = ui::EmitterCell::emitterCell();
  // Same dependency as the fire cell: the smoke key paths use kSmokeCellName.
  smoke->setName(kSmokeCellName);
  smoke->setBirthRate(11);
  smoke->setLifetime(10);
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
  smoke->setColor(color);
  smoke->setContents(std::move(contents));
  return smoke;
}

void applyFireAmount(ui::EmitterLayer& fire, ui::EmitterLayer& smoke, float amount, int shakeCount) {
  const std::string firePath = std::string("emitterCells.") + kFireCellName + ".";
  const std::string smokePath = std::string("emitterCells.") + kSmokeCellName + ".";
  // Example: amount 2.0 gives birth rate 1000, lifetime 2.0, lifetime range 0.7, emitter width 100
  // and smoke lifetime 8; amount 0.4 gives 200, 0.4, 0.14, 20 and int(1.6) = 1.
  const float birthRate = amount * 500.0f;
  fire.setValueForKeyPath(firePath + "birthRate", platform::Value(static_cast<int>(birthRate)));
  fire.setValueForKeyPath(firePath + "lifetime", platform::Value(static_cast<double>(amount)));
  // 0.35 is a double, so the product is computed in double, then narrowed to float and widened
  // again; the value passed keeps only float precision.
  fire.setValueForKeyPath(firePath + "lifetimeRange",
                          platform::Value(static_cast<double>(static_cast<float>(amount * 0.35))));
  // This replaces the width / 2 from setUpFireEmitter, so after the first call the width depends
  // only on the amount; amount 0 gives width 0 and birth rate 0.
  fire.setEmitterSize({amount * 50.0, 0});
  smoke.setValueForKeyPath(smokePath + "lifetime", platform::Value(static_cast<int>(amount * 4.0)));
  // Every call resets the smoke colour from shakeCount, so it overrides whatever colour the smoke
  // cell was created with.
  smoke.setValueForKeyPath(smokePath + "color", ui::EmitterCell::colorValue(colorForShakeCount(shakeCount)));
}

float amountForTouch(double y, double height) {
  // Example: height 568 and y 284 give r 0.5 and amount 2.0; y 600 gives a negative r, raised to
  // 0.1 (0.4); y -100 gives r above 1, lowered to 1.0 (4.0).
  const float difference = static_cast<float>(height - y);
  float r = static_cast<float>(difference / height);
  if (r > 1.0f) r = 1.0f;
  if (r < 0.1f) r = 0.1f;
  return 4 * r;
}

std::optional<float> amountForTouches(const ui::Event& event, const ui::View& view) {
  if (event.allTouches.empty()) return std::nullopt;
  // Only the first element of allTouches counts; any other touches are ignored.
  const double y = event.allTouches.front()->locationInView(&view).y;
  return amountForTouch(y, view.bounds().height());
}

void recolor(ui::EmitterCell* fire, ui::EmitterCell* smoke, int shakeCount) {
  const platform::Color color = colorForShakeCount(shakeCount);
  // Each null cell is skipped, so either cell may be absent.
  if (fire) fire->setColor(color);
  if (smoke) smoke->setColor(color);
}

}  // namespace FireSignRecipe
