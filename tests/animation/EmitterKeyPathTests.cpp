// Changing a running emitter through key paths ("emitterCells.<name>.<property>").

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/dispatch/Dispatch.h"

namespace {

using platform::Color;
using platform::Value;
using ui::EmitterCell;
using ui::EmitterLayer;

// The fixture is a layer with two top-level cells, fire at 100 births a second and smoke at 50,
// each living 1 s, with ember nested under smoke so that paths can reach a second level.
class KeyPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    fire->setName("fire");
    fire->setBirthRate(100);
    fire->setLifetime(1);
    smoke->setName("smoke");
    smoke->setBirthRate(50);
    smoke->setLifetime(1);
    ember->setName("ember");
    smoke->setEmitterCells({ember});
    layer->setEmitterCells({fire, smoke});
  }

  // The tests advance this clock to run the emitters for a given time.
  platform::dispatch::ManualClock clock;
  std::shared_ptr<EmitterLayer> layer = EmitterLayer::layer();
  std::shared_ptr<EmitterCell> fire = EmitterCell::emitterCell();
  std::shared_ptr<EmitterCell> smoke = EmitterCell::emitterCell();
  std::shared_ptr<EmitterCell> ember = EmitterCell::emitterCell();
};

// At 100 births a second and a 1 s lifetime, the count levels at about 100 after 2 s. With births
// stopped, 1.1 s outlives every fire particle, so the fire count drops to 0 while smoke stays near
// 50.
TEST_F(KeyPaths, ReachTheCellsOfARunningEmitter) {
  clock.advance(2);
  EXPECT_NEAR(static_cast<double>(layer->particleCountOfCell("fire")), 100, 2);
  EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.fire.birthRate", Value(0)));
  EXPECT_EQ(fire->birthRate(), 0.0f);
  clock.advance(1.1);
  EXPECT_EQ(layer->particleCountOfCell("fire"), 0u);
  EXPECT_NEAR(static_cast<double>(layer->particleCountOfCell("smoke")), 50, 2);  // untouched

  // No particle dies within 0.5 s of a 1 s lifetime, so 1000 births a second gives about 500.
  EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.fire.birthRate", Value(1000)));
  clock.advance(0.5);
  EXPECT_NEAR(static_cast<double>(layer->particleCountOfCell("fire")), 500, 2);
}

// A value reads back at the property's own precision. Float properties return the float-rounded
// input, while velocity, yAcceleration and beginTime keep the double unchanged. The bare
// "birthRate" path addresses the layer itself.
TEST_F(KeyPaths, StoreInThePropertysPrecision) {
  struct Case {
    const char* path;
    double value;
    double expected;
  } cases[] = {
      {"emitterCells.fire.lifetime", 0.05, static_cast<double>(0.05f)},
      {"emitterCells.fire.lifetimeRange", 4 * 0.35, static_cast<double>(static_cast<float>(4 * 0.35))},
      {"emitterCells.fire.alphaSpeed", -0.7, static_cast<double>(-0.7f)},
      {"emitterCells.fire.velocity", 0.1, 0.1},
      {"emitterCells.fire.yAcceleration", 50 * -0.55, 50 * -0.55},
      {"emitterCells.smoke.emitterCells.ember.birthRate", 0.1, static_cast<double>(0.1f)},
      {"emitterCells.smoke.emitterCells.ember.beginTime", 0.85, 0.85},
      {"birthRate", 0.1, static_cast<double>(0.1f)},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(layer->setValueForKeyPath(c.path, Value(c.value))) << c.path;
    const auto read = layer->valueForKeyPath(c.path);
    ASSERT_TRUE(read.has_value()) << c.path;
    // Exact equality is intended, because the stored value must match a float cast of the same
    // input.
    EXPECT_EQ(read->realOr(-1), c.expected) << c.path;
  }
  EXPECT_EQ(ember->birthRate(), 0.1f);
  EXPECT_EQ(layer->birthRate(), 0.1f);
}

TEST_F(KeyPaths, ColourAndIntegerValues) {
  const Color purple(202.0 / 255, 42.0 / 255, 214.0 / 255, 0.1);
  EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.smoke.color", EmitterCell::colorValue(purple)));
  EXPECT_EQ(smoke->color(), purple);
  EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.smoke.lifetime", Value(16)));
  EXPECT_EQ(smoke->lifetime(), 16.0f);
  EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.smoke.enabled", Value(false)));
  EXPECT_FALSE(smoke->isEnabled());

  // Particles born after the change carry the new colour.
  layer->simulate(0.5);
  // Counts every particle that is not from fire; with smoke disabled for 0.5 s, there should be
  // none.
  std::size_t seen = 0;
  layer->forEachParticle([&](const EmitterLayer::ParticleState& p) {
    if (p.cell == fire.get()) return;
    ++seen;
  });
  EXPECT_EQ(seen, 0u);  // disabled
  EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.smoke.enabled", Value(true)));
  // 0.5 s at 50 births a second gives about 25 smoke particles, hence the bound of 20.
  layer->simulate(0.5);
  std::size_t purples = 0;
  layer->forEachParticle([&](const EmitterLayer::ParticleState& p) {
    if (p.cell != smoke.get()) return;
    ++purples;
    EXPECT_NEAR(p.color.r, purple.r, 1e-6);
    EXPECT_NEAR(p.color.g, purple.g, 1e-6);
    EXPECT_NEAR(p.color.b, purple.b, 1e-6);
    EXPECT_NEAR(p.color.a, purple.a, 1e-6);
  });
  EXPECT_GT(purples, 20u);
}

// For each bad path, bad value type or missing cell, the setter returns false and writes a console
// line naming the path. A fresh capture per case ties each line to its own case.
TEST_F(KeyPaths, UnknownPathsAreLoggedNotFatal) {
  const struct {
    const char* path;
    Value value;
  } cases[] = {
      {"emitterCells.nothing.birthRate", Value(1)},
      {"emitterCells.fire.nothing", Value(1)},
      {"emitterCells.fire", Value(1)},
      {"emitterCells.", Value(1)},
      {"emitterCells.fire.birthRate.more", Value(1)},
      {"emitterCells.smoke.emitterCells.nothing.birthRate", Value(1)},
      {"emitterCells.fire.color", Value(1)},          // not a colour
      {"emitterCells.fire.birthRate", Value("fast")},  // not a number
      {"nothing", Value(1)},
      {"birthRate", Value("fast")},
  };
  for (const auto& c : cases) {
    testing_support::ConsoleCapture console;
    EXPECT_FALSE(layer->setValueForKeyPath(c.path, c.value)) << c.path;
    EXPECT_TRUE(console.contains(c.path)) << c.path;
  }
  // None of the failed sets changed fire's birth rate.
  EXPECT_EQ(fire->birthRate(), 100.0f);
  EXPECT_FALSE(layer->valueForKeyPath("emitterCells.nothing.birthRate").has_value());
}

// With two cells of one name, only the first in the list takes the change, and the second keeps
// the default scale of 1.
TEST_F(KeyPaths, FirstCellOfTheNameIsReached) {
  auto second = EmitterCell::emitterCell();
  second->setName("fire");
  layer->setEmitterCells({fire, second});
  EXPECT_TRUE(layer->setValueForKeyPath("emitterCells.fire.scale", Value(2.0)));
  EXPECT_EQ(fire->scale(), 2.0);
  EXPECT_EQ(second->scale(), 1.0);
}

// A three-component array gets alpha 1, while two components or a value that is not an array give
// no colour.
TEST(EmitterCellColour, ValuesRoundTrip) {
  const Color colour(0.8, 0.8, 0, 0.1);
  EXPECT_EQ(EmitterCell::colorFromValue(EmitterCell::colorValue(colour)), colour);
  EXPECT_EQ(EmitterCell::colorFromValue(Value(platform::Array{0.5, 0.25, 1})), Color(0.5, 0.25, 1, 1));
  EXPECT_FALSE(EmitterCell::colorFromValue(Value(platform::Array{0.5, 0.25})).has_value());
  EXPECT_FALSE(EmitterCell::colorFromValue(Value("red")).has_value());
}

}  // namespace
