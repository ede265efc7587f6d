// The home screen with the test wallpaper bundles: what it shows, how it drives a principal class,
// the strip, and the choice kept in its preferences.

#include "HomeFixture.h"

#include <limits>

#include "device/home/HomePreferences.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"

namespace home_test {
namespace {

using home::WallpaperChoice;

constexpr double kMiddleX = 160, kMiddleY = 250;  // above the strip

TEST_F(HomeTest, WithoutAChoiceTheStockBackgroundShows) {
  install("TintTest");
  startHome();
  EXPECT_EQ(home_->wallpaper(), nullptr);
  EXPECT_TRUE(looksStock(screenColor(kMiddleX, kMiddleY))) << std::hex << screenColor(kMiddleX, kMiddleY);
  EXPECT_TRUE(console_.contains("No wallpaper chosen; showing the stock background"));
  // The strip: the stock tile, then the two presets of the bundle; the stock tile is framed.
  EXPECT_EQ(home_->strip()->tileCount(), 3u);
  EXPECT_NE(home_->strip()->tileFor(std::nullopt), nullptr);
  EXPECT_NE(home_->strip()->tileFor(WallpaperChoice{"TintTest", 2}), nullptr);
  EXPECT_TRUE(calls("TintTest").empty());  // listing makes no wallpaper
}

TEST_F(HomeTest, TheChosenPresetIsMadeWithTheScreenFrameAndAnimatedUntilItGoes) {
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 2});
  startHome();
  ASSERT_NE(home_->wallpaper(), nullptr);
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kTintPreset2);
  EXPECT_EQ(home_->wallpaper()->delegate(), home_.get());
  EXPECT_EQ(calls("TintTest"), (std::vector<std::string>{"initWithFrame 0.000000 0.000000 320.000000 568.000000",
                                                        "setDelegate set", "setWallpaperOptions 2",
                                                        "setAnimating YES"}));
  home_->stop();
  const auto after = calls("TintTest");
  ASSERT_EQ(after.size(), 6u);
  EXPECT_EQ(after[4], "setAnimating NO");
  EXPECT_EQ(after[5], "dealloc");
  EXPECT_TRUE(looksStock(screenColor(kMiddleX, kMiddleY)));
}

// A profile value no screen can be sized from: the home screen runs on the default profile (a
// 320 x 568 screen), says so naming the file and the key, and shows the chosen wallpaper.
TEST_F(HomeTest, AProfileItCannotUseGivesTheDefaultScreenAndALineNamingTheKey) {
  const std::string profile = root_.path() + "/device.plist";
  ASSERT_TRUE(platform::fs::writeFile(
      profile, platform::Value(platform::Dictionary{{"HardwareModel", "iPhone6,1"},
                                                    {"ScreenHeight", std::numeric_limits<double>::infinity()}})
                   .toBinaryPlist()));
  platform::DeviceProfile::reload();
  install("TintTest");
  home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 2});
  startHome();
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kTintPreset2);
  const auto made = calls("TintTest");
  ASSERT_FALSE(made.empty());
  EXPECT_EQ(made[0], "initWithFrame 0.000000 0.000000 320.000000 568.000000");
  EXPECT_TRUE(console_.contains("Device profile " + profile +
                                " cannot be used (\"ScreenHeight\" is inf, not a number of points from 100 to 2048): "
                                "running with the default profile"));
}

TEST_F(HomeTest, ATileTapChoosesTheWallpaperAndKeepsTheChoice) {
  install("TintTest");
  startHome();
  ui::Button* tile = home_->strip()->tileFor(WallpaperChoice{"TintTest", 1});
  ASSERT_NE(tile, nullptr);
  showStrip();
  tap(*tile);
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kTintPreset1);
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 1}));

  // Another preset: the old wallpaper is switched off and goes before the new one is made.
  showStrip();
  tap(*home_->strip()->tileFor(WallpaperChoice{"TintTest", 2}));
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kTintPreset2);
  const auto sequence = calls("TintTest");
  ASSERT_GE(sequence.size(), 7u);
  EXPECT_EQ(sequence[4], "setAnimating NO");
  EXPECT_EQ(sequence[5], "dealloc");
  EXPECT_EQ(sequence[6].rfind("initWithFrame", 0), 0u);

  showStrip();
  tap(*home_->strip()->tileFor(std::nullopt));
  EXPECT_EQ(home_->wallpaper(), nullptr);
  EXPECT_EQ(home::HomePreferences().choice(), std::nullopt);
}

// A wallpaper is chosen by its bundle's name or by its identifier, and kept by its identifier;
// a name that is neither gets the list of what is installed.
TEST_F(HomeTest, AWallpaperIsChosenByItsBundleNameOrItsIdentifier) {
  installAs("TintTest", "Tinted");
  for (const char* name : {"Tinted", "TintTest"}) {
    SCOPED_TRACE(name);
    home::HomePreferences().setChoice(WallpaperChoice{name, 2});
    startHome();
    EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kTintPreset2);
    EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 2}));
    EXPECT_EQ(home_->strip()->chosenTile(), home_->strip()->tileFor(WallpaperChoice{"TintTest", 2}));
  }
  home_->choose(WallpaperChoice{"Tinted", 1});
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kTintPreset1);
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 1}));

  home_->choose(WallpaperChoice{"Tint", 1});
  EXPECT_EQ(home_->wallpaper(), nullptr);
  EXPECT_TRUE(console_.contains("The chosen wallpaper \"Tint\" is not installed or could not be loaded"));
  EXPECT_TRUE(console_.contains("Installed wallpapers: \"TintTest\" (Tinted.bundle) presets 1-2"));
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"Tint", 1}));
}

TEST_F(HomeTest, AChoiceThatCannotBeShownFallsBack) {
  install("TintTest");
  install("ThrowTest");
  const struct {
    WallpaperChoice choice;
    const char* logged;
    std::uint32_t shows;  // 0: the stock background
  } cases[] = {
      {{"Absent", 1}, "The chosen wallpaper \"Absent\" is not installed or could not be loaded", 0},
      {{"TintTest", 7}, "Wallpaper \"TintTest\" has no preset 7; showing preset 1", kTintPreset1},
      {{"ThrowTest", 1}, "ThrowTest.bundle threw: no such preset here", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice.identifier);
    home::HomePreferences().setChoice(c.choice);
    startHome();
    EXPECT_TRUE(console_.contains(c.logged));
    if (c.shows == 0) {
      EXPECT_EQ(home_->wallpaper(), nullptr);
      EXPECT_TRUE(looksStock(screenColor(kMiddleX, kMiddleY)));
    } else {
      EXPECT_EQ(screenColor(kMiddleX, kMiddleY), c.shows);
    }
    EXPECT_EQ(home::HomePreferences().choice(), c.choice);  // kept for when it can be shown
    window_->setHidden(true);
  }
}

}  // namespace
}  // namespace home_test
