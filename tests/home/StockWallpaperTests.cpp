// The stock bokeh wallpapers on the home screen: drawn from the stock bundle's pictures for the
// device class with the particle picture drifting over them, listed in the strip by their
// thumbnails, chosen and kept like any wallpaper, and read anew at each start, so pictures written
// over them show after a respring.

#include <sys/stat.h>

#include <filesystem>

#include "HomeFixture.h"
#include "device/home/HomePreferences.h"
#include "platform/foundation/FileManager.h"
#include "shared/tables/ClassicImageTables.h"

namespace home_test {
namespace {

using home::WallpaperChoice;

constexpr double kMiddleX = 160, kMiddleY = 250;  // above the strip
// The colour of each stock background the tests write (0xRRGGBB), by place.
constexpr std::uint32_t kBackgrounds[] = {0x2050c0, 0x20a050, 0xd0b030, 0xc02030, 0xa0a4aa, 0x6040c0, 0xc0c0c8};
constexpr std::uint32_t kRewritten = 0xe040a0;

std::shared_ptr<platform::Image> solid(int width, int height, std::uint32_t argb) {
  return platform::Image::fromArgb(width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height), argb));
}

class StockWallpaperTest : public HomeTest {
 protected:
  // The stock bundle of the profile's device class: solid backgrounds and thumbnails, and a
  // particle picture (clear unless `visibleParticle`, so that it does not change the colours).
  void writeStockBundle(bool visibleParticle = false) const {
    const auto names = ClassicImageTables::stockImagesForCurrentDevice();
    for (std::size_t i = 0; i < names.backgrounds.size(); ++i) {
      ASSERT_TRUE(solid(64, 114, 0xff000000 | kBackgrounds[i])->writePng(stock(names.backgrounds[i])));
      ASSERT_TRUE(solid(18, 32, 0xff000000 | kBackgrounds[i])->writePng(stock(names.thumbnails[i])));
    }
    ASSERT_TRUE(
        solid(32, 32, visibleParticle ? 0xffffffff : 0)->writePng(stock(ClassicImageTables::kStockParticleName)));
  }
  std::string stock(const std::string& name) const {
    const std::string folder = root_(ClassicImageTables::kStockBundleFolder);
    std::filesystem::create_directories(folder);
    return folder + "/" + name;
  }
};

TEST_F(StockWallpaperTest, WithoutAChoiceTheFirstStockWallpaperShowsWithItsParticles) {
  writeStockBundle(true);
  install("TintTest");
  startHome();
  EXPECT_TRUE(console_.contains("Showing stock wallpaper 1 (" + stock("Blue_1k_v2.png") + ")"));
  const auto& background = home_->stockBackground();
  ASSERT_TRUE(background->background());
  EXPECT_EQ(background->background()->pixel(0, 0) & 0xffffff, kBackgrounds[0]);
  // The particles drift from the first frame on: many already, moving with the clock.
  ASSERT_TRUE(background->emitter());
  EXPECT_GT(background->emitter()->particleCount(), 15u);
  EXPECT_EQ(background->emitter()->emitterCells().at(0)->contents()->pixelWidth(), 32);
  window_->layoutIfNeeded();
  const auto before = ui::renderScreen();
  clock_.advance(2);
  const auto after = ui::renderScreen();
  ASSERT_TRUE(before && after);
  int changed = 0;
  for (int y = 0; y < 900; y += 4) {
    for (int x = 0; x < 640; x += 4) changed += before->pixel(x, y) != after->pixel(x, y) ? 1 : 0;
  }
  EXPECT_GT(changed, 200);
  // The strip: the seven stock wallpapers by their thumbnails, then the bundle's two presets; the
  // first stock wallpaper is framed.
  EXPECT_EQ(home_->strip()->tileCount(), 9u);
  EXPECT_EQ(home_->strip()->tileFor(std::nullopt), nullptr);
  for (int preset = 1; preset <= 7; ++preset) {
    ui::Button* tile = home_->strip()->tileFor(WallpaperChoice{home::kStockWallpaperIdentifier, preset});
    ASSERT_NE(tile, nullptr) << preset;
    ASSERT_TRUE(tile->backgroundImageForState(ui::ControlStateNormal));
    EXPECT_EQ(tile->backgroundImageForState(ui::ControlStateNormal)->pixel(10, 10) & 0xffffff, kBackgrounds[preset - 1]);
  }
}

TEST_F(StockWallpaperTest, AStockTileChoosesThatWallpaperAndTheChoiceIsKept) {
  writeStockBundle();
  install("TintTest");
  startHome();
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[0]);
  showStrip();
  tap(*home_->strip()->tileFor(WallpaperChoice{home::kStockWallpaperIdentifier, 3}));
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[2]);
  EXPECT_EQ(home::HomePreferences().choice(), (WallpaperChoice{home::kStockWallpaperIdentifier, 3}));
  startHome();
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[2]);

  // A plug-in's wallpaper covers the stock one, whose particles stop until it shows again.
  home_->choose(WallpaperChoice{"TintTest", 2});  // its tile lies beyond the strip's visible part
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kTintPreset2);
  EXPECT_TRUE(home_->stockBackground()->isHidden());
  EXPECT_EQ(home_->stockBackground()->emitter(), nullptr);
  home_->choose(WallpaperChoice{home::kStockWallpaperIdentifier, 7});
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[6]);
  EXPECT_NE(home_->stockBackground()->emitter(), nullptr);
}

// What was written over a stock picture is what the next start shows: a respring shows a set.
TEST_F(StockWallpaperTest, PicturesWrittenOverTheStockOnesShowAtTheNextStart) {
  writeStockBundle();
  startHome();
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[0]);
  ASSERT_TRUE(solid(64, 114, 0xff000000 | kRewritten)->writePng(stock("Blue_1k_v2.png")));
  ASSERT_TRUE(solid(18, 32, 0xff000000 | kRewritten)->writePng(stock("BokehBlue_thumb-568h@2x~iphone.png")));
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[0]);  // read at the start only
  startHome();
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kRewritten);
  const ui::Button* tile = home_->strip()->tileFor(WallpaperChoice{home::kStockWallpaperIdentifier, 1});
  ASSERT_TRUE(tile && tile->backgroundImageForState(ui::ControlStateNormal));
  EXPECT_EQ(tile->backgroundImageForState(ui::ControlStateNormal)->pixel(10, 10) & 0xffffff, kRewritten);
}

TEST_F(StockWallpaperTest, TheDeviceClassChoosesTheStockNames) {
  root_.writeProfile({{"HardwareModel", "iPod5,1"}, {"ScreenWidth", 320.0}, {"ScreenHeight", 568.0}, {"ScreenScale", 2.0}});
  writeStockBundle();
  ASSERT_TRUE(solid(64, 114, 0xff000000 | kRewritten)->writePng(stock("Blue_1k_v2.png")));  // not an iPod's
  startHome();
  EXPECT_EQ(home_->stockWallpapers().wallpapers.size(), 6u);
  EXPECT_EQ(home_->strip()->tileCount(), 6u);
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[0]);  // "Blue_T_v1_1k.png"
}

// A stock background that cannot be read shows the plain stock background; a place beyond the
// list shows the first; without the stock bundle the strip has the one plain stock tile.
TEST_F(StockWallpaperTest, WhatCannotBeShownFallsBack) {
  writeStockBundle();
  testing_support::writeFile(stock("Green_1k_v2.png"), "not a picture");
  home::HomePreferences().setChoice(WallpaperChoice{home::kStockWallpaperIdentifier, 2});
  startHome();
  EXPECT_TRUE(console_.contains("Cannot read the stock background " + stock("Green_1k_v2.png")));
  EXPECT_TRUE(looksStock(screenColor(kMiddleX, kMiddleY)));

  home::HomePreferences().setChoice(WallpaperChoice{home::kStockWallpaperIdentifier, 9});
  startHome();
  EXPECT_TRUE(console_.contains("Wallpaper \"ProceduralWallpapers\" has no preset 9; showing preset 1"));
  EXPECT_EQ(screenColor(kMiddleX, kMiddleY), kBackgrounds[0]);

  std::filesystem::remove_all(root_(ClassicImageTables::kStockBundleFolder));
  startHome();
  EXPECT_TRUE(home_->stockWallpapers().wallpapers.empty());
  EXPECT_EQ(home_->strip()->tileCount(), 1u);
  EXPECT_NE(home_->strip()->tileFor(std::nullopt), nullptr);
  EXPECT_TRUE(looksStock(screenColor(kMiddleX, kMiddleY)));
}

}  // namespace
}  // namespace home_test
