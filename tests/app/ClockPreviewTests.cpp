// The application's clock preview scene: its one layout on both device classes, the pictures of
// the main bundle, hands running from creation, shake detection following the application's state,
// the chime on shake (heard through the silent sink, so it ends after its real length on the manual
// clock), and a rendered frame as the demo screen shows it (aspect fill).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TapestraFixture.h"
#include "app/DynamicWall/DynamicClock/MyScene.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/SystemSound.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/motion/Accelerometer.h"
#include "platform/sprite/SoundAction.h"
#include "platform/sprite/SpriteView.h"

namespace app_tests {
namespace {

constexpr double kPi = std::numbers::pi;
// 2014-06-01 09:00:00 UTC.
constexpr double kNineOClock = 1401613200.0;

class ClockPreviewTest : public DeviceTest {
 protected:
  // The scene as the demo screen makes it: the size of its view.
  std::shared_ptr<MyScene> make(const Device& device = kFourInch) {
    useDevice(device);
    return MyScene::sceneWithSize({320, device.screenHeight});
  }
  platform::dispatch::ManualClock clock_{kNineOClock};
};

TEST_F(ClockPreviewTest, OneLayoutBuiltAtOnceWithThePicturesOfTheMainBundle) {
  for (const Device& device : {kFourInch, kThreeAndAHalfInch}) {
    const auto scene = make(device);
    const double y = device.screenHeight == 480 ? 205 : 249;
    EXPECT_EQ(scene->postionY(), y) << device.model;
    EXPECT_EQ(scene->backgroundColor(), platform::Color::withWhite(0.93));
    const std::vector<std::shared_ptr<sprite::Node>> order{scene->backgroundIndex(), scene->hourIndex(), scene->minuteIndex(),
                                                            scene->secoundIndex(), scene->topIndex()};
    EXPECT_EQ(scene->children(), order);
    EXPECT_EQ(scene->backgroundIndex()->size(), sprite::Size(320, 576));
    EXPECT_EQ(scene->backgroundIndex()->position(), sprite::Point(160, device.screenHeight / 2));
    for (const auto& hand : {scene->hourIndex(), scene->minuteIndex(), scene->secoundIndex()}) {
      EXPECT_EQ(hand->size(), sprite::Size(11.536584854125977, 110.12194633483887));
      EXPECT_EQ(hand->position(), sprite::Point(160, y));
      EXPECT_TRUE(hand->hasActions());
    }
    EXPECT_EQ(scene->topIndex()->size(), sprite::Size(2.0975608825683594, 2.0975608825683594));
    for (const auto& node : order) {
      const auto& sprite = static_cast<const sprite::SpriteNode&>(*node);
      EXPECT_EQ(sprite.anchorPoint(), sprite::Point(0.5, 0.5));
      EXPECT_FALSE(sprite.texture()->isEmpty()) << "every picture is in Tapestra.app";
    }
  }
}

TEST_F(ClockPreviewTest, HandsRunFromTheFirstFrame) {
  const auto scene = make();
  const double local = AnalogClockScene::currentLocalizedTime();
  scene->processFrame(clock_.now());
  EXPECT_DOUBLE_EQ(scene->hourIndex()->zRotation(), AnalogClockScene::currentAngleInRadiansForHourIndex(local));
  clock_.advance(30);
  scene->processFrame(clock_.now());
  EXPECT_NEAR(scene->secoundIndex()->zRotation(), AnalogClockScene::currentAngleInRadiansForSecoundsIndex(local) - kPi, 1e-9);
}

TEST_F(ClockPreviewTest, ShakesAreDetectableWhileTheApplicationIsActive) {
  auto scene = make();
  EXPECT_TRUE(scene->isShakeDetectable());
  EXPECT_FALSE(scene->isShaking());
  auto& center = platform::NotificationCenter::defaultCenter();
  struct Step {
    const char* notification;
    bool detectable;
  };
  const Step steps[] = {{ui::ApplicationWillResignActiveNotification, false},
                        {ui::ApplicationDidBecomeActiveNotification, true},
                        {ui::ApplicationDidEnterBackgroundNotification, false},
                        {ui::ApplicationWillEnterForegroundNotification, true}};
  for (const Step& step : steps) {
    center.post(step.notification);
    EXPECT_EQ(scene->isShakeDetectable(), step.detectable) << step.notification;
  }
  const std::weak_ptr<MyScene> weak = scene;
  scene.reset();
  EXPECT_TRUE(weak.expired());
  center.post(ui::ApplicationDidEnterBackgroundNotification);  // nobody listens any more
}

// The scene with its chime, on the manual clock; samples reach it through the accelerometer.
class ClockChimeTest : public ClockPreviewTest {
 protected:
  ClockChimeTest() : scene_(make()) {}
  ~ClockChimeTest() override {
    scene_.reset();
    platform::audio::AudioSession::sharedInstance().setActive(true);
  }

  // A sample handed to the scene's queue, then the main queue's work and a frame of the scene.
  void sample(double x, double y, double z) {
    platform::motion::Accelerometer::shared().deliverSample({x, y, z});
    settle();
  }
  void settle() {
    platform::motion::Accelerometer::shared().waitUntilDelivered();
    clock_.runPending();
    scene_->processFrame(clock_.now());
  }
  // Moves the clock (samples at rest are taken on the way) and processes a frame.
  void after(double seconds) {
    clock_.advance(seconds);
    settle();
  }
  platform::audio::SystemSoundID chime() const {
    return dynamic_cast<const sprite::PlaySoundAction&>(*scene_->playMySound()).soundID();
  }
  int chimesPlaying() const { return platform::audio::systemSoundPlays(chime()); }
  std::size_t linesLogged(const std::string& line) const {
    const auto lines = console_.lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }

  testing_support::ConsoleCapture console_;
  std::shared_ptr<MyScene> scene_;
};

TEST_F(ClockChimeTest, TheChimeIsTheBundlesSoundAndLastsAsLongAsIt) {
  const auto& action = dynamic_cast<const sprite::PlaySoundAction&>(*scene_->playMySound());
  EXPECT_EQ(action.fileName(), "hourlychimebeg.m4a");
  ASSERT_NE(action.soundID(), 0u) << "the chime is in Tapestra.app";
  EXPECT_GT(action.duration(), 3.0);
  EXPECT_EQ(action.duration(), platform::audio::systemSoundDuration(action.soundID()));
  ASSERT_TRUE(scene_->motionManager());
  EXPECT_EQ(scene_->motionManager()->accelerometerUpdateInterval(), 0.1);
  EXPECT_TRUE(scene_->motionManager()->isAccelerometerActive());
  EXPECT_TRUE(scene_->queue());
}

TEST_F(ClockChimeTest, OnlyAComponentAboveOneAndAHalfGChimes) {
  const struct {
    double x, y, z;
    bool chimes;
  } samples[] = {{-2.0, 0, 0, false}, {1.5, 1.5, 1.5, false}, {0, 0, 1.4, false}, {2.0, 0, 0, true}};
  for (const auto& s : samples) {
    sample(s.x, s.y, s.z);
    EXPECT_EQ(scene_->isShaking(), s.chimes) << s.x << ", " << s.y << ", " << s.z;
    EXPECT_EQ(chimesPlaying(), s.chimes ? 1 : 0);
  }
  EXPECT_EQ(linesLogged("-2.000000, 0.000000, 0.000000"), 1u);
  EXPECT_EQ(linesLogged("2.000000, 0.000000, 0.000000"), 1u);
}

TEST_F(ClockChimeTest, ShakesDuringTheChimeAreIgnoredAndTheNextAfterItChimesAgain) {
  sample(2.0, 0, 0);
  ASSERT_TRUE(scene_->isShaking());
  const double length = dynamic_cast<const sprite::PlaySoundAction&>(*scene_->playMySound()).duration();
  after(1);
  const std::size_t logged = console_.lines().size();
  sample(0, 3.0, 0);
  sample(0, 0, 3.0);
  EXPECT_EQ(console_.lines().size(), logged) << "nothing is logged while the chime plays";
  EXPECT_EQ(chimesPlaying(), 1) << "neither restarted nor stopped";
  after(length - 1.05);
  EXPECT_TRUE(scene_->isShaking());
  after(0.1);  // the sound has ended, and with it the action
  EXPECT_FALSE(scene_->isShaking());
  EXPECT_EQ(chimesPlaying(), 0);
  sample(2.0, 0, 0);
  EXPECT_TRUE(scene_->isShaking());
  EXPECT_EQ(chimesPlaying(), 1);
}

TEST_F(ClockChimeTest, WhileTheApplicationIsInactiveShakesAreIgnoredAndTheSessionIsOff) {
  auto& center = platform::NotificationCenter::defaultCenter();
  auto& session = platform::audio::AudioSession::sharedInstance();
  for (const char* away :
       {ui::ApplicationWillResignActiveNotification, ui::ApplicationDidEnterBackgroundNotification}) {
    SCOPED_TRACE(away);
    center.post(away);
    EXPECT_FALSE(session.isActive());
    sample(2.0, 0, 0);
    EXPECT_FALSE(scene_->isShaking());
    EXPECT_EQ(linesLogged("2.000000, 0.000000, 0.000000"), 0u);
    center.post(ui::ApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(session.isActive());
  }
  sample(2.0, 0, 0);
  EXPECT_EQ(chimesPlaying(), 1);
}

// The application resigns active between the sample and the hand-off on the main queue: no chime,
// and the window is not left open (a later shake chimes).
TEST_F(ClockChimeTest, AShakeOvertakenByResigningActiveLeavesTheWindowShut) {
  platform::motion::Accelerometer::shared().deliverSample({2.0, 0, 0});
  platform::motion::Accelerometer::shared().waitUntilDelivered();
  EXPECT_TRUE(scene_->isShaking());  // opened on the queue
  platform::NotificationCenter::defaultCenter().post(ui::ApplicationWillResignActiveNotification);
  settle();
  EXPECT_FALSE(scene_->isShaking());
  EXPECT_FALSE(scene_->hasActions());
  platform::NotificationCenter::defaultCenter().post(ui::ApplicationDidBecomeActiveNotification);
  sample(2.0, 0, 0);
  EXPECT_EQ(chimesPlaying(), 1);
}

TEST_F(ClockChimeTest, AnAccelerometerErrorEndsShakeDetectionForTheScenesLife) {
  platform::motion::Accelerometer::shared().deliverError({platform::motion::MotionError::kSensorFailure, "gone"});
  settle();
  EXPECT_FALSE(scene_->motionManager()->isAccelerometerActive());
  after(1);
  sample(2.0, 0, 0);
  EXPECT_FALSE(scene_->isShaking());
  EXPECT_EQ(platform::audio::systemSoundPlaysInProgress(), 0);
}

TEST_F(ClockChimeTest, ASceneThatGoesMidChimeStopsItAndItsAccelerometer) {
  const std::size_t managers = platform::motion::Accelerometer::shared().activeManagers();
  sample(2.0, 0, 0);
  const auto sound = chime();
  EXPECT_EQ(platform::audio::systemSoundPlays(sound), 1);
  const std::weak_ptr<MyScene> weak = scene_;
  scene_.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(platform::audio::systemSoundDuration(sound)) << "disposed of, so silent";
  EXPECT_EQ(platform::motion::Accelerometer::shared().activeManagers(), managers - 1);
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  clock_.advance(10);
}

// At 09:00:00 local time in an aspect-fill view of the demo screen's size: the hour hand points to
// 9, the minute and second hands to 12, the dial shows at 3 and 6.
TEST_F(ClockPreviewTest, RenderedFrameShowsTheTime) {
  ::setenv("TZ", "UTC0", 1);
  ::tzset();
  const auto scene = make();
  scene->setScaleMode(sprite::SceneScaleMode::AspectFill);
  auto view = std::make_shared<sprite::SpriteView>(ui::Rect(0, 0, 320, 568));
  view->presentScene(scene);
  const auto frame = ui::renderView(*view, 2);
  ::unsetenv("TZ");
  ::tzset();
  const auto luminance = [&](double angleFromTwelve, double distance) {
    const double a = angleFromTwelve - kPi / 2;
    const std::uint32_t p = frame->pixel(static_cast<int>(2 * (160 + distance * std::cos(a))),
                                         static_cast<int>(2 * (568 - 249 + distance * std::sin(a))));
    return ((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) / 3;
  };
  EXPECT_LT(luminance(3 * kPi / 2, 22), 90u) << "hour hand towards 9";
  EXPECT_GT(luminance(kPi / 2, 30), 200u) << "the dial at 3";
  EXPECT_GT(luminance(kPi, 30), 200u) << "the dial at 6";
}

}  // namespace
}  // namespace app_tests
