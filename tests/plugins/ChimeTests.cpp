// The shake detector's chime, as the clock plug-in uses it: a stand-in principal class whose shake
// toggle plays and stops "hourlychimebeg.m4a" of its bundle (the test's own, which carries the
// chime). The chime plays through the silent sink, so it ends after its real length on the manual
// clock. A wallpaper that goes while its chime plays is never called back.

#include "PluginFixture.h"
#include "platform/audio/SystemSound.h"
#include "platform/motion/Accelerometer.h"
#include "wallpapers/Common/PrincipalClass.h"
#include "wallpapers/Common/ProceduralWallpaperView.h"

namespace plugins_test {
namespace {

class ChimeWallpaper final : public ProceduralWallpaperView {
 public:
  explicit ChimeWallpaper(ui::Rect frame) : ProceduralWallpaperView(frame, ShakeDetector::Toggle::Chime) {}
  void setAnimating(bool animating) override { shakeDetector().setIsShakeDetectable(animating); }
};

class ChimeTest : public PluginTest {
 protected:
  ChimeTest() : wallpaper_(PrincipalClass::make<ChimeWallpaper>({0, 0, 320, 568})) { wallpaper_->setAnimating(true); }

  ShakeDetector& detector() { return wallpaper_->shakeDetector(); }
  bool exists(platform::audio::SystemSoundID sound) { return platform::audio::systemSoundDuration(sound).has_value(); }

  std::shared_ptr<ChimeWallpaper> wallpaper_;
};

TEST_F(ChimeTest, AShakePlaysTheChimeAndTheNextStopsIt) {
  EXPECT_FALSE(detector().isShaking());
  EXPECT_EQ(detector().soundFileObject(), 0u);
  shake();
  const auto sound = detector().soundFileObject();
  ASSERT_NE(sound, 0u);
  EXPECT_TRUE(detector().isShaking());
  EXPECT_EQ(platform::audio::systemSoundPlays(sound), 1);
  runTo(1);
  shake();
  EXPECT_FALSE(detector().isShaking());
  EXPECT_FALSE(exists(sound));  // disposed of
  runTo(10);
  EXPECT_FALSE(detector().isShaking());
}

TEST_F(ChimeTest, TwoShakeSamplesATenthApartStartAndAtOnceStopIt) {
  shake();
  const auto sound = detector().soundFileObject();
  runTo(0.1);
  shake();
  EXPECT_FALSE(detector().isShaking());
  EXPECT_FALSE(exists(sound));
}

TEST_F(ChimeTest, TheChimesEndClosesTheWindowAndTheNextShakePlaysItAgain) {
  shake();
  const auto sound = detector().soundFileObject();
  const auto length = platform::audio::systemSoundDuration(sound);
  ASSERT_TRUE(length);
  EXPECT_GT(*length, 3.0);
  runTo(*length - 0.01);
  EXPECT_TRUE(detector().isShaking());
  EXPECT_EQ(platform::audio::systemSoundPlays(sound), 1);
  runTo(*length);
  EXPECT_FALSE(detector().isShaking());
  EXPECT_FALSE(exists(sound));
  shake();
  EXPECT_TRUE(detector().isShaking());
  EXPECT_NE(detector().soundFileObject(), 0u);
  EXPECT_EQ(platform::audio::systemSoundPlays(detector().soundFileObject()), 1);
}

TEST_F(ChimeTest, AWallpaperDestroyedWhileItsChimePlaysIsNeverCalledBack) {
  shake();
  const auto sound = detector().soundFileObject();
  ASSERT_TRUE(exists(sound));
  runTo(1);
  wallpaper_.reset();
  EXPECT_FALSE(exists(sound));  // the teardown disposed of it, and its completion with it
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  runTo(10);  // past the chime's end: nothing reaches the freed wallpaper
}

TEST_F(ChimeTest, AToggleQueuedForAWallpaperThatWentDoesNothing) {
  platform::motion::Accelerometer::shared().deliverShake();
  platform::motion::Accelerometer::shared().waitUntilDelivered();  // the toggle waits on the main queue
  wallpaper_.reset();
  clock_.runPending();
  EXPECT_EQ(clock_.pendingTimers(), 0u);  // no chime was made
}

}  // namespace
}  // namespace plugins_test
