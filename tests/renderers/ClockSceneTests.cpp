// The clock plug-in's scene and view: the hand angles in the original's precision, the layouts by
// preset and device class, presets after presets, start, stop and restart on the manual clock,
// pictures that fail to load, and the hands' place in a rendered frame.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "WallpaperFixture.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AbsoluteTime.h"
#include "platform/graphics/GuiApplication.h"
#include "shared/clock/ClockView.h"

namespace {

using wallpapers_test::Argb;
using wallpapers_test::pixelAt;
using wallpapers_test::render;
// The reference value for the quarter-turn checks, which use EXPECT_DOUBLE_EQ or EXPECT_NEAR
// because the scene uses its own step constant.
constexpr double kPi = std::numbers::pi;

// 2014-06-01 00:00:00 UTC, a Sunday.
constexpr double kJuneFirst = 1401580800.0;

// The fixture: the time zone fixed to UTC, the manual clock at a chosen time of day, a device root
// with a profile (an iPhone 5s unless a test asks for another).
class ClockTest : public ::testing::Test {
 protected:
  // By default the wall clock starts at 03:00:00 UTC on the day above. zone_ is declared before
  // clock_, so TZ is already UTC when the clock is made.
  explicit ClockTest(double wallStart = kJuneFirst + 3 * 3600) : zone_(setZone("UTC0")), clock_(wallStart) {
    platform::gui::ensureApplication();
    useDevice("iPhone6,1", 568);
  }
  // Puts TZ back as it was before the fixture, or removes it if it was unset, so tests that change
  // the zone do not leak into later ones.
  ~ClockTest() override {
    if (zone_) {
      ::setenv("TZ", zone_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

  // Overwrites the device profile. Width, scale and model format are the same for every case; only
  // the model and screen height vary.
  void useDevice(const char* model, double screenHeight) {
    root_.writeProfile({{"HardwareModel", model}, {"ScreenWidth", 320.0}, {"ScreenHeight", screenHeight}, {"ScreenScale", 2.0}});
  }
  // Moves the clock and processes a frame of the scene at the new time.
  void frameAfter(MyScene& scene, double seconds) {
    // The clock is advanced before the frame, so processFrame always receives the new time and
    // never the old one.
    clock_.advance(seconds);
    scene.processFrame(clock_.now());
  }

 private:
  static std::optional<std::string> setZone(const char* zone) {
    std::optional<std::string> previous;
    // The old value is copied at once, because setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv("TZ")) previous = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
    return previous;
  }
  std::optional<std::string> zone_;

 protected:
  platform::dispatch::ManualClock clock_;
  testing_support::TemporaryDeviceRoot root_;
};

// --- Angles ------------------------------------------------------------------------------------

TEST(ClockAngles, SecondHandFormulaRoundsAFractionUpToTheNextWholeSecondOrTwo) {
  struct Case {
    double seconds;
    double steps;  // the whole seconds the angle stands for
  };
  // Whole seconds map to the same count, but a fraction adds one or two steps. For example, 15.25
  // and 15.6 give 16, 15.75 gives 17, and 59.9 gives 61.
  const Case cases[] = {{0, 0}, {15, 15}, {15.25, 16}, {15.6, 16}, {15.75, 17}, {59.9, 61}, {54000, 54000}};
  for (const Case& c : cases) {
    // EXPECT_EQ rather than a tolerance, so the scene must compute exactly this product of the
    // step and the count.
    EXPECT_EQ(AnalogClockScene::secoundIndexAngelFromTimeDiff(c.seconds), -0.10471975511965977 * c.steps) << c.seconds;
  }
  // Fifteen steps equal a quarter turn clockwise (negative), which makes the step one sixtieth of
  // a turn.
  EXPECT_DOUBLE_EQ(AnalogClockScene::secoundIndexAngelFromTimeDiff(15), -kPi / 2);
  // 930 s is 15.5 minutes. The minute hand turns by the second step per 60 s, and the hour hand by
  // a further twelfth of that.
  EXPECT_EQ(AnalogClockScene::minuteIndexAngelFromTimeDiff(930), -0.10471975511965977 * 930 / 60);
  EXPECT_EQ(AnalogClockScene::hourIndexAngelFromTimeDiff(930), -0.10471975511965977 * 930 / 60 / 12);
}

TEST(ClockAngles, HandsAtThreeAndFifteenOClock) {
  const double three = 3 * 3600;
  EXPECT_DOUBLE_EQ(AnalogClockScene::currentAngleInRadiansForHourIndex(three), -kPi / 2);
  EXPECT_EQ(AnalogClockScene::currentAngleInRadiansForMinuteIndex(three), 0);
  EXPECT_EQ(AnalogClockScene::currentAngleInRadiansForSecoundsIndex(three), 0);
  // Adding 4749 whole days changes nothing, but the hour angle is taken from the remainder of the
  // day, not of twelve hours. At 15:00 that is 54000 s, or 75 steps, which gives -5π/2 rather than
  // -π/2.
  const double fifteen = 15 * 3600 + 86400 * 4749.0;  // any day: the remainders count
  EXPECT_DOUBLE_EQ(AnalogClockScene::currentAngleInRadiansForHourIndex(fifteen), -5 * kPi / 2);
  EXPECT_EQ(AnalogClockScene::currentAngleInRadiansForMinuteIndex(fifteen), 0);
  // 10:08:36.5: a fraction of a second counts as one more second for all three hands: 37 s of the
  // minute, 517 s of the hour, 36517 s of the day.
  const double later = 86400 * 3.0 + 10 * 3600 + 8 * 60 + 36.5;
  // 36.5 s into the minute counts as 37 steps. The minute and hour hands also use the second count
  // rounded up: 517 s = 8 × 60 + 37, and 36517 s = 10 × 3600 + 517.
  EXPECT_EQ(AnalogClockScene::currentAngleInRadiansForSecoundsIndex(later), -0.10471975511965977 * 37);
  EXPECT_EQ(AnalogClockScene::currentAngleInRadiansForMinuteIndex(later), -0.10471975511965977 * 517 / 60);
  EXPECT_EQ(AnalogClockScene::currentAngleInRadiansForHourIndex(later), -0.10471975511965977 * 36517 / 60 / 12);
}

class LocalTimeTest : public ClockTest {};

TEST_F(LocalTimeTest, LocalTimeIsAbsoluteTimePlusTheZoneOffset) {
  // With TZ at UTC the local time is the wall clock moved to the platform's reference date, with
  // no offset.
  EXPECT_DOUBLE_EQ(AnalogClockScene::currentLocalizedTime(), kJuneFirst + 3 * 3600 - platform::kAbsoluteTimeIntervalSince1970);
  ::setenv("TZ", "<+0530>-5:30", 1);
  ::tzset();
  EXPECT_DOUBLE_EQ(AnalogClockScene::currentLocalizedTime(),
                   kJuneFirst + 3 * 3600 + 5.5 * 3600 - platform::kAbsoluteTimeIntervalSince1970);
  // 03:00 UTC plus five and a half hours gives 08:30 into the local day, taken as the remainder of
  // 86400 s.
  EXPECT_DOUBLE_EQ(std::fmod(AnalogClockScene::currentLocalizedTime(), 86400), 8.5 * 3600);
}

// --- Layouts -----------------------------------------------------------------------------------

struct LayoutCase {
  const char* model;
  double screenHeight;
  int preset;
  // Where the clock centre should be on screen, and the scale the preset applies to the hands and
  // cap.
  double x, y, ratio;
  const char* background;
  double handWidth, handHeight, cap;
};

// Gives gtest a short description of each case for failure output, instead of a byte dump.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.model << " preset " << c.preset; }

class ClockLayoutTest : public ClockTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ClockLayoutTest, PresetSetsTheLayoutAndBuildsTheFiveSpritesInOrder) {
  const LayoutCase& c = GetParam();
  // The profile is rewritten with this case's device before the view and scene are made.
  useDevice(c.model, c.screenHeight);
  auto view = std::make_shared<ClockView>(ui::Rect(0, 0, 320, c.screenHeight));
  MyScene& scene = *view->scene();
  EXPECT_EQ(scene.size(), sprite::Size(320, c.screenHeight));
  scene.postLoadWallpaperElements(c.preset);
  EXPECT_EQ(scene.postionX(), c.x);
  EXPECT_EQ(scene.postionY(), c.y);
  EXPECT_EQ(scene.ratio(), c.ratio);
  EXPECT_EQ(scene.backgroundName(), c.background);

  // Children must appear in exactly this order: the background first, then hour, minute and second
  // hands, and the cap last on top.
  const std::vector<std::shared_ptr<sprite::Node>> order{scene.backgroundIndex(), scene.hourIndex(), scene.minuteIndex(),
                                                          scene.secoundIndex(), scene.topIndex()};
  EXPECT_EQ(scene.children(), order);
  // The background stays 320 × 568 on every screen and is centred vertically, so on a 480-point
  // screen it overhangs the screen.
  EXPECT_EQ(scene.backgroundIndex()->size(), sprite::Size(320, 568));
  EXPECT_EQ(scene.backgroundIndex()->position(), sprite::Point(160, c.screenHeight / 2));
  for (const auto& hand : {scene.hourIndex(), scene.minuteIndex(), scene.secoundIndex()}) {
    EXPECT_EQ(hand->size(), sprite::Size(c.handWidth, c.handHeight));
    EXPECT_EQ(hand->position(), sprite::Point(c.x, c.y));
  }
  EXPECT_EQ(scene.topIndex()->size(), sprite::Size(c.cap, c.cap));
  EXPECT_EQ(scene.topIndex()->position(), sprite::Point(c.x, c.y));
  const std::vector<std::shared_ptr<sprite::SpriteNode>> sprites{scene.backgroundIndex(), scene.hourIndex(), scene.minuteIndex(),
                                                                 scene.secoundIndex(), scene.topIndex()};
  for (const auto& sprite : sprites) {
    EXPECT_EQ(sprite->anchorPoint(), sprite::Point(0.5, 0.5));
    ASSERT_TRUE(sprite->texture());
    // An empty texture would mean the named picture did not load from the bundle.
    EXPECT_FALSE(sprite->texture()->isEmpty()) << "every picture is in the bundle";
  }
  // The clock centre keeps its place on the background whatever the screen.
  const sprite::Rect background = scene.backgroundIndex()->frame();
  // On a 568-point screen the background starts at y = 0. On 480 it is centred at 240 with a
  // height of 568, so its bottom edge is at 240 − 284 = −44. This is why the 480 cases place the
  // centre 44 points lower, for example 205 against 249.
  EXPECT_EQ(c.y - background.minY(), c.y + (c.screenHeight == 480 ? 44 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    PresetsAndDevices, ClockLayoutTest,
    ::testing::Values(
        LayoutCase{"iPhone6,1", 568, 1, 160, 249, 0.5243902206420898, "tovarinebg1.data", 11.536584854125977,
                   110.12194633483887, 2.0975608825683594},
        LayoutCase{"iPhone6,1", 568, 2, 160, 271, 0.70243901014328, "tovarinebg2.data", 15.45365822315216,
                   147.5121921300888, 2.80975604057312},
        LayoutCase{"iPhone6,1", 568, 3, 196, 279, 0.2195121943950653, "tovarinebg3.data", 4.829268276691437,
                   46.097560822963715, 0.8780487775802612},
        LayoutCase{"iPhone4,1", 480, 1, 160, 205, 0.5243902206420898, "tovarinebg1.data", 11.536584854125977,
                   110.12194633483887, 2.0975608825683594},
        LayoutCase{"iPhone4,1", 480, 2, 160, 227, 0.70243901014328, "tovarinebg2.data", 15.45365822315216,
                   147.5121921300888, 2.80975604057312},
        LayoutCase{"iPhone4,1", 480, 3, 196, 235, 0.2195121943950653, "tovarinebg3.data", 4.829268276691437,
                   46.097560822963715, 0.8780487775802612}));

// --- Presets after presets -----------------------------------------------------------------------

class ClockPresetTest : public ClockTest {
 protected:
  // Every test of this fixture and of ClockRunTest starts from a fresh 568-point view with no
  // preset applied.
  std::shared_ptr<ClockView> view = std::make_shared<ClockView>(ui::Rect(0, 0, 320, 568));
  MyScene& scene = *view->scene();
};

TEST_F(ClockPresetTest, ACreatedSceneIsEmptyAndOrangeUntilAPresetOfOneToThree) {
  EXPECT_TRUE(scene.children().empty());
  EXPECT_EQ(scene.backgroundColor(), platform::Color::orange());
  EXPECT_EQ(scene.scaleMode(), sprite::SceneScaleMode::Fill);
  // The view's typed scene() and the base SpriteView::scene() must return the same object.
  EXPECT_EQ(view->sprite::SpriteView::scene(), view->scene());
  EXPECT_EQ(scene.postionX(), 0);
  EXPECT_EQ(scene.ratio(), 0);
  EXPECT_EQ(scene.lastUpdateTime(), 0);
  for (const int index : {0, 4, -1}) {
    scene.postLoadWallpaperElements(index);
    // Removing the hands from a scene that has no hands must leave it empty without failing.
    scene.removeTimeIndex();
    EXPECT_TRUE(scene.children().empty()) << index;
  }
  // resetTime on a scene with no preset neither builds hands nor records a time.
  scene.resetTime();  // starting before any preset builds nothing
  EXPECT_TRUE(scene.children().empty());
  EXPECT_EQ(scene.lastUpdateTime(), 0);
  scene.postLoadWallpaperElements(2);  // the first preset then builds the clock
  EXPECT_EQ(scene.children().size(), 5u);
}

TEST_F(ClockPresetTest, PresetZeroOrFourLeavesTheBackgroundAndCapWithoutHands) {
  for (const int index : {0, 4}) {
    // Preset 3 is applied before each index, so each pass starts from a full clock with preset 3's
    // layout.
    scene.postLoadWallpaperElements(3);
    const auto background = scene.backgroundIndex(), cap = scene.topIndex();
    scene.postLoadWallpaperElements(index);
    EXPECT_EQ(scene.children(), (std::vector<std::shared_ptr<sprite::Node>>{background, cap})) << index;
    EXPECT_EQ(scene.hourIndex(), nullptr);
    EXPECT_EQ(scene.minuteIndex(), nullptr);
    EXPECT_EQ(scene.secoundIndex(), nullptr);
    // Position X 196 and the third background remain, so an out-of-range preset drops only the
    // hands.
    EXPECT_EQ(scene.postionX(), 196);  // the layout stays
    EXPECT_EQ(scene.backgroundName(), "tovarinebg3.data");
  }
}

TEST_F(ClockPresetTest, ALaterPresetReplacesTheBackgroundAndCap) {
  scene.postLoadWallpaperElements(1);
  const auto firstBackground = scene.backgroundIndex();
  const auto firstHour = scene.hourIndex();
  scene.postLoadWallpaperElements(2);
  ASSERT_EQ(scene.children().size(), 5u);
  EXPECT_EQ(scene.children()[0], scene.backgroundIndex());
  EXPECT_NE(scene.backgroundIndex(), firstBackground);
  // Replaced sprites are detached from the scene, and the old hour hand loses its actions, so
  // nothing of the first preset keeps running.
  EXPECT_EQ(firstBackground->parent(), nullptr);
  EXPECT_EQ(firstHour->parent(), nullptr);
  EXPECT_FALSE(firstHour->hasActions());
  EXPECT_EQ(scene.children()[4], scene.topIndex());
  EXPECT_EQ(scene.topIndex()->size().width, 4 * scene.ratio());
}

// --- Start, stop, restart ------------------------------------------------------------------------

// The fixture's clock starts at 03:00:00 local time.
class ClockRunTest : public ClockPresetTest {};

TEST_F(ClockRunTest, HandsStartAtTheLocalTimeAndTurnAtAClocksRate) {
  scene.postLoadWallpaperElements(1);
  // The first frame at 03:00:00 puts the hour hand at a quarter turn and the other two hands at
  // 12.
  scene.processFrame(clock_.now());
  EXPECT_DOUBLE_EQ(scene.hourIndex()->zRotation(), -kPi / 2);
  EXPECT_EQ(scene.minuteIndex()->zRotation(), 0);
  EXPECT_EQ(scene.secoundIndex()->zRotation(), 0);
  frameAfter(scene, 15);
  EXPECT_NEAR(scene.secoundIndex()->zRotation(), -kPi / 2, 1e-9);
  // Fifteen seconds move the minute hand 15/3600 of a turn and the hour hand 15/43200 of a turn,
  // both clockwise.
  EXPECT_NEAR(scene.minuteIndex()->zRotation(), -2 * kPi * 15 / 3600, 1e-12);
  EXPECT_NEAR(scene.hourIndex()->zRotation(), -kPi / 2 - 2 * kPi * 15 / 43200, 1e-12);
  frameAfter(scene, 3600 - 15);  // an hour on
  // The second hand has made sixty turns, so only its angle modulo a full turn is checked.
  EXPECT_NEAR(std::remainder(scene.secoundIndex()->zRotation(), 2 * kPi), 0, 1e-9);
  // The minute hand is not wrapped: after one hour it sits at exactly −2π, not at 0.
  EXPECT_NEAR(scene.minuteIndex()->zRotation(), -2 * kPi, 1e-9);
  // 04:00 is four twelfths of a turn from 12, that is −2π/3.
  EXPECT_NEAR(scene.hourIndex()->zRotation(), -2 * kPi / 3, 1e-9);  // four o'clock
  // Frames come only from processFrame, so a running clock leaves no timer behind.
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(ClockRunTest, StartingARunningClockOnlyNotesTheTime) {
  scene.postLoadWallpaperElements(1);
  // On a built clock, resetTime only records the current local time as lastUpdateTime. It does not
  // rebuild the hands.
  scene.resetTime();  // the host starts the animation
  const auto hour = scene.hourIndex(), second = scene.secoundIndex();
  frameAfter(scene, 20);
  scene.resetTime();  // and starts it again
  EXPECT_DOUBLE_EQ(scene.lastUpdateTime(), AnalogClockScene::currentLocalizedTime());
  // The recorded time is 20 s past 03:00, matching the 20 s advanced above.
  EXPECT_DOUBLE_EQ(std::fmod(scene.lastUpdateTime(), 86400), 3 * 3600 + 20);
  EXPECT_EQ(scene.hourIndex(), hour);
  EXPECT_EQ(scene.secoundIndex(), second);
  frameAfter(scene, 10);
  // 20 s plus 10 s gives 30 s, half a turn, with the same sprite, so the second start did not
  // reset it.
  EXPECT_NEAR(second->zRotation(), -2 * kPi * 30 / 60, 1e-9);  // ran on as it was
}

TEST_F(ClockRunTest, StopRemovesTheHandsAndStartMakesThemAnewAtTheTimeOfTheCall) {
  scene.postLoadWallpaperElements(1);
  const auto oldSecond = scene.secoundIndex();
  frameAfter(scene, 5);
  // removeTimeIndex leaves the background and cap in place and stops the old second hand's
  // actions.
  scene.removeTimeIndex();  // the host stops the animation
  EXPECT_EQ(scene.children(), (std::vector<std::shared_ptr<sprite::Node>>{scene.backgroundIndex(), scene.topIndex()}));
  EXPECT_FALSE(oldSecond->hasActions());
  scene.removeTimeIndex();  // twice changes nothing
  EXPECT_EQ(scene.children().size(), 2u);

  // 5 s plus 95.25 s puts the clock at 100.25 s past 03:00.
  frameAfter(scene, 95.25);  // 03:01:40.25
  scene.resetTime();
  // After a stop, resetTime builds new hands in preset 1's layout but leaves lastUpdateTime at 0.
  EXPECT_EQ(scene.lastUpdateTime(), 0);
  ASSERT_EQ(scene.children().size(), 5u);
  EXPECT_EQ(scene.children()[1], scene.hourIndex());
  EXPECT_EQ(scene.children()[2], scene.minuteIndex());
  EXPECT_EQ(scene.children()[3], scene.secoundIndex());
  EXPECT_EQ(scene.children()[4], scene.topIndex());
  EXPECT_NE(scene.secoundIndex(), oldSecond);
  EXPECT_EQ(scene.hourIndex()->size(), sprite::Size(11.536584854125977, 110.12194633483887));
  scene.processFrame(clock_.now());
  const double local = 3 * 3600 + 100.25;
  EXPECT_DOUBLE_EQ(scene.secoundIndex()->zRotation(), AnalogClockScene::currentAngleInRadiansForSecoundsIndex(local));
  // 40.25 s into the minute counts as 41 steps, because the fraction adds one.
  EXPECT_DOUBLE_EQ(scene.secoundIndex()->zRotation(), -0.10471975511965977 * 41);
  EXPECT_DOUBLE_EQ(scene.minuteIndex()->zRotation(), AnalogClockScene::currentAngleInRadiansForMinuteIndex(local));
  EXPECT_DOUBLE_EQ(scene.hourIndex()->zRotation(), AnalogClockScene::currentAngleInRadiansForHourIndex(local));
  EXPECT_TRUE(scene.secoundIndex()->hasActions());
}

TEST_F(ClockRunTest, DestroyingTheViewLeavesNothingRunning) {
  scene.postLoadWallpaperElements(1);
  // Weak pointers observe whether releasing the only view also frees the scene and its hands.
  const std::weak_ptr<sprite::SpriteNode> hand = scene.hourIndex();
  const std::weak_ptr<MyScene> weakScene = view->scene();
  view.reset();
  EXPECT_TRUE(weakScene.expired());
  EXPECT_TRUE(hand.expired());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

// --- Pictures ------------------------------------------------------------------------------------

// A scene whose pictures all fail to load.
class SceneWithoutPictures : public MyScene {
 public:
  using MyScene::MyScene;
  // Every picture lookup returns nothing, so each sprite gets an empty texture but keeps its
  // layout size.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view) const override { return nullptr; }
};

TEST_F(ClockTest, MissingPicturesGiveSpritesThatDrawNothing) {
  auto scene = std::make_shared<SceneWithoutPictures>(sprite::Size{320, 568});
  scene->setBackgroundColor(platform::Color::orange());
  scene->postLoadWallpaperElements(1);
  ASSERT_EQ(scene->children().size(), 5u);
  EXPECT_TRUE(scene->hourIndex()->texture()->isEmpty());
  EXPECT_EQ(scene->hourIndex()->size(), sprite::Size(11.536584854125977, 110.12194633483887));
  auto view = std::make_shared<sprite::SpriteView>(ui::Rect(0, 0, 320, 568));
  view->presentScene(scene);
  const auto frame = render(*view);
  // At scale 2 the clock centre (160, 249) becomes pixel (320, 638), because y is flipped: 568 −
  // 249 = 319, and 319 × 2 = 638.
  const Argb centre = pixelAt(*frame, 320, 2 * (568 - 249));
  // The empty sprites draw nothing, so the scene's orange (255, 128, 0) shows through at the
  // centre.
  EXPECT_EQ(centre.r, 255);  // only the orange scene colour
  EXPECT_EQ(centre.g, 128);
  EXPECT_EQ(centre.b, 0);
}

TEST_F(ClockPresetTest, TheViewKeepsItsShakeFlagOff) {
  // The view ignores requests to turn shake detection on.
  view->setIsShakeDetectable(true);
  EXPECT_FALSE(view->isShakeDetectable());
}

// A rendered frame at 03:00:00: the hour hand lies towards 3, the minute and second hands towards
// 12; the dial shows at 6 and 9.
TEST_F(ClockPresetTest, RenderedHandsShowTheTime) {
  scene.postLoadWallpaperElements(1);
  const auto frame = render(*view);
  // The scene's y grows upward while the frame's grows downward, so the centre row is measured
  // from the top.
  const double cx = 160, cy = 568 - 249;  // the clock centre, y down
  const auto luminance = [&](double angleFromTwelve, double distance) {
    // Angles are measured clockwise from 12. Subtracting π/2 turns 12 into −π/2, which points up
    // in y-down pixels, and 3 into 0, which points right.
    const double a = angleFromTwelve - kPi / 2;
    // Doubled for the scale 2 frame.
    const Argb p = pixelAt(*frame, static_cast<int>(2 * (cx + distance * std::cos(a))),
                           static_cast<int>(2 * (cy + distance * std::sin(a))));
    return (p.r + p.g + p.b) / 3;
  };
  // Dark pixels at 3 mark the hour hand. The minute hand at 12 is under the red second hand, so a
  // looser bound is used there.
  EXPECT_LT(luminance(kPi / 2, 22), 90) << "hour hand towards 3";
  EXPECT_LT(luminance(0, 38), 120) << "minute hand (under the red second hand) towards 12";
  EXPECT_GT(luminance(kPi, 30), 200) << "the dial at 6";
  EXPECT_GT(luminance(3 * kPi / 2, 30), 200) << "the dial at 9";
  // Bright pixels at 6, at 9 and between 1 and 2 show the dial where no hand lies.
  EXPECT_GT(luminance(kPi / 4, 30), 200) << "the dial between 1 and 2";
}

}  // namespace
