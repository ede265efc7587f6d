// Safe mode: a bundle whose code was running when the home screen went down is skipped at the
// next start until it is installed anew; a wallpaper that has drawn its frames, or was ended in
// order, leaves no mark.

#include <filesystem>

#include "HomeFixture.h"
#include "device/home/HomePreferences.h"
#include "device/home/WallpaperBundle.h"
#include "platform/foundation/FileManager.h"

namespace home_test {
namespace {

using home::WallpaperChoice;

bool markStands() { return platform::fs::fileExists(home::HomePreferences::markPath()); }

TEST_F(HomeTest, ABundleThatTookTheHomeScreenDownIsSkippedUntilInstalledAnew) {
  const std::string bundle = install("TintTest");
  home::HomePreferences preferences;
  preferences.setChoice(WallpaperChoice{"TintTest", 2});
  preferences.markLoading(*home::inspectWallpaperBundle(bundle).value);  // the run that went down

  startHome();
  EXPECT_TRUE(console_.contains("Safe mode: TintTest.bundle took the home screen down"));
  EXPECT_TRUE(console_.contains("Safe mode: skipping " + bundle));
  EXPECT_TRUE(home_->installed().empty());
  EXPECT_TRUE(calls("TintTest").empty());  // its code did not run
  EXPECT_TRUE(looksStock(screenColor(160, 250)));
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 2}));

  // The same library again: still skipped.
  window_->setHidden(true);
  startHome();
  EXPECT_TRUE(home_->installed().empty());

  // Installed anew (a new library file): shown again.
  std::filesystem::remove(bundle + "/TintTest");
  install("TintTest");
  window_->setHidden(true);
  startHome();
  ASSERT_NE(home_->wallpaper(), nullptr);
  EXPECT_EQ(screenColor(160, 250), kTintPreset2);
}

TEST_F(HomeTest, TheMarkGoesOnceFramesHaveBeenDrawn) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  startHome();
  EXPECT_TRUE(markStands());
  clock_.advance(home::HomeScreenController::kFrameSeconds * (home::HomeScreenController::kFramesBeforeTrust - 1));
  EXPECT_TRUE(markStands());
  clock_.advance(home::HomeScreenController::kFrameSeconds);
  EXPECT_FALSE(markStands());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(HomeTest, AWallpaperEndedInOrderLeavesNoMark) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
  startHome();
  home_->stop();  // as on a termination signal, before any frame
  EXPECT_FALSE(markStands());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  window_->setHidden(true);
  startHome();
  EXPECT_NE(home_->wallpaper(), nullptr);
}

}  // namespace
}  // namespace home_test
