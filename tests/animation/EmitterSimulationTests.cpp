// The emitter's simulation on the manual clock: births, lifetimes, windows, sub-cells, shapes,
// motion and reproducibility.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/animation/EmitterLayer.h"
#include "platform/dispatch/Dispatch.h"

namespace {

using platform::Color;
using ui::EmitterCell;
using ui::EmitterLayer;

// Builds a named cell from a birth rate in particles per second and a lifetime in seconds, leaving
// every other property at the cell's defaults.
std::shared_ptr<EmitterCell> makeCell(const char* name, float birthRate, float lifetime) {
  auto cell = EmitterCell::emitterCell();
  cell->setName(name);
  cell->setBirthRate(birthRate);
  cell->setLifetime(lifetime);
  return cell;
}

// Each test gets its own manual clock and layer, and the tests rely on clock.advance moving the
// time that the layer reads from platform::dispatch::now().
class Emitter : public ::testing::Test {
 protected:
  platform::dispatch::ManualClock clock;
  std::shared_ptr<EmitterLayer> layer = EmitterLayer::layer();

  // Copies every particle the layer visits into a vector, so tests can filter and count them in an
  // ordinary loop.
  std::vector<EmitterLayer::ParticleState> particles() const {
    std::vector<EmitterLayer::ParticleState> all;
    layer->forEachParticle([&](const EmitterLayer::ParticleState& p) { all.push_back(p); });
    return all;
  }
};

// A begin time in the past starts the emitter as if it had run since then, and it runs on with
// the clock from there (never frozen ahead of it).
TEST_F(Emitter, ABeginTimeInThePastStartsItFilled) {
  // At 60 births a second and a one-second lifetime, the steady count is 60. Three seconds back is
  // past one lifetime, so the count is already steady at the start.
  layer->setEmitterCells({makeCell("spark", 60, 1)});
  layer->setBeginTime(platform::dispatch::now() - 3);
  EXPECT_DOUBLE_EQ(layer->beginTime(), platform::dispatch::now() - 3);
  EXPECT_NEAR(static_cast<double>(layer->particleCount()), 60, 1.5);
  // Simulated time advances in whole steps of kStep, hence the tolerance.
  EXPECT_NEAR(layer->simulatedTime(), 3, EmitterLayer::kStep);
  clock.advance(0.5);
  EXPECT_NEAR(static_cast<double>(layer->particleCount()), 60, 1.5);
  EXPECT_NEAR(layer->simulatedTime(), 3.5, EmitterLayer::kStep);
}

// Once a case's time is past its lifetime, the count settles at cell rate × layer rate × lifetime.
// Before that it is the rates × elapsed time. For example, 30/s lasting 2 s gives 60, 60 × 2.5 × 1
// gives 150, and 60 for 0.5 s gives 30.
TEST_F(Emitter, BirthsFollowRatesAndLifetimes) {
  struct Case {
    float cellRate, layerRate, lifetime;
    double after;
    double expected;
  } cases[] = {
      {60, 1, 1, 0.5, 30},   // still filling up
      {60, 1, 1, 3, 60},     // steady: rate x lifetime
      {60, 2.5, 1, 3, 150},  // the layer's rate multiplies
      {30, 1, 2, 5, 60},
      {60, 0, 1, 3, 0},      // a layer rate of 0 makes nothing
      {0, 1, 1, 3, 0},
  };
  for (const Case& c : cases) {
    // A fresh layer for each case keeps particles from carrying over between cases.
    auto emitter = EmitterLayer::layer();
    emitter->setEmitterCells({makeCell("spark", c.cellRate, c.lifetime)});
    emitter->setBirthRate(c.layerRate);
    // Runs the layer forward by the given seconds directly, without touching the clock.
    emitter->simulate(c.after);
    // The 1.5 margin allows for births landing on whole simulation steps.
    EXPECT_NEAR(static_cast<double>(emitter->particleCount()), c.expected, 1.5)
        << c.cellRate << " x " << c.layerRate << " for " << c.after << " s";
  }
}

TEST_F(Emitter, AdvancesLazilyWithTheClock) {
  layer->setEmitterCells({makeCell("spark", 60, 10)});
  // A new layer has simulated nothing. Each later query catches up to the clock: 30 after 0.5 s at
  // 60/s, and 60 after 1 s, since a 10 s lifetime lets none die.
  EXPECT_EQ(layer->particleCount(), 0u);
  clock.advance(0.5);
  EXPECT_NEAR(static_cast<double>(layer->particleCount()), 30, 1);
  EXPECT_NEAR(layer->simulatedTime(), 0.5, EmitterLayer::kStep);
  clock.advance(0.5);
  EXPECT_NEAR(static_cast<double>(layer->particleCount()), 60, 1);
  // Asking for an earlier time leaves the simulated time at 1.0.
  layer->advanceTo(platform::dispatch::now() - 1);  // never backwards
  EXPECT_NEAR(layer->simulatedTime(), 1.0, EmitterLayer::kStep);
}

TEST_F(Emitter, LayerBirthRateZeroLetsLiveParticlesRunOut) {
  auto cell = makeCell("spark", 100, 1.0f);
  // Lifetimes vary between 0.75 and 1.25 s, so the steady count at 100/s is about 100.
  cell->setLifetimeRange(0.25f);
  layer->setEmitterCells({cell});
  clock.advance(3);
  const std::size_t steady = layer->particleCount();
  EXPECT_GT(steady, 80u);
  EXPECT_TRUE(layer->isContinuouslyAnimating());

  // A layer rate of 0 stops births but leaves live particles running. After 0.7 s only those with
  // the longer lifetimes remain.
  layer->setBirthRate(0);
  clock.advance(0.7);
  const std::size_t meanwhile = layer->particleCount();
  EXPECT_GT(meanwhile, 0u);
  EXPECT_LT(meanwhile, steady);
  clock.advance(0.6);  // past the longest lifetime (1.25 s)
  EXPECT_EQ(layer->particleCount(), 0u);
  // With no particles and no births, the layer stops asking for continuous animation.
  EXPECT_FALSE(layer->isContinuouslyAnimating());
}

TEST_F(Emitter, ReproducibleForASeed) {
  // The emitters differ only in seed. The lifetime range, velocity range, full emission range and
  // circle shape all draw random numbers, so both the count and the positions depend on the seed.
  auto run = [](unsigned seed) {
    auto emitter = EmitterLayer::layer();
    emitter->setSeed(seed);
    auto cell = makeCell("spark", 200, 1.0f);
    cell->setLifetimeRange(0.5f);
    cell->setVelocity(50);
    cell->setVelocityRange(30);
    cell->setEmissionRange(2 * std::numbers::pi);
    emitter->setEmitterCells({cell});
    emitter->setEmitterShape(ui::EmitterShape::Circle);
    emitter->setEmitterSize({20, 0});
    emitter->simulate(2.5);
    double sum = 0;
    // Folds both coordinates of every particle into one number to compare between runs.
    emitter->forEachParticle([&](const EmitterLayer::ParticleState& p) { sum += p.position.x * 3 + p.position.y; });
    return std::pair{emitter->particleCount(), sum};
  };
  // Two runs with seed 7 must match exactly, and seed 8 must differ in both count and positions.
  const auto first = run(7), second = run(7), other = run(8);
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
  EXPECT_NE(first.first, other.first);
  EXPECT_NE(first.second, other.second);
}

TEST_F(Emitter, CellEmitsOnlyInItsWindow) {
  // The cell emits 60/s only between 1.0 and 1.5 s after the layer starts. That gives 0 at 0.9, 15
  // at 1.25 and 30 at 1.5, and a lifetime of 100 keeps those 30 alive at 4.0.
  auto cell = makeCell("spark", 60, 100);
  cell->setBeginTime(1.0);
  cell->setDuration(0.5);
  layer->setEmitterCells({cell});
  struct Step {
    double at;
    double expected;
  } steps[] = {{0.9, 0}, {1.25, 15}, {1.5, 30}, {4.0, 30}};
  for (const Step& s : steps) {
    // This clock is never advanced, so each target lies s.at seconds past the clock's current
    // time.
    layer->advanceTo(clock.now() + s.at);
    EXPECT_NEAR(static_cast<double>(layer->particleCount()), s.expected, 1) << "at " << s.at;
  }
}

TEST_F(Emitter, DisabledCellEmitsNothing) {
  auto cell = makeCell("spark", 60, 10);
  cell->setEnabled(false);
  layer->setEmitterCells({cell});
  // A disabled cell makes nothing, even at 60/s for a whole second.
  layer->simulate(1);
  EXPECT_EQ(layer->particleCount(), 0u);
}

// A parent flying right at 100 points/s; its sub-cell emits 40/s from parent age 0.5 to 0.75.
class SubCells : public Emitter {
 protected:
  // Each red rocket is born once a second and flies along x at 100 points/s. The child's window
  // counts from each rocket's own age. The child is nested under the parent, and only the parent
  // goes on the layer.
  void SetUp() override {
    parent->setVelocity(100);
    parent->setColor(Color(1, 0, 0, 1));
    child->setBeginTime(0.5);
    child->setDuration(0.25);
    parent->setEmitterCells({child});
    layer->setEmitterCells({parent});
  }
  // These members are set before SetUp runs, so SetUp can configure them.
  std::shared_ptr<EmitterCell> parent = makeCell("rocket", 1, 10);
  std::shared_ptr<EmitterCell> child = makeCell("spark", 40, 100);
};

TEST_F(SubCells, EachParentEmitsInItsOwnWindow) {
  struct Step {
    double at;
    std::size_t parents;
    double children;
  } steps[] = {{1.2, 1, 0}, {2.0, 2, 10}, {2.9, 2, 20}};
  for (const Step& s : steps) {
    layer->advanceTo(clock.now() + s.at);
    EXPECT_EQ(layer->particleCountOfCell("rocket"), s.parents) << "at " << s.at;
    EXPECT_NEAR(static_cast<double>(layer->particleCountOfCell("spark")), s.children, 1) << "at " << s.at;
  }
}

TEST_F(SubCells, StartAtTheParentsPlaceInItsColourAndScale) {
  parent->setScale(0.5);
  child->setScale(0.6);
  layer->simulate(2.0);
  std::size_t children = 0;
  for (const auto& p : particles()) {
    if (p.cell != child.get()) continue;
    ++children;
    // The child velocity is 0, so each spark stays where its rocket was: 100 points/s × ages 0.5
    // to 0.75.
    EXPECT_GE(p.position.x, 50 - 2);  // where the parent was at ages 0.5 to 0.75
    EXPECT_LE(p.position.x, 75 + 2);
    EXPECT_NEAR(p.position.y, 0, 1e-3);
    // The spark takes the parent's colour, and scales multiply: 0.5 × 0.6 = 0.3.
    EXPECT_EQ(p.color, Color(1, 0, 0, 1));
    EXPECT_NEAR(p.scale, 0.3, 1e-6);
  }
  EXPECT_GT(children, 5u);
}

// The child's longitude is added to the parent's heading. For example, −π/2 + π/2 = 0 flies along
// +x, and π/2 + π = 3π/2 flies along −y.
TEST_F(SubCells, EmissionAnglesCountFromTheParentsHeading) {
  constexpr double kPi = std::numbers::pi;
  struct Case {
    double parentLongitude, childLongitude;
    double x, y;  // the direction the child's particles fly in
  } cases[] = {
      {0, 0, 1, 0},               // straight ahead
      {-kPi / 2, 0, 0, -1},       // ahead of a parent that flies up
      {-kPi / 2, 2 * kPi, 0, -1},  // a whole turn is ahead too
      {-kPi / 2, kPi / 2, 1, 0},  // a quarter turn from up, towards y: right
      {kPi / 2, kPi, 0, -1},      // backwards from a parent that flies down
  };
  for (const Case& c : cases) {
    auto emitter = EmitterLayer::layer();
    // The fixture cells are changed in place for each case before a fresh emitter takes them.
    parent->setEmissionLongitude(c.parentLongitude);
    child->setEmissionLongitude(c.childLongitude);
    child->setVelocity(200);
    emitter->setEmitterCells({parent});
    emitter->simulate(3.0);  // the first parent was born at about 1 s: its children are over 1 s old
    // A unit vector along the parent's flight.
    const platform::Point heading{std::cos(c.parentLongitude), std::sin(c.parentLongitude)};
    std::size_t children = 0;
    emitter->forEachParticle([&](const EmitterLayer::ParticleState& p) {
      // Only sparks older than 1 s are checked. At 200 points/s they have flown more than 200
      // points from where they were emitted.
      if (p.cell != child.get() || p.age < 1) return;
      ++children;
      // From about where the parent emitted it (62.5 +- 12.5 points along its heading).
      const double qx = p.position.x - 62.5 * heading.x, qy = p.position.y - 62.5 * heading.y;
      const double length = std::hypot(qx, qy);
      EXPECT_GT(length, 200);
      // The cosine between the spark's offset and the expected direction must be above 0.99.
      EXPECT_GT((qx * c.x + qy * c.y) / length, 0.99) << c.parentLongitude << " + " << c.childLongitude;
    });
    EXPECT_GT(children, 5u);
  }
}

TEST_F(SubCells, OutliveTheirParent) {
  // The first rocket, born at about 1 s, dies at age 0.6, which is 0.1 s into the window. The
  // sparks it made stay alive, and by 1.8 s the next rocket is not yet born.
  parent->setLifetime(0.6f);  // dies inside the sub-cell's window
  layer->simulate(1.8);
  EXPECT_EQ(layer->particleCountOfCell("rocket"), 0u);
  EXPECT_NEAR(static_cast<double>(layer->particleCountOfCell("spark")), 4, 1);  // 0.1 s at 40/s
}

// The layer sits at (200, 300) with a size of 100 × 40. A line reaches 50 either side, the
// rectangle's corners are hypot(50, 20) away, circle outlines lie exactly 100 away, and sphere
// points collapse to the position.
TEST_F(Emitter, ShapesPlaceParticles) {
  struct Case {
    ui::EmitterShape shape;
    ui::EmitterMode mode;
    double minDistance, maxDistance;  // from the emitter position, in the x-y plane
    bool flat;                        // y stays at the position's
  } cases[] = {
      {ui::EmitterShape::Point, ui::EmitterMode::Volume, 0, 0, true},
      {ui::EmitterShape::Line, ui::EmitterMode::Outline, 0, 50, true},
      {ui::EmitterShape::Line, ui::EmitterMode::Points, 50, 50, true},
      {ui::EmitterShape::Rectangle, ui::EmitterMode::Surface, 0, std::hypot(50, 20), false},
      {ui::EmitterShape::Circle, ui::EmitterMode::Outline, 100, 100, false},
      {ui::EmitterShape::Circle, ui::EmitterMode::Surface, 0, 100, false},
      {ui::EmitterShape::Sphere, ui::EmitterMode::Outline, 0, 100, false},
      {ui::EmitterShape::Sphere, ui::EmitterMode::Points, 0, 0, true},
  };
  for (const Case& c : cases) {
    auto emitter = EmitterLayer::layer();
    emitter->setEmitterPosition({200, 300});
    emitter->setEmitterSize({100, 40});
    emitter->setEmitterShape(c.shape);
    emitter->setEmitterMode(c.mode);
    emitter->setEmitterCells({makeCell("spark", 300, 10)});
    emitter->simulate(1);
    // With 300 births a second for one second, fewer than 250 particles stops the case.
    ASSERT_GT(emitter->particleCount(), 250u);
    double farthest = 0;
    emitter->forEachParticle([&](const EmitterLayer::ParticleState& p) {
      const double distance = std::hypot(p.position.x - 200, p.position.y - 300);
      farthest = std::max(farthest, distance);
      EXPECT_GE(distance, c.minDistance - 1e-3);
      EXPECT_LE(distance, c.maxDistance + 1e-3);
      if (c.flat) {
        EXPECT_NEAR(p.position.y, 300, 1e-3);
      }
    });
    // Reaching 90% of the largest distance shows that particles fill the shape rather than
    // bunching near the centre.
    EXPECT_GE(farthest, c.maxDistance * 0.9) << static_cast<int>(c.shape);
  }
}

TEST_F(Emitter, MotionScaleSpinAndColourChangeWithAge) {
  auto cell = makeCell("spark", 1, 10);
  cell->setVelocity(100);
  cell->setEmissionLongitude(-std::numbers::pi / 2);  // up
  cell->setYAcceleration(50);
  cell->setXAcceleration(10);
  cell->setScale(0.6);
  cell->setScaleSpeed(-0.5);
  cell->setSpin(2);
  cell->setColor(Color(0.5, 0.5, 0.5, 1));
  cell->setRedSpeed(0.25f);
  cell->setAlphaSpeed(-0.2f);
  layer->setEmitterPosition({100, 500});
  layer->setEmitterCells({cell});
  // Particles are born once a second from about 1 s, so at 1.9 s there is one particle aged
  // between 0.8 and 1.0.
  layer->simulate(1.9);  // one particle, born at about 1 s
  const auto all = particles();
  ASSERT_EQ(all.size(), 1u);
  const auto& p = all[0];
  const double t = p.age;
  EXPECT_GT(t, 0.8);
  EXPECT_LT(t, 1.0);
  // Half of each acceleration times t² is added to the motion. At t = 0.9 this gives x = 100 + 5 ×
  // 0.81 = 104.05, and y = 500 − 90 + 25 × 0.81 = 430.25.
  EXPECT_NEAR(p.position.x, 100 + 5 * t * t, 0.5);
  EXPECT_NEAR(p.position.y, 500 - 100 * t + 25 * t * t, 1.0);
  // Each speed changes its property linearly with age. Green has no speed, so it stays at 0.5.
  EXPECT_NEAR(p.scale, 0.6 - 0.5 * t, 1e-3);
  EXPECT_NEAR(p.rotation, 2 * t, 1e-3);
  EXPECT_NEAR(p.color.r, 0.5 + 0.25 * t, 0.02);
  EXPECT_NEAR(p.color.g, 0.5, 1e-6);
  EXPECT_NEAR(p.color.a, 1 - 0.2 * t, 0.02);
}

TEST_F(Emitter, RangesVaryWithinTheirBounds) {
  // Each range is ± around its base: lifetime 2 ± 0.5, scale 1 ± 0.25, and red 0.5 ± 0.5.
  auto cell = makeCell("spark", 500, 2);
  cell->setLifetimeRange(0.5f);
  cell->setScale(1);
  cell->setScaleRange(0.25);
  cell->setColor(Color(0.5, 0.5, 0.5, 1));
  cell->setRedRange(0.5f);
  layer->setEmitterCells({cell});
  // Half a second is shorter than the shortest lifetime of 1.5 s, so every particle born is still
  // there to check. About 250 of them are enough to reach the extremes.
  layer->simulate(0.5);
  double lowRed = 1, highRed = 0;
  for (const auto& p : particles()) {
    EXPECT_GE(p.lifetime, 1.5 - 1e-5);
    EXPECT_LE(p.lifetime, 2.5 + 1e-5);
    EXPECT_GE(p.scale, 0.75 - 1e-5);
    EXPECT_LE(p.scale, 1.25 + 1e-5);
    lowRed = std::min(lowRed, p.color.r), highRed = std::max(highRed, p.color.r);
  }
  EXPECT_LT(lowRed, 0.1);  // 0.5 +- 0.5, kept within 0...1
  EXPECT_GT(highRed, 0.9);
}

}  // namespace
