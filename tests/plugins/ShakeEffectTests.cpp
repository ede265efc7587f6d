// Shake detection in the built plug-ins, on the manual clock: what a sample does with detection
// closed and open, the fireworks burst and its window, the fire sign's 2.5 s window, and an
// accelerometer error.

#include <algorithm>

#include "PluginFixture.h"
#include "platform/motion/Accelerometer.h"

namespace plugins_test {
namespace {

class ShakeEffectTest : public PluginTest {
 protected:
  float rate(SBFProceduralWallpaper& fireworks) { return fireworksEmitter(fireworks).birthRate(); }
  std::size_t linesWith(const std::string& text) {
    const auto lines = console_.lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
  }
};

// One step of a script: at a time, a shake, the animation switched off, or a look at the rate.
struct Step {
  double at;
  enum What { Shake, AnimationOff, Rate } what;
  float rate = 0;
};

TEST_F(ShakeEffectTest, FireworksBurstEightFoldForFiveSecondsThenPauseForThree) {
  const struct {
    const char* title;
    std::vector<Step> steps;
  } scripts[] = {
      {"a burst, a shake inside its window, a shake after it",
       {{0, Step::Shake}, {0, Step::Rate, 8}, {4, Step::Shake}, {4.9, Step::Rate, 8}, {5, Step::Rate, 0},
        {7.9, Step::Rate, 0}, {8, Step::Rate, 1}, {8.1, Step::Shake}, {8.1, Step::Rate, 8}, {13, Step::Rate, 8},
        {13.1, Step::Rate, 0}, {16.1, Step::Rate, 1}}},
      {"the animation switched off during the pause: the burst's end switches the rockets on again",
       {{0, Step::Shake}, {6, Step::AnimationOff}, {6, Step::Rate, 0}, {7.9, Step::Rate, 0}, {8, Step::Rate, 1}}},
      {"the animation switched off during the burst closes detection, the burst runs on",
       {{0, Step::Shake}, {1, Step::AnimationOff}, {1, Step::Rate, 0}, {2, Step::Shake}, {2, Step::Rate, 0},
        {5, Step::Rate, 0}, {8, Step::Rate, 1}, {9, Step::Shake}, {9, Step::Rate, 1}}},
  };
  for (const char* name : {"Halvenor", "Murdelle"}) {
    for (const auto& script : scripts) {
      SCOPED_TRACE(std::string(name) + ": " + script.title);
      const double start = clock_.now();
      auto wallpaper = make(name);
      wallpaper->setAnimating(true);
      for (const Step& step : script.steps) {
        runTo(start + step.at);
        if (step.what == Step::Shake) {
          shake();
        } else if (step.what == Step::AnimationOff) {
          wallpaper->setAnimating(false);
        } else {
          EXPECT_EQ(rate(*wallpaper), step.rate) << "at " << step.at << " s";
        }
      }
      wallpaper.reset();
      runTo(clock_.now() + 10);  // the burst's last steps let the wallpaper go
      EXPECT_EQ(clock_.pendingTimers(), 0u);
    }
  }
}

TEST_F(ShakeEffectTest, DetectionIsClosedUntilAnimationOpensItAndAfterItClosesIt) {
  const auto wallpaper = make("Halvenor");
  shake();
  EXPECT_EQ(rate(*wallpaper), 0.0f);
  wallpaper->setAnimating(true);
  shake();
  EXPECT_EQ(rate(*wallpaper), 8.0f);
  runTo(8);
  EXPECT_EQ(rate(*wallpaper), 1.0f);
  wallpaper->setAnimating(false);
  shake();
  runTo(14);
  EXPECT_EQ(rate(*wallpaper), 0.0f);
  EXPECT_EQ(clock_.pendingTimers(), 1u);  // only the next sample
}

TEST_F(ShakeEffectTest, ClosedDetectionLogsNothingOpenDetectionLogsEverySample) {
  const auto wallpaper = make("Halvenor");
  sample(3, 3, 3);
  EXPECT_TRUE(console_.lines().empty());
  EXPECT_EQ(rate(*wallpaper), 0.0f);

  wallpaper->setAnimating(true);
  const struct {
    double x, y, z;
    const char* line;
    bool shakes;
  } samples[] = {
      {-2.5, 0, 0, "-2.500000, 0.000000, 0.000000", false},  // signed: a strong pull the other way is none
      {1.5, 1.5, 1.5, "1.500000, 1.500000, 1.500000", false},  // strictly above
      {0, 0, 1.4, "0.000000, 0.000000, 1.400000", false},
      {0, 1.6, 0, "0.000000, 1.600000, 0.000000", true},
  };
  for (const auto& s : samples) {
    sample(s.x, s.y, s.z);
    EXPECT_EQ(linesWith(s.line), 1u) << s.line;
    EXPECT_EQ(rate(*wallpaper), s.shakes ? 8.0f : 1.0f) << s.line;
  }
  // Every sample is logged while detection is open, the periodic ones too.
  runTo(0.35);
  EXPECT_EQ(linesWith("0.000000, -1.000000, 0.000000"), 3u);
}

TEST_F(ShakeEffectTest, FireSignShakesWithinTwoAndAHalfSecondsDoNothing) {
  const auto wallpaper = make("Brenquil");
  wallpaper->setAnimating(true);
  auto& fire = fireCell(*wallpaper);
  const auto colour = [&fire] { return fire.color(); };
  EXPECT_EQ(colour(), ui::Color(0.8, 0, 0, 0.1));  // red

  shake();
  EXPECT_EQ(fire.birthRate(), 0.0f);  // out
  runTo(1);
  shake();  // inside the window: nothing
  EXPECT_EQ(fire.birthRate(), 0.0f);
  runTo(1.5);
  EXPECT_EQ(fire.birthRate(), 1000.0f);  // relit, once, in the next colour
  EXPECT_EQ(colour(), ui::Color(0, 0, 0.8, 0.1));
  runTo(2.9);
  EXPECT_EQ(fire.birthRate(), 1000.0f);
  EXPECT_EQ(colour(), ui::Color(0, 0, 0.8, 0.1));

  runTo(3);
  shake();  // the window has closed: the effect runs again
  EXPECT_EQ(fire.birthRate(), 0.0f);
  runTo(4.5);
  EXPECT_EQ(fire.birthRate(), 1000.0f);
  EXPECT_EQ(colour(), ui::Color(0, 0.8, 0.8, 0.1));
}

TEST_F(ShakeEffectTest, AnAccelerometerErrorEndsDetectionForGood) {
  const auto wallpaper = make("Halvenor");
  wallpaper->setAnimating(true);
  const std::size_t running = platform::motion::Accelerometer::shared().activeManagers();
  platform::motion::Accelerometer::shared().deliverError({platform::motion::MotionError::kSensorFailure, "broken"});
  settle();
  EXPECT_EQ(platform::motion::Accelerometer::shared().activeManagers(), running - 1);
  EXPECT_EQ(clock_.pendingTimers(), 0u);  // no more samples
  shake();
  runTo(1);
  EXPECT_EQ(rate(*wallpaper), 1.0f);
  wallpaper->setAnimating(false);
  wallpaper->setAnimating(true);  // animation does not restart the updates
  shake();
  EXPECT_EQ(rate(*wallpaper), 1.0f);
  EXPECT_TRUE(console_.lines().empty());  // nothing reported
}

}  // namespace
}  // namespace plugins_test
