// The application's clock preview scene: its one layout on both device classes, the pictures of
// the main bundle, hands running from creation, shake detection following the application's state,
// and a rendered frame as the demo screen shows it (aspect fill).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TapestraFixture.h"
#include "app/DynamicWall/DynamicClock/MyScene.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sprite/SpriteView.h"

namespace app_tests {
namespace {

constexpr double kPi = std::numbers::pi;
// 2014-06-01 09:00:00 UTC.
constexpr double kNineOClock = 1401613200.0;

class ClockPreviewTest : public DeviceTest {
 protected:
  // The scene as the demo screen makes it: the size of its view.
  std::shared_ptr<MyScene> make(const Device& device = FourInch) {
    useDevice(device);
    return MyScene::sceneWithSize({320, device.screenHeight});
  }
  platform::dispatch::ManualClock clock_{kNineOClock};
};

TEST_F(ClockPreviewTest, OneLayoutBuiltAtOnceWithThePicturesOfTheMainBundle) {
  for (const Device& device : {FourInch, ThreeAndAHalfInch}) {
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
