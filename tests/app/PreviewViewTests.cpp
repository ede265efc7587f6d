// The demo screen's fireworks and fire-sign previews: what they do differently from the plug-ins'
// renderers (colour ranges, running from creation, layer tree, pictures of the main bundle, the fire
// lit at once), their own shake detection on the manual clock, and their teardown.

#include <gtest/gtest.h>

#include <numbers>

#include "TapestraFixture.h"
#include "app/DynamicWall/LiveFirework/LiveFireworkWallpaper.h"
#include "app/DynamicWall/SignFire/SignFireview.h"
#include "platform/motion/Accelerometer.h"
#include "platform/ui/Window.h"
#include "shared/firesign/FireSignRecipe.h"
#include "shared/tables/CreativeWallpapers.h"

namespace app_tests {
namespace {

using platform::motion::Acceleration;
using platform::motion::Accelerometer;

// Every preview here is built on the four-inch device, with a manual clock that only moves when a
// test moves it.
class PreviewTest : public DeviceTest {
 protected:
  PreviewTest() { useDevice(kFourInch); }
  // One sample to every running accelerometer, handled, and its hand-off to the main queue run.
  void sample(Acceleration acceleration) {
    Accelerometer::shared().deliverSample(acceleration);
    Accelerometer::shared().waitUntilDelivered();
    clock_.runPending();
  }
  // An x of 2.0 is above the 1.5 g threshold, so it counts as a shake.
  void shake() { sample({2.0, -1.0, 0.0}); }
  // Moves the clock to `seconds` after the test's start.
  void runTo(double seconds) { clock_.advance(start_ + seconds - clock_.now()); }

  platform::dispatch::ManualClock clock_;
  // Declared after clock_, so it is read from the clock already built. runTo advances by the
  // difference: with start_ 100 and now 102, runTo(5) advances 3 to reach 105. Step tables list
  // their times in increasing order.
  double start_ = clock_.now();
};

// --- fireworks ---

TEST_F(PreviewTest, FireworksRunFromCreationWithWiderColourRanges) {
  const auto view = LiveFireworkWallpaper::create({0, 0, 320, 480});
  const auto& emitter = *view->emitterLayer();
  // A birth rate of 1 straight after creation, with no setAnimating call.
  EXPECT_EQ(emitter.birthRate(), 1.0f) << "rockets rise without setAnimating";
  const auto& rocket = *emitter.emitterCells().at(0);
  EXPECT_EQ(rocket.name(), "firework");
  EXPECT_EQ(rocket.redRange(), 0.6f);
  EXPECT_EQ(rocket.greenRange(), 0.6f);
  EXPECT_EQ(rocket.blueRange(), 0.6f);
  // The emitter sits at the bottom centre, (160, 480) for a 480-high frame. It moves to (160, 568)
  // after the resize and layout.
  EXPECT_EQ(emitter.emitterPosition(), ui::Point(160, 480));
  view->setFrame({0, 0, 320, 568});
  view->layoutIfNeeded();
  EXPECT_EQ(emitter.emitterPosition(), ui::Point(160, 568));
  EXPECT_TRUE(view->isShakeDetectable());
  EXPECT_FALSE(view->isShaking());
}

TEST_F(PreviewTest, FireworksLayersLieInTheViewsOwnLayerAndFillItsBounds) {
  const auto view = LiveFireworkWallpaper::create({0, 0, 320, 480});
  EXPECT_TRUE(view->subviews().empty()) << "the image views are never subviews";
  const std::vector<std::shared_ptr<ui::Layer>> order{view->backgroundView()->layerPointer(), view->emitterLayer(),
                                                      view->foregroundView()->layerPointer()};
  // The layers go in this order: background, then emitter, then foreground, so sparks are drawn
  // between the two pictures.
  EXPECT_EQ(view->layer().sublayers(), order);
  EXPECT_EQ(view->backgroundView()->frame(), ui::Rect(0, 0, 320, 480)) << "no wallpaper rect";
  EXPECT_EQ(view->foregroundView()->frame(), ui::Rect(0, 0, 320, 480));
  EXPECT_EQ(view->backgroundView()->image(), nullptr) << "no pictures before the theme";
  EXPECT_EQ(view->backgroundColor(), std::nullopt);
  // The spark is the rocket's first sub-cell, and it has contents.
  ASSERT_TRUE(view->emitterLayer()->emitterCells().at(0)->emitterCells().at(0)->contents())
      << "the spark of the main bundle";
  EXPECT_EQ(LiveFireworkWallpaper::identifier(), "MagicWallpaper");
}

TEST_F(PreviewTest, FireworksThemeFollowsTheIdentifier) {
  const auto view = LiveFireworkWallpaper::create({0, 0, 320, 568});
  view->setBackgroundWallpaperType(CreativeWallpapers::kFireworksSecondTheme);
  EXPECT_EQ(view->backgroundView()->image()->resourceName(), "firework_cti_2_2.jpg");
  EXPECT_EQ(view->foregroundView()->image()->resourceName(), "firework_cti_2_1.data");
  // After the second theme, the fire-sign identifier leaves the pictures as they were.
  view->setBackgroundWallpaperType(CreativeWallpapers::kFireSign);
  EXPECT_EQ(view->backgroundView()->image()->resourceName(), "firework_cti_2_2.jpg")
      << "another identifier changes nothing";
}

TEST_F(PreviewTest, OnlyAPositiveComponentAboveOneAndAHalfGStartsABurst) {
  const struct {
    Acceleration sample;
    bool bursts;
  } cases[] = {{{1.6, 0, 0}, true}, {{0, 0, 1.6}, true}, {{-2.0, 0, 0}, false}, {{1.5, 1.5, 1.5}, false}};
  // 1.6 on x or on z bursts. -2.0 does not: only a positive component counts. 1.5 on all three
  // does not burst although the magnitude is about 2.6, so the test is strictly above 1.5 on one
  // component.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sample.x << ", " << c.sample.y << ", " << c.sample.z);
    const auto view = LiveFireworkWallpaper::create({0, 0, 320, 568});
    testing_support::ConsoleCapture console;
    sample(c.sample);
    // A burst is 8, eight times the resting rate of 1.
    EXPECT_EQ(view->emitterLayer()->birthRate(), c.bursts ? 8.0f : 1.0f);
    EXPECT_EQ(view->isShaking(), c.bursts);
    // Every sample is logged with each component in %f format, whether it bursts or not.
    EXPECT_TRUE(console.contains(platform::format("%f, %f, %f", c.sample.x, c.sample.y, c.sample.z)));
  }
}

TEST_F(PreviewTest, BurstIsEightfoldForFiveSecondsThenPausesForThreeAndShakesMeanwhileDoNothing) {
  const auto view = LiveFireworkWallpaper::create({0, 0, 320, 568});
  const struct {
    double at;
    bool shake;
    float rate;
  } steps[] = {{0, true, 8},  {2, true, 8},   {4.9, false, 8},  {5, false, 0},   {7, true, 0},
               {8, false, 1}, {8.1, true, 8}, {13.1, false, 0}, {16.1, false, 1}};
  // Trace: a shake at 0 starts the burst. The shake at 2 does not extend it, and the rate falls to
  // 0 at 5. The shake at 7, inside the three-second pause, is ignored, and the rate is back to 1
  // at 8. The shake at 8.1 bursts again until 13.1, then pauses until 16.1.
  for (const auto& step : steps) {
    runTo(step.at);
    if (step.shake) shake();
    EXPECT_EQ(view->emitterLayer()->birthRate(), step.rate) << "at " << step.at << " s";
  }
  EXPECT_FALSE(view->isShaking());
}

TEST_F(PreviewTest, FireworksGoingMidBurstStopTheAccelerometerAndLeaveNoTimer) {
  // Not const, so the view can be destroyed mid-test. While it lives, it holds one accelerometer
  // manager.
  auto view = LiveFireworkWallpaper::create({0, 0, 320, 568});
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 1u);
  shake();
  // At 6 the burst that began at 0 has ended and the pause timer is pending. Destroying the view
  // must cancel that timer and stop the manager.
  runTo(6);
  view.reset();
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 0u);
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  // Runs past the point where the pause would have ended.
  runTo(10);  // nothing fires into a view that has gone
}

TEST_F(PreviewTest, AnAccelerometerErrorEndsShakeDetectionForGood) {
  const auto fireworks = LiveFireworkWallpaper::create({0, 0, 320, 568});
  const auto fire = SignFireview::create({0, 0, 320, 568});
  // One error is delivered while both previews are running. Both managers stop, and the shake
  // after it changes neither view.
  Accelerometer::shared().deliverError({platform::motion::MotionError::kSensorFailure, "sensor failure"});
  Accelerometer::shared().waitUntilDelivered();
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 0u);
  shake();
  EXPECT_EQ(fireworks->emitterLayer()->birthRate(), 1.0f);
  EXPECT_FALSE(fire->isShaking());
}

// --- fire sign ---

float fireBirthRate(const SignFireview& view) { return view.fire()->birthRate(); }

TEST_F(PreviewTest, FireSignBurnsAtOnceUnderItsSignWithTheFirstColour) {
  const auto view = SignFireview::create({0, 0, 320, 568});
  // The rate is 1000 at creation, before any touch or shake.
  EXPECT_EQ(fireBirthRate(*view), 1000.0f) << "amount 2.0 with no further call";
  EXPECT_EQ(view->fire()->lifetime(), 2.0f);
  EXPECT_EQ(view->fireEmitter()->emitterSize(), ui::Size(100, 0));
  EXPECT_EQ(view->smoke()->lifetime(), 8.0f);
  EXPECT_EQ(view->fire()->color(), FireSignRecipe::colorTable()[0]);
  EXPECT_EQ(view->smoke()->color(), FireSignRecipe::colorTable()[0]) << "made with entry 1, recoloured by the amount";
  EXPECT_EQ(view->backgroundColor(), ui::Color::black());
  const auto sublayers = view->layer().sublayers();
  ASSERT_EQ(sublayers.size(), 3u);
  EXPECT_EQ(sublayers[0], view->smokeEmitter());
  EXPECT_EQ(sublayers[1], view->fireEmitter());
  const auto subviews = view->subviews();
  ASSERT_EQ(subviews.size(), 1u);
  // The sign's layer is the last sublayer, above the smoke and fire emitters.
  EXPECT_EQ(sublayers[2], subviews[0]->layerPointer()) << "the sign lies over both emitters";
  const auto& front = dynamic_cast<ui::ImageView&>(*subviews[0]);
  ASSERT_TRUE(front.image());
  EXPECT_EQ(front.image()->resourceName(), "firesign_front.data");
  EXPECT_EQ(front.frame(), ui::Rect(0, 0, 320, 568));
  // On a 480-high view the sign keeps its 568 height and is moved up by (568 − 480) / 2 = 44,
  // which centres it.
  EXPECT_EQ(SignFireview::create({0, 0, 320, 480})->subviews()[0]->frame(), ui::Rect(0, -44, 320, 568));
}

TEST_F(PreviewTest, FireSignShakeRelightsInTheNextColourAndIgnoresShakesForTwoAndAHalfSeconds) {
  const auto view = SignFireview::create({0, 0, 320, 568});
  // A negative component is ignored here as well.
  sample({-2.0, 0, 0});
  EXPECT_FALSE(view->isShaking());
  const struct {
    double at;
    bool shake;
    float birthRate;
    int shakeCount;
  } steps[] = {{0, true, 0, 0}, {1, true, 0, 0},       {1.5, false, 1000, 1}, {2.4, false, 1000, 1},
               {3, true, 0, 1}, {4.5, false, 1000, 2}, {5.4, true, 1000, 2},  {5.6, true, 0, 2}};
  // Trace: the shake at 0 puts the fire out, and the one at 1 falls within 2.5 s and is ignored.
  // The fire relights at 1.5 with count 1. The shake at 3 is accepted and relights at 4.5 with
  // count 2. At 5.4 only 2.4 s have passed since 3, so it is ignored; at 5.6, 2.6 s have passed,
  // so it is accepted.
  for (const auto& step : steps) {
    runTo(step.at);
    if (step.shake) sample({0, 0, 1.6});
    EXPECT_EQ(fireBirthRate(*view), step.birthRate) << "at " << step.at << " s";
    EXPECT_EQ(view->shakeCount(), step.shakeCount) << "at " << step.at << " s";
  }
  // Two relights have moved the colour to entry 2.
  EXPECT_EQ(view->fire()->color(), FireSignRecipe::colorTable()[2]);
}

TEST_F(PreviewTest, FireSignShakeEffectsInTheDarkEachAdvanceTheColour) {
  const auto view = SignFireview::create({0, 0, 320, 568});
  // Called directly, setShakeEffect skips the 2.5-second ignore window. Each call relights 1.5 s
  // later and advances the colour, so the relights come at 1.5 and 2.5.
  view->setShakeEffect();
  runTo(1);
  view->setShakeEffect();  // the flame is still out from the first
  // At 1.49 the first relight is not yet due, so the fire is still out.
  runTo(1.49);
  EXPECT_EQ(fireBirthRate(*view), 0.0f);
  runTo(1.5);  // the first relight
  EXPECT_EQ(view->shakeCount(), 1);
  EXPECT_EQ(view->fire()->color(), FireSignRecipe::colorTable()[1]);
  EXPECT_EQ(fireBirthRate(*view), 1000.0f);
  runTo(2.5);  // the second, one colour further
  EXPECT_EQ(view->shakeCount(), 2);
  EXPECT_EQ(view->fire()->color(), FireSignRecipe::colorTable()[2]);
  EXPECT_EQ(view->smoke()->color(), FireSignRecipe::colorTable()[2]);
  EXPECT_EQ(fireBirthRate(*view), 1000.0f);
  EXPECT_EQ(clock_.pendingTimers(), 1u) << "only the next sample";
}

TEST_F(PreviewTest, FireSignFollowsTouchesAndItsTeardownStopsTheAccelerometer) {
  auto view = SignFireview::create({0, 0, 320, 568});
  auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  window->addSubview(view);
  window->makeKeyAndVisible();
  // A touch at the top, y 0, gives 2000. A move to y 284, half of 568, gives 1000.
  window->sendTouchBegan(1, {160, 0});
  EXPECT_EQ(fireBirthRate(*view), 2000.0f);
  window->sendTouchMoved(1, {160, 284});
  EXPECT_EQ(fireBirthRate(*view), 1000.0f);
  window->sendTouchEnded(1, {160, 284});
  shake();
  // The window holds the view as a subview, so it is released first. After that, resetting the
  // view ends the last reference, stops the manager and clears the relight the shake had
  // scheduled. Running to 3 then passes the point where that relight would have come.
  window.reset();
  view.reset();
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 0u);
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  runTo(3);
}

}  // namespace
}  // namespace app_tests
