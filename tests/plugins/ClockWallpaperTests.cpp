// The clock plug-in Tovarine through its entry point: the sprite view it hosts with its own bounds,
// the layouts that options choose, the hands started and stopped by animation, and the chime that a
// shake plays and a second shake stops (heard through the silent sink, so it ends after its real
// length on the manual clock). The scene is reached through the platform's sprite types.

#include <algorithm>

#include "PluginFixture.h"
#include "platform/audio/SystemSound.h"
#include "platform/motion/Accelerometer.h"
#include "platform/sprite/SpriteNode.h"
#include "platform/sprite/SpriteView.h"

namespace plugins_test {
namespace {

using platform::audio::systemSoundPlaysInProgress;

class ClockWallpaperTest : public PluginTest {
 protected:
  std::shared_ptr<SBFProceduralWallpaper> makeClock(platform::Rect frame = {0, 0, 320, 568}) {
    return make("Tovarine", frame);
  }
  static sprite::Scene& sceneOf(SBFProceduralWallpaper& clock) {
    // The reference dynamic_cast throws std::bad_cast when the hosted view is not a SpriteView,
    // which fails the test instead of reading a wrong type.
    return *dynamic_cast<sprite::SpriteView&>(hostedView(clock)).scene();
  }
  static const sprite::SpriteNode& child(SBFProceduralWallpaper& clock, std::size_t index) {
    // at() throws for a missing child. The scene's children are ordered background, hour, minute,
    // second, centre cap.
    return dynamic_cast<const sprite::SpriteNode&>(*sceneOf(clock).children().at(index));
  }
  static std::string pictureOf(const sprite::SpriteNode& sprite) {
    // Returns an empty string when the sprite has no texture or no image, so a comparison fails
    // with a readable value.
    return sprite.texture() && sprite.texture()->image() ? sprite.texture()->image()->resourceName() : "";
  }
  std::size_t samplesLogged() {
    const auto lines = console_.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      // A logged sample is a line holding ", " and nothing but digits, dots, minus signs, commas
      // and spaces, such as "1.6, 0, -1".
      return line.find(", ") != std::string::npos && line.find_first_not_of("0123456789.-, ") == std::string::npos;
    }));
  }
};

TEST_F(ClockWallpaperTest, TheClockHostsASpriteViewWithItsOwnBoundsPresentingAnEmptyOrangeScene) {
  const platform::Rect frame{0, 40, 320, 480};
  const auto clock = makeClock(frame);
  ASSERT_TRUE(clock);
  const auto view = clock->view();
  // dynamic_cast<void*> gives the address of the most-derived object, so the view and the clock
  // compare as one object even though they are held as different types.
  EXPECT_EQ(dynamic_cast<void*>(view.get()), dynamic_cast<void*>(clock.get()));  // the receiver itself
  EXPECT_EQ(view->className(), "DynamicClock");
  EXPECT_EQ(view->frame(), frame);
  EXPECT_EQ(hostedView(*clock).className(), "ClockView");
  // The hosted view sits at the origin with the frame's size: {0, 40, 320, 480} becomes {0, 0,
  // 320, 480}.
  EXPECT_EQ(hostedView(*clock).frame(), platform::Rect(0, 0, 320, 480));  // the bounds, not the frame
  const auto& scene = sceneOf(*clock);
  EXPECT_EQ(scene.size(), platform::Size(320, 568));  // the main screen's
  EXPECT_EQ(scene.backgroundColor(), platform::Color::orange());
  EXPECT_TRUE(scene.children().empty());
  clock->setAnimating(true);  // before any preset: nothing to start
  EXPECT_TRUE(scene.children().empty());
}

TEST_F(ClockWallpaperTest, OptionsChooseTheLayoutOnEachDeviceClass) {
  // The hand centre moves by half the difference in screen height: preset 1 is at y 249 on the 568
  // screen and at 205 on the 480 screen, 44 points apart. The hand heights do not change.
  const struct {
    const char* model;
    double screenHeight;
    const char* index;
    platform::Point centre;
    double handHeight;
    const char* background;
  } cases[] = {
      {"iPhone6,1", 568, "1", {160, 249}, 110.12194633483887, "tovarinebg1.data"},
      {"iPhone6,1", 568, "2", {160, 271}, 147.5121921300888, "tovarinebg2.data"},
      {"iPhone6,1", 568, "3", {196, 279}, 46.097560822963715, "tovarinebg3.data"},
      {"iPhone4,1", 480, "3", {196, 235}, 46.097560822963715, "tovarinebg3.data"},
      {"iPhone4,1", 480, "1", {160, 205}, 110.12194633483887, "tovarinebg1.data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " preset " + c.index);
    // Each case writes the device class and screen size to the profile before it makes the clock.
    root_.writeProfile({{"HardwareModel", c.model}, {"ScreenWidth", 320.0}, {"ScreenHeight", c.screenHeight}});
    const auto clock = makeClock({0, 0, 320, c.screenHeight});
    clock->setWallpaperOptions(platform::Dictionary{{"kSBUIMagicWallpaperThumbnailNameKey", "x"}, {"index", c.index}});
    ASSERT_EQ(sceneOf(*clock).children().size(), 5u);
    EXPECT_EQ(pictureOf(child(*clock, 0)), c.background);
    // The background is centred on the screen: (160, 284) on the 568 screen.
    EXPECT_EQ(child(*clock, 0).position(), platform::Point(160, c.screenHeight / 2));
    const char* hands[] = {"BB1-hour.data", "BB1-min.data", "BB1-second.data"};
    for (std::size_t i = 1; i <= 3; ++i) {
      EXPECT_EQ(pictureOf(child(*clock, i)), hands[i - 1]);
      EXPECT_EQ(child(*clock, i).position(), c.centre);
      EXPECT_EQ(child(*clock, i).size().height, c.handHeight);
    }
    EXPECT_EQ(pictureOf(child(*clock, 4)), "BB1-center.data");
  }
}

TEST_F(ClockWallpaperTest, AnOptionOutsideThePresetsLeavesBackgroundAndCapWithoutHands) {
  // Covers an index outside the presets, "4", and no index at all. Preset 2 is applied first, so
  // the test sees its hands removed while its background and cap stay.
  for (const platform::Value& options : {platform::Value(platform::Dictionary{{"index", "4"}}),
                                         platform::Value(platform::Dictionary{})}) {
    const auto clock = makeClock();
    clock->setWallpaperOptions(platform::Dictionary{{"index", "2"}});
    clock->setWallpaperOptions(options);
    ASSERT_EQ(sceneOf(*clock).children().size(), 2u);
    EXPECT_EQ(pictureOf(child(*clock, 0)), "tovarinebg2.data");
    EXPECT_EQ(pictureOf(child(*clock, 1)), "BB1-center.data");
    clock->setWallpaperVariant(3);  // changes nothing
    EXPECT_EQ(sceneOf(*clock).children().size(), 2u);
  }
}

TEST_F(ClockWallpaperTest, AnimationStopsAndRestartsTheHands) {
  const auto clock = makeClock();
  clock->setWallpaperOptions(platform::Dictionary{{"index", "1"}});
  auto& scene = sceneOf(*clock);
  const auto hour = scene.children().at(1);
  clock->setAnimating(true);  // running already: the same hands run on
  EXPECT_EQ(scene.children().at(1), hour);
  clock->setAnimating(false);
  EXPECT_EQ(scene.children().size(), 2u);
  // Ninety seconds pass on the manual clock while the hands are stopped.
  runTo(90);
  clock->setAnimating(true);
  ASSERT_EQ(scene.children().size(), 5u);
  EXPECT_NE(scene.children().at(1), hour);  // made anew
  EXPECT_EQ(pictureOf(child(*clock, 1)), "BB1-hour.data");
  // Child 3 is the second hand; having actions means it has been set turning again.
  EXPECT_TRUE(scene.children().at(3)->hasActions());
}

TEST_F(ClockWallpaperTest, AShakePlaysTheChimeAndASecondShakeStopsIt) {
  const auto clock = makeClock();
  clock->setWallpaperOptions(platform::Dictionary{{"index", "1"}});
  shake();  // detection closed until animation starts
  EXPECT_EQ(systemSoundPlaysInProgress(), 0);
  // No sample is logged while detection is closed.
  EXPECT_EQ(samplesLogged(), 0u);
  clock->setAnimating(true);
  shake();
  EXPECT_EQ(systemSoundPlaysInProgress(), 1);
  EXPECT_EQ(samplesLogged(), 1u);
  // runTo takes an absolute time, so it is given now plus the step.
  runTo(clock_.now() + 1);
  shake();
  EXPECT_EQ(systemSoundPlaysInProgress(), 0);
  runTo(clock_.now() + 10);
  // Ten seconds is past the chime's end, so this shake starts a new chime instead of stopping one.
  shake();  // the window is shut again: a new chime
  EXPECT_EQ(systemSoundPlaysInProgress(), 1);
  clock->setAnimating(false);
  shake();  // closed: the chime plays on
  EXPECT_EQ(systemSoundPlaysInProgress(), 1);
}

TEST_F(ClockWallpaperTest, TheChimesEndShutsTheWindowSoTheNextShakeChimesAgain) {
  const auto clock = makeClock();
  clock->setAnimating(true);
  sample(-2.5, 0, 0);  // no shake: signed components
  sample(1.5, 1.5, 1.5);
  EXPECT_EQ(systemSoundPlaysInProgress(), 0);
  const double start = clock_.now();
  // start is read before this sample, so the chime's length is measured from the shake that starts
  // it.
  sample(1.6, 0, -1);
  EXPECT_EQ(systemSoundPlaysInProgress(), 1);
  runTo(start + 4.0);
  EXPECT_EQ(systemSoundPlaysInProgress(), 1);
  runTo(start + 6.0);  // the chime (about 4.6 s) has ended by itself
  EXPECT_EQ(systemSoundPlaysInProgress(), 0);
  shake();
  EXPECT_EQ(systemSoundPlaysInProgress(), 1);
}

TEST_F(ClockWallpaperTest, AClockThatGoesMidChimeStopsEverything) {
  // Takes the number of active managers as a baseline, so the test holds whatever other code has
  // left running.
  const std::size_t managers = platform::motion::Accelerometer::shared().activeManagers();
  auto clock = makeClock();
  clock->setWallpaperOptions(platform::Dictionary{{"index", "3"}});
  clock->setAnimating(true);
  EXPECT_EQ(platform::motion::Accelerometer::shared().activeManagers(), managers + 1);
  shake();
  EXPECT_EQ(systemSoundPlaysInProgress(), 1);
  clock.reset();
  // Releasing the last reference stops the chime, releases the clock's motion manager and leaves
  // no timer pending. Running on ten seconds then checks that nothing fires afterwards.
  EXPECT_EQ(systemSoundPlaysInProgress(), 0);
  EXPECT_EQ(platform::motion::Accelerometer::shared().activeManagers(), managers);
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  runTo(clock_.now() + 10);
}

}  // namespace
}  // namespace plugins_test
