// Each Creative wallpaper's demo on screen, as a user goes through it: the lock screen over the
// running wallpaper, a shake, the unlock swipe and the home screen, each rendered into a PNG file
// under the build's screenshots/demo/ folder and checked where the pixels tell something.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "CodePictures.h"
#include "TapestraFixture.h"
#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "platform/foundation/DevicePath.h"
#include "platform/graphics/GraphicsContext.h"
#include "shared/tables/CreativeWallpapers.h"

namespace app_tests {
namespace {

using Controller = ShowWallViewController;

double luminance(std::uint32_t argb) {
  return (0.299 * (argb >> 16 & 0xff) + 0.587 * (argb >> 8 & 0xff) + 0.114 * (argb & 0xff)) / 255.0;
}

// The mean and the highest luminance in a rectangle of the screen (points; the picture is at scale 2).
std::pair<double, double> luminanceIn(const platform::Image& screen, ui::Rect points) {
  double sum = 0, highest = 0;
  int count = 0;
  for (int y = static_cast<int>(points.minY() * 2); y < static_cast<int>(points.maxY() * 2); ++y) {
    for (int x = static_cast<int>(points.minX() * 2); x < static_cast<int>(points.maxX() * 2); ++x) {
      const double l = luminance(screen.pixel(x, y));
      sum += l;
      highest = std::max(highest, l);
      ++count;
    }
  }
  return {count ? sum / count : 0, highest};
}

class DemoScreenshotTest : public TapestraTest, public testing::WithParamInterface<std::string> {
 protected:
  // The camera's last picture read and what it raised shown.
  void settle(const Controller& controller) {
    if (const auto& output = controller.metadataOutput()) output->metadataObjectsCallbackQueue()->sync([] {});
    clock_.runPending();
  }
  std::string shot(const std::string& name) {
    const std::string folder = std::string(TAPESTRA_SCREENSHOT_DIR) + "/demo";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + name + ".png";
    run("screenshot " + path);
    const auto image = platform::Image::fromFile(path);
    EXPECT_TRUE(image) << path;
    return path;
  }
};

TEST_P(DemoScreenshotTest, LockScreenShakeUnlockHomeScreen) {
  const std::string identifier = GetParam();
  // The back camera looks at a card with a link's code on a dark desk, the front one at the desk.
  const auto code = testing_support::qrencode("https://example.com/tapestra", 8);
  ASSERT_TRUE(code);
  for (const bool withCard : {true, false}) {
    platform::ImageContext desk({720, 1280}, 1, true);
    desk.context().fillLinearGradient({0, 0, 720, 1280}, {0, 0}, {0, 1280},
                                      {{0, platform::Color(0.16, 0.11, 0.08)}, {1, platform::Color(0.33, 0.22, 0.14)}});
    if (withCard) {
      const ui::Rect card{360 - code->size().width / 2 - 40, 720, code->size().width + 80, code->size().height + 80};
      desk.context().fillRoundedRect(card, 16, platform::Color(0.96, 0.95, 0.92));
      desk.context().drawImage(*code, {card.minX() + 40, card.minY() + 40, code->size().width, code->size().height});
    }
    const std::string path =
        platform::DevicePath::resolve(withCard ? "/var/mobile/Media/back.png" : "/var/mobile/Media/front.png");
    platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
    ASSERT_TRUE(desk.image()->writePng(path));
  }
  launch(kFourInch);
  root_.writeProfile({{"HardwareModel", "iPhone6,1"},
                      {"SystemVersion", "7.1"},
                      {"ScreenWidth", 320.0},
                      {"ScreenHeight", 568.0},
                      {"ScreenScale", 2.0},
                      {"Cameras", platform::Dictionary{{"Back", "/var/mobile/Media/back.png"},
                                                       {"Front", "/var/mobile/Media/front.png"}}}});
  tabs().setTabBarHidden(true, false);  // as the detail screen leaves it

  auto controller = std::make_shared<Controller>();
  controller->addWallpaperBackground(identifier);
  navigation(0).pushViewController(controller, true);
  run("wait 3");
  settle(*controller);
  const auto lock = platform::Image::fromFile(shot(identifier + "-1-lock"));
  ASSERT_TRUE(lock);
  // The clock's thin digits are white over the wallpaper (dimmed under an alert).
  EXPECT_GT(luminanceIn(*lock, {40, 60, 240, 70}).second, luminanceIn(*lock, {0, 60, 30, 70}).first + 0.25)
      << "the clock stands out";
  const bool camera = identifier == CreativeWallpapers::kCamera;
  if (camera) run("alert-tap Cancel");  // the code in view raised its alert

  run("shake");  // the camera turns to the front one, which sees no code
  run("wait 1");
  settle(*controller);
  shot(identifier + "-2-shaken");

  run("pan 20 300 300 300 0.5");
  run("wait 1");
  const auto home = platform::Image::fromFile(shot(identifier + "-3-home"));
  ASSERT_TRUE(home);
  ASSERT_TRUE(controller->lazyScrollView()) << "unlocked";
  // The first icon of the first page and of the dock are opaque pictures over the wallpaper.
  EXPECT_EQ(home->pixel(2 * 46, 2 * 57) >> 24, 255u);
  EXPECT_NE(home->pixel(2 * 46, 2 * 57), home->pixel(2 * 8, 2 * 57)) << "an icon, not the ground";

  run("tap 160 200");
  run("wait 0.5");
  EXPECT_NE(navigation(0).topViewController(), controller);
}

std::vector<std::string> creativeIdentifiers() {
  std::vector<std::string> identifiers;
  for (const auto& wallpaper : CreativeWallpapers::kRows) identifiers.emplace_back(wallpaper.identifier);
  return identifiers;
}

INSTANTIATE_TEST_SUITE_P(CreativeWallpapers, DemoScreenshotTest, testing::ValuesIn(creativeIdentifiers()),
                         [](const testing::TestParamInfo<std::string>& wallpaper) {
                           std::string name = wallpaper.param;
                           std::erase(name, '-');
                           return name;
                         });

}  // namespace
}  // namespace app_tests
