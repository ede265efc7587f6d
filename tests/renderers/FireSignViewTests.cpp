// FireSignView: the layers and cells at creation, the flame amounts, touch control of the flame,
// the front images, the colour cycle over shakes and the 1.5 s relight, and the key paths that
// carry the amounts into the running emitters.

#include <gtest/gtest.h>

#include <numbers>

#include "WallpaperFixture.h"
#include "platform/ui/Window.h"
#include "shared/firesign/FireSignRecipe.h"
#include "shared/firesign/FireSignView.h"

namespace {

using wallpapers_test::WallpaperTest;
constexpr double kPi = std::numbers::pi;

// The five flame colours in the order the shake cycle visits them, each with alpha 0.1. kPurple is
// written as 0-255 channel values divided by 255, so exact equality with the recipe's colour
// depends on the same division.
const ui::Color kRed(0.8, 0, 0, 0.1), kBlue(0, 0, 0.8, 0.1), kCyan(0, 0.8, 0.8, 0.1), kYellow(0.8, 0.8, 0, 0.1),
    kPurple(202 / 255.0, 42 / 255.0, 214 / 255.0, 0.1);

// Inherits run() and clock_ from WallpaperTest. run() steps the emitters by simulated seconds, and
// clock_.advance() fires the relight timer at an exact moment.
class FireSignViewTest : public WallpaperTest {
 protected:
  // Views are made as shared_ptr for two reasons: the teardown and relight tests watch their
  // lifetime through weak_ptr, and Window::addSubview takes a shared pointer. The default 320x568
  // frame places the emitters at (160, 468).
  std::shared_ptr<FireSignView> make(ui::Rect frame = {0, 0, 320, 568}) { return std::make_shared<FireSignView>(frame); }
  // The fire cell as the running fire layer holds it.
  static const ui::EmitterCell& runningFire(FireSignView& view) { return *view.fireEmitter()->emitterCells().at(0); }
  // Reads cell 0 from the smoke layer itself, so a test sees what the running emitter holds rather
  // than only the view's handle. at() throws if the layer has no cells.
  static const ui::EmitterCell& runningSmoke(FireSignView& view) { return *view.smokeEmitter()->emitterCells().at(0); }
};

// Smoke is drawn under the fire, and the front image over both. The front image is the only
// subview, starts with no picture and takes no touches, so touches fall through to the view.
TEST_F(FireSignViewTest, CreationStacksSmokeFireAndFrontImageOnBlack) {
  const auto view = make();
  EXPECT_EQ(view->backgroundColor(), ui::Color::black());
  const auto& sublayers = view->layer().sublayers();
  ASSERT_EQ(sublayers.size(), 3u);
  EXPECT_EQ(sublayers[0], view->smokeEmitter());
  EXPECT_EQ(sublayers[1], view->fireEmitter());
  EXPECT_EQ(sublayers[2], view->imageFront()->layerPointer());
  EXPECT_EQ(view->subviews().size(), 1u);
  EXPECT_EQ(view->imageFront()->image(), nullptr);
  EXPECT_FALSE(view->imageFront()->isUserInteractionEnabled());
  EXPECT_EQ(view->shakeCount(), 0);

  const auto& fire = *view->fireEmitter();
  // x is half the width of 320. y is 100 points above the bottom edge: 568 - 100 = 468.
  EXPECT_EQ(fire.emitterPosition(), ui::Point(160, 468));
  EXPECT_EQ(fire.emitterSize(), ui::Size(160, 0));
  // The fire spreads over an outline 160 wide, while the smoke below leaves from a single point.
  EXPECT_EQ(fire.emitterMode(), ui::EmitterMode::Outline);
  EXPECT_EQ(fire.emitterShape(), ui::EmitterShape::Sphere);
  EXPECT_EQ(fire.renderMode(), ui::EmitterRenderMode::Additive);
  const auto& smoke = *view->smokeEmitter();
  EXPECT_EQ(smoke.emitterPosition(), ui::Point(160, 468));
  EXPECT_EQ(smoke.emitterMode(), ui::EmitterMode::Points);
  EXPECT_EQ(smoke.emitterShape(), ui::EmitterShape::Point);
  EXPECT_EQ(smoke.emitterSize(), ui::Size(0, 0));
  EXPECT_EQ(smoke.renderMode(), ui::EmitterRenderMode::Unordered);
}

// For a 480-high frame the wallpaper keeps its 568 height and is centred: y = (480 - 568) / 2 =
// -44. The emitter sits at 480 - 100 = 380.
TEST_F(FireSignViewTest, EmittersArePlacedOnceFromTheBoundsAtCreation) {
  const auto view = make({0, 0, 320, 480});
  EXPECT_EQ(view->getWallpaperRect(), ui::Rect(0, -44, 320, 568));
  EXPECT_EQ(view->imageFront()->frame(), ui::Rect(0, -44, 320, 568));
  EXPECT_EQ(view->fireEmitter()->emitterPosition(), ui::Point(160, 380));
  // Resizing and then forcing layout must not move the emitter, because its position is set only
  // at creation.
  view->setFrame({0, 0, 320, 568});
  view->layoutIfNeeded();
  EXPECT_EQ(view->fireEmitter()->emitterPosition(), ui::Point(160, 380));
}

TEST_F(FireSignViewTest, CellsCarryTheirCreationValues) {
  const auto view = make();
  const auto& fire = *view->fire();
  const auto& smoke = *view->smoke();
  // Identity, not equality: the view's fire() and smoke() handles are the very cells the layers
  // run, so changing a handle changes the running flame.
  EXPECT_EQ(&runningFire(*view), &fire);
  EXPECT_EQ(&runningSmoke(*view), &smoke);
  // Every value is widened to double, so float-typed properties compare exactly against literals
  // written as floats (see -0.12f). Rows marked unset pin the cell defaults.
  struct Row {
    const char* what;
    double actual;
    double expected;
  };
  const Row rows[] = {
      {"fire birthRate", fire.birthRate(), 100},
      {"fire lifetime", fire.lifetime(), 50},
      {"fire lifetimeRange", fire.lifetimeRange(), 17.5},
      {"fire velocity", fire.velocity(), -80},
      {"fire velocityRange", fire.velocityRange(), 30},
      {"fire emissionLongitude", fire.emissionLongitude(), kPi / 2},
      {"fire emissionRange", fire.emissionRange(), kPi},
      {"fire yAcceleration", fire.yAcceleration(), -200},
      {"fire scale (unset)", fire.scale(), 1},
      {"fire scaleSpeed", fire.scaleSpeed(), 0.3},
      {"fire alphaSpeed (unset)", fire.alphaSpeed(), 0},
      {"fire spin (unset)", fire.spin(), 0},
      {"smoke birthRate", smoke.birthRate(), 11},
      {"smoke lifetime", smoke.lifetime(), 10},
      {"smoke lifetimeRange (unset)", smoke.lifetimeRange(), 0},
      {"smoke velocity", smoke.velocity(), -40},
      {"smoke velocityRange", smoke.velocityRange(), 20},
      {"smoke emissionLongitude", smoke.emissionLongitude(), -kPi / 2},
      {"smoke emissionRange", smoke.emissionRange(), kPi / 4},
      {"smoke yAcceleration", smoke.yAcceleration(), -160},
      {"smoke scale", smoke.scale(), 0.1},
      {"smoke scaleSpeed", smoke.scaleSpeed(), 0.7},
      {"smoke alphaSpeed", smoke.alphaSpeed(), static_cast<double>(-0.12f)},
      {"smoke spin", smoke.spin(), 1},
      {"smoke spinRange", smoke.spinRange(), 6},
  };
  // The row's label names the property that failed.
  for (const Row& row : rows) EXPECT_EQ(row.actual, row.expected) << row.what;
  EXPECT_EQ(fire.name(), "fire");
  EXPECT_EQ(smoke.name(), "smoke");
  EXPECT_EQ(fire.color(), kRed);
  EXPECT_EQ(smoke.color(), kRed);
  ASSERT_NE(fire.contents(), nullptr);
  ASSERT_NE(smoke.contents(), nullptr);
  EXPECT_EQ(fire.contents()->resourceName(), "Fire.data");
  EXPECT_EQ(smoke.contents()->resourceName(), "Smoke.data");
}

TEST_F(FireSignViewTest, ColourTableIsBuiltAnewInItsOrder) {
  const auto table = FireSignRecipe::colorTable();
  const ui::Color expected[] = {kRed, kBlue, kCyan, kYellow, kPurple};
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i], expected[i]) << i;
  // The shake count wraps over the five colours: 5 gives index 0 (red) and 7 gives index 2 (cyan).
  EXPECT_EQ(FireSignRecipe::colorForShakeCount(5), kRed);
  EXPECT_EQ(FireSignRecipe::colorForShakeCount(7), kCyan);
}

// The values one fire amount should produce on the running cells and on the fire layer's width.
struct AmountCase {
  float amount;
  float fireBirthRate, fireLifetime, fireLifetimeRange;
  double fireWidth;
  float smokeLifetime;
};

TEST_F(FireSignViewTest, FireAmountSetsTheRunningCellsThroughTheirKeyPaths) {
  // For amount a, the fire's birth rate is 500a, its lifetime is a, its lifetime range is 0.35a
  // and the layer width is 50a. For example, 0.4 gives 200, 0.4, 0.14 and 20. The smoke's lifetime
  // is 8 at 2 and 16 at 4, but 1 rather than 1.6 at 0.4.
  const AmountCase cases[] = {
      {0, 0, 0, 0, 0, 0},
      {0.4f, 200, 0.4f, 0.14f, 0.4f * 50.0, 1},
      {2, 1000, 2, 0.7f, 100, 8},
      {4, 2000, 4, 1.4f, 200, 16},
  };
  // One view serves all cases, so each amount overwrites the previous one, and every expectation
  // reflects only the latest call.
  const auto view = make();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    view->setFireAmount(c.amount);
    const auto& fire = runningFire(*view);
    EXPECT_EQ(fire.birthRate(), c.fireBirthRate);
    EXPECT_EQ(fire.lifetime(), c.fireLifetime);
    // 0.35a is not exact in float, so this check allows a few units in the last place.
    EXPECT_FLOAT_EQ(fire.lifetimeRange(), c.fireLifetimeRange);
    EXPECT_DOUBLE_EQ(view->fireEmitter()->emitterSize().width, c.fireWidth);
    EXPECT_EQ(view->fireEmitter()->emitterSize().height, 0);
    EXPECT_EQ(runningSmoke(*view).lifetime(), c.smokeLifetime);
    EXPECT_EQ(runningSmoke(*view).color(), kRed);
    // Never changed after creation: the smoke's birth rate and the layers' own rates.
    EXPECT_EQ(runningSmoke(*view).birthRate(), 11);
    // Both layers keep a birth rate of 1, so only the cell rates above decide how much is emitted.
    EXPECT_EQ(view->fireEmitter()->birthRate(), 1.0f);
    EXPECT_EQ(view->smokeEmitter()->birthRate(), 1.0f);
  }
}

// Switching animation on sets amount 2 (500 x 2 = 1000 a second). Switching it off sets amount 0,
// which also shrinks the fire's outline to zero width.
TEST_F(FireSignViewTest, AnimatingBurnsAtTwoOrGoesDark) {
  const auto view = make();
  view->setAnimating(true);
  EXPECT_EQ(runningFire(*view).birthRate(), 1000);
  view->setAnimating(false);
  EXPECT_EQ(runningFire(*view).birthRate(), 0);
  EXPECT_EQ(view->fireEmitter()->emitterSize().width, 0);
}

TEST_F(FireSignViewTest, AmountsReachTheRunningEmitter) {
  const auto view = make();
  view->setFireAmount(0.4f);
  run(2);
  // Counted after 2 simulated seconds, longer than a flame at amount 0.4 lives.
  const std::size_t low = view->fireEmitter()->particleCountOfCell("fire");
  view->setFireAmount(4);
  run(2);
  const std::size_t high = view->fireEmitter()->particleCountOfCell("fire");
  EXPECT_GT(low, 40u);     // about 200 a second living 0.26 to 0.54 s
  EXPECT_GT(high, 20 * low);  // 2000 a second living about 4 s
  // Once the flame is dark, both layers must empty: no cell keeps emitting.
  view->setAnimating(false);
  run(6);  // the longest flame lives 4 x 1.35 s; smoke now lives 0 s
  EXPECT_EQ(view->fireEmitter()->particleCount(), 0u);
  EXPECT_EQ(view->smokeEmitter()->particleCount(), 0u);
}

// A y position and the fire amount it should produce.
struct TouchCase {
  double yFraction;  // of the view's height; outside 0...1 reached by moving a touch
  float amount;
};

TEST_F(FireSignViewTest, TouchHeightSetsTheAmount) {
  // The amount is 4 x (568 - y) / 568, held between 0.4 and 4. For example, y = 0.75 x 568 gives 4
  // x 142 / 568 = 1. Fractions of 0.9 and above all land on 0.4, and -0.2 (4.8 unclamped) lands on
  // 4.
  const TouchCase cases[] = {
      {1.0, 0.4f}, {0.95, 0.4f}, {0.9, 0.4f}, {0.75, 1.0f}, {0.5, 2.0f}, {0.25, 3.0f},
      {0.0, 4.0f}, {-0.2, 4.0f}, {1.2, 0.4f},
  };
  const auto view = make();
  // Touches reach the view only through a visible key window of the screen's size.
  auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  window->addSubview(view);
  window->makeKeyAndVisible();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.yFraction);
    const double y = 568 * c.yFraction;
    // The amount is reset to 0 first, so the value read after touchesBegan can only come from the
    // touch.
    view->setFireAmount(0);
    window->sendTouchBegan(1, {160, 300});  // touchesBegan: 4 x 268 / 568
    EXPECT_FLOAT_EQ(runningFire(*view).lifetime(), FireSignRecipe::amountForTouch(300, 568));
    window->sendTouchMoved(1, {160, y});
    EXPECT_FLOAT_EQ(runningFire(*view).lifetime(), c.amount);
    // The birth rate is the amount times 500, truncated to a whole number and stored as float:
    // 0.4f gives 200.
    EXPECT_EQ(runningFire(*view).birthRate(), static_cast<float>(static_cast<int>(c.amount * 500.0f)));
    window->sendTouchEnded(1, {160, y});
    EXPECT_FLOAT_EQ(runningFire(*view).lifetime(), c.amount);  // the end of a touch changes nothing
  }
  // The window is hidden so it leaves nothing behind for later tests.
  window->setHidden(true);
}

// Presets 1 to 7 each have a front picture. 0, 8 and -1 fall back to picture 1. The resource names
// are used as they stand.
TEST_F(FireSignViewTest, FrontImageByPresetWithImageOneOutsideTheRange) {
  const std::pair<int, const char*> cases[] = {
      {1, "firesing_froreground_1.data"}, {4, "firesing_froreground_4.data"}, {7, "firesing_froreground_7.data"},
      {0, "firesing_froreground_1.data"}, {8, "firesing_froreground_1.data"}, {-1, "firesing_froreground_1.data"},
  };
  const auto view = make();
  for (const auto& [n, name] : cases) {
    view->setWallpaperGround(n);
    ASSERT_NE(view->imageFront()->image(), nullptr) << n;
    EXPECT_EQ(view->imageFront()->image()->resourceName(), name) << n;
  }
}

TEST_F(FireSignViewTest, EachShakeRelightsInTheNextColourAfterOneAndAHalfSeconds) {
  // After six shakes the count is 6, which wraps to index 1, so the last relight is blue again.
  const ui::Color expected[] = {kBlue, kCyan, kYellow, kPurple, kRed, kBlue};
  const auto view = make();
  view->setAnimating(true);
  ui::Color before = kRed;
  for (int shake = 0; shake < 6; ++shake) {
    SCOPED_TRACE(shake);
    // Amount 3 is set before each shake to show that the relight ignores it and always burns at 2.
    view->setFireAmount(3);
    view->setShakeEffect();
    EXPECT_EQ(runningFire(*view).birthRate(), 0);  // out at once
    // 1.49 s is just short of the relight. The fire stays dark and keeps the previous colour until
    // then.
    clock_.advance(1.49);
    EXPECT_EQ(runningFire(*view).birthRate(), 0);
    EXPECT_EQ(view->fire()->color(), before);
    // The extra 0.01 s reaches exactly 1.5 s. In that single step the count rises, both cells take
    // the next colour, and the flame relights.
    clock_.advance(0.01);
    EXPECT_EQ(view->shakeCount(), shake + 1);
    EXPECT_EQ(view->fire()->color(), expected[shake]);
    EXPECT_EQ(view->smoke()->color(), expected[shake]);
    EXPECT_EQ(runningFire(*view).birthRate(), 1000);  // amount 2.0 whatever it was before
    before = expected[shake];
  }
}

// The relight is on a timer that switching animation off at 0.5 s does not cancel: the flame still
// comes back at 1.5 s.
TEST_F(FireSignViewTest, RelightComesEvenAfterAnimatingWasSwitchedOff) {
  const auto view = make();
  view->setAnimating(true);
  view->setShakeEffect();
  clock_.advance(0.5);
  view->setAnimating(false);
  EXPECT_EQ(runningFire(*view).birthRate(), 0);
  clock_.advance(1.0);
  EXPECT_EQ(runningFire(*view).birthRate(), 1000);
  EXPECT_EQ(view->fire()->color(), kBlue);
  // shakeCount survives the switch: the next shake goes on from blue.
  view->setAnimating(false);
  view->setShakeEffect();
  clock_.advance(1.5);
  EXPECT_EQ(view->fire()->color(), kCyan);
}

// Each shake schedules its own relight. The first lands at 1.5 s with count 1 (blue) even though
// the second shake came later, and the second lands at 2.5 s with count 2 (cyan).
TEST_F(FireSignViewTest, TwoShakesWithinTheDarkAdvanceTheColourTwice) {
  const auto view = make();
  view->setShakeEffect();
  clock_.advance(1.0);
  view->setShakeEffect();
  clock_.advance(0.5);
  EXPECT_EQ(view->fire()->color(), kBlue);
  EXPECT_EQ(runningFire(*view).birthRate(), 1000);
  clock_.advance(1.0);
  EXPECT_EQ(view->shakeCount(), 2);
  EXPECT_EQ(view->fire()->color(), kCyan);
  EXPECT_EQ(runningFire(*view).birthRate(), 1000);
}

// A touch at y = 1 during the dark sets amount 4 x 567 / 568, about 3.99, or about 1996 births a
// second. The colour stays red because only the relight advances it, and the relight at 1.5 s then
// resets the amount to 2.
TEST_F(FireSignViewTest, TouchInTheDarkRelightsInTheOldColourUntilTheRelight) {
  const auto view = make();
  auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  window->addSubview(view);
  window->makeKeyAndVisible();
  view->setShakeEffect();
  clock_.advance(0.5);
  window->sendTouchBegan(1, {160, 1});
  window->sendTouchEnded(1, {160, 1});
  EXPECT_GT(runningFire(*view).birthRate(), 1900);
  EXPECT_EQ(view->fire()->color(), kRed);
  clock_.advance(1.0);
  EXPECT_EQ(view->fire()->color(), kBlue);
  EXPECT_EQ(runningFire(*view).birthRate(), 1000);
  window->setHidden(true);
}

// A pending relight holds a strong reference to the view. Once the test drops its own pointer, the
// view lives on until the timer fires at 1.5 s.
TEST_F(FireSignViewTest, PendingRelightKeepsTheViewAlive) {
  auto view = make();
  view->setShakeEffect();
  const std::weak_ptr<FireSignView> weak = view;
  view.reset();
  EXPECT_FALSE(weak.expired());
  clock_.advance(1.5);
  EXPECT_TRUE(weak.expired());
}

// Two fresh views, stepped through 60 frames of 1/30 s each, must give identical particle counts
// frame by frame. The last count must be above 0 so an empty flame cannot pass.
TEST_F(FireSignViewTest, OneSeedGivesTheSameFlameEveryRun) {
  std::vector<std::size_t> runs[2];
  for (auto& counts : runs) {
    const auto view = make();
    view->setAnimating(true);
    for (int frame = 0; frame < 60; ++frame) {
      run(1.0 / 30);
      counts.push_back(view->fireEmitter()->particleCount());
      counts.push_back(view->smokeEmitter()->particleCount());
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_GT(runs[0].back(), 0u);
}

// Dropping the only pointer frees the fire layer, its cell and the front image, so no reference
// cycle keeps any of them alive.
TEST_F(FireSignViewTest, TeardownTakesTheLayersAndFrontImageOut) {
  auto view = make();
  const std::weak_ptr<ui::EmitterLayer> fire = view->fireEmitter();
  const std::weak_ptr<ui::EmitterCell> cell = view->fire();
  const std::weak_ptr<ui::View> front = view->imageFront();
  view.reset();
  EXPECT_TRUE(fire.expired());
  EXPECT_TRUE(cell.expired());
  EXPECT_TRUE(front.expired());
}

}  // namespace
