// The wallpaper strip on demand: hidden at the start, so that the wallpaper gets every touch down
// to the bottom edge; shown by a swipe up from that edge (or the script's "strip show"); gone again
// after a choice or some seconds untouched, on the manual clock.

#include "HomeFixture.h"

#include "device/home/HomePreferences.h"
#include "platform/ui/Screen.h"
#include "platform/ui/host/ScriptDriver.h"

namespace home_test {
namespace {

using home::WallpaperChoice;
using home::WallpaperStrip;

constexpr double kBottomX = 160, kBottomY = 560;  // within the strip's place, 8 points above the edge

class WallpaperStripTest : public HomeTest {
 protected:
  // The TintTest wallpaper (preset 1) on the home screen, with a tap recognizer on its view
  // counting the taps it gets.
  void startWithWallpaper() {
    install("TintTest");
    home::HomePreferences().setChoice(WallpaperChoice{"TintTest", 1});
    startHome();
    ASSERT_NE(home_->wallpaper(), nullptr);
    auto recognizer = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { ++wallpaperTaps_; });
    recognizer->setCancelsTouchesInView(false);
    home_->wallpaper()->view()->addGestureRecognizer(recognizer);
  }
  void tapAt(ui::Point point) {
    window_->sendTouchBegan(1, point);
    window_->sendTouchEnded(1, point);
    clock_.runPending();
  }
  WallpaperStrip& strip() const { return *home_->strip(); }

  int wallpaperTaps_ = 0;
};

TEST_F(WallpaperStripTest, HiddenTheStripLeavesEveryTouchToTheWallpaper) {
  ASSERT_NO_FATAL_FAILURE(startWithWallpaper());
  EXPECT_FALSE(strip().isShown());
  EXPECT_TRUE(strip().isHidden());
  EXPECT_EQ(screenColor(kBottomX, kBottomY), kTintPreset1);  // the wallpaper to the bottom edge
  // Where the tiles lie when shown: the wallpaper gets the tap, and nothing is chosen.
  tapAt({kBottomX, kBottomY});
  tapAt({30, 520});
  EXPECT_EQ(wallpaperTaps_, 2);
  EXPECT_EQ(calls("TintTest").size(), 4u) << "the wallpaper was made anew";
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 1}));

  // Drags that are no swipe up from the bottom edge leave the strip where it is.
  const double bottom = ui::Screen::main().bounds().maxY();
  const struct {
    ui::Point from, to;
  } drags[] = {
      {{kBottomX, bottom - 30}, {kBottomX, bottom - 200}},  // begins above the edge
      {{40, bottom - 2}, {280, bottom - 30}},               // along the edge
      {{kBottomX, bottom - 2}, {kBottomX, bottom - 20}},    // too short
  };
  for (const auto& d : drags) {
    drag(d.from, d.to);
    clock_.advance(WallpaperStrip::kSlideSeconds);
    EXPECT_FALSE(strip().isShown()) << d.from.x << "," << d.from.y << " to " << d.to.x << "," << d.to.y;
  }
}

TEST_F(WallpaperStripTest, ASwipeUpFromTheBottomEdgeShowsItAndItsTilesTakeTheirTouches) {
  ASSERT_NO_FATAL_FAILURE(startWithWallpaper());
  showStrip();
  EXPECT_FALSE(strip().isHidden());
  EXPECT_NE(screenColor(kBottomX, kBottomY), kTintPreset1);
  const int tapsBefore = wallpaperTaps_;  // the swipe's touch was the wallpaper's until it was a swipe
  tap(*strip().tileFor(WallpaperChoice{"TintTest", 2}));
  EXPECT_EQ(wallpaperTaps_, tapsBefore);
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 2}));
  // A choice sends the strip away at once; once slid out it is not drawn.
  EXPECT_FALSE(strip().isShown());
  clock_.advance(WallpaperStrip::kSlideSeconds);
  EXPECT_TRUE(strip().isHidden());
  EXPECT_EQ(screenColor(kBottomX, kBottomY), kTintPreset2);
}

TEST_F(WallpaperStripTest, UntouchedForSomeSecondsItGoesATouchOrAHeldFingerKeepsIt) {
  ASSERT_NO_FATAL_FAILURE(startWithWallpaper());
  showStrip();
  clock_.advance(WallpaperStrip::kShownSeconds - 1);
  EXPECT_TRUE(strip().isShown());
  // A finger put down on a tile starts the time anew, and the strip stays while it is held.
  ui::Button& tile = *strip().tileFor(WallpaperChoice{"TintTest", 2});
  const ui::Point middle = tile.convertPointToView({tile.bounds().midX(), tile.bounds().midY()}, nullptr);
  window_->sendTouchBegan(1, middle);
  clock_.advance(2 * WallpaperStrip::kShownSeconds);
  EXPECT_TRUE(strip().isShown());
  window_->sendTouchMoved(1, {middle.x, middle.y - 200});  // off the tile: no choice
  window_->sendTouchEnded(1, {middle.x, middle.y - 200});
  clock_.advance(WallpaperStrip::kShownSeconds - 0.5);
  EXPECT_TRUE(strip().isShown());
  clock_.advance(1);
  EXPECT_FALSE(strip().isShown());
  clock_.advance(WallpaperStrip::kSlideSeconds);
  EXPECT_TRUE(strip().isHidden());
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{"TintTest", 1}));
  // Scrolling it is a touch too.
  showStrip();
  clock_.advance(WallpaperStrip::kShownSeconds - 1);
  drag({300, 520}, {100, 520});
  clock_.advance(WallpaperStrip::kShownSeconds - 0.5);
  EXPECT_TRUE(strip().isShown());
}

TEST_F(WallpaperStripTest, AScriptShowsAndHidesIt) {
  ASSERT_NO_FATAL_FAILURE(startWithWallpaper());
  ui::host::ScriptDriver driver;
  EXPECT_TRUE(driver.run("strip show"));
  EXPECT_TRUE(strip().isShown());
  EXPECT_TRUE(driver.run("strip hide"));
  EXPECT_FALSE(strip().isShown());
  EXPECT_FALSE(driver.run("strip"));
  EXPECT_FALSE(driver.run("strip sideways"));
  EXPECT_TRUE(console_.contains("strip takes \"show\" or \"hide\""));
}

// The strip's timer is its own: a strip that goes while shown leaves no timer behind.
TEST_F(WallpaperStripTest, AStripThatGoesWhileShownLeavesNoTimer) {
  auto strip = std::make_shared<WallpaperStrip>(ui::Screen::main().bounds(), std::vector<home::StockWallpaper>{},
                                                [](const std::optional<WallpaperChoice>&) {});
  strip->show();
  clock_.advance(WallpaperStrip::kSlideSeconds);
  EXPECT_EQ(clock_.pendingTimers(), 1u);
  strip.reset();
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  clock_.advance(WallpaperStrip::kShownSeconds);
}

}  // namespace
}  // namespace home_test
