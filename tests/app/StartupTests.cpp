// Start-up: the tab root with its three tabs, the device warning, analytics, the HUD's look, the
// package cache and the opened system folders, and the first screen drawn.

#include <sys/stat.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "TapestraFixture.h"
#include "app/StoreSettingView/StoreSettingViewController.h"
#include "app/WallList/SSSeparateDynamicWallListViewController.h"
#include "app/WallList/SSWallListViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "platform/ui/facilities/ProgressHUD.h"

namespace app_tests {
namespace {

// Reads the whole file as bytes. If the file can't be opened, the result is an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

mode_t permissions(const std::string& path) {
  struct stat info {};
  // The mask keeps the permission bits, including the setuid, setgid and sticky bits. A failed
  // stat gives 0, so a missing folder fails the 0755 check.
  return ::stat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

using StartupTest = TapestraTest;

TEST_F(StartupTest, TabBarHasThreeItemsInOrderWithTheirImagesAndNoTitles) {
  launch();
  ASSERT_EQ(tabs().itemCount(), 3u);
  ASSERT_EQ(tabs().viewControllers().size(), 3u);
  EXPECT_NO_THROW(screen<SSSeparateDynamicWallListViewController>(0));
  EXPECT_NO_THROW(screen<SSWallListViewController>(1));
  EXPECT_NO_THROW(screen<StoreSettingViewController>(2));
  EXPECT_EQ(tabs().selectedIndex(), 0u);

  // Image names are built from each tab's stem: tab 0 expects "first_selected" and "first_normal".
  // The two background images are shared by all tabs.
  const char* stems[] = {"first", "second", "third"};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(stems[i]);
    const ui::TabBarItem& item = tabs().item(i);
    EXPECT_EQ(item.title(), "");
    const struct {
      const std::shared_ptr<platform::Image>& image;
      std::string name;
    } images[] = {
        {item.finishedSelectedImage(), std::string(stems[i]) + "_selected"},
        {item.finishedUnselectedImage(), std::string(stems[i]) + "_normal"},
        {item.selectedBackgroundImage(), "tabbar_selected_background"},
        {item.unselectedBackgroundImage(), "tabbar_normal_background"},
    };
    for (const auto& expected : images) {
      ASSERT_TRUE(expected.image) << expected.name;
      EXPECT_EQ(expected.image->resourceName(), expected.name);
    }
  }
}

TEST_F(StartupTest, EveryTabHidesItsNavigationBarAlsoAfterAPush) {
  launch();
  // All three tabs start with the navigation bar hidden; the push below checks that tab 0 keeps it
  // hidden.
  for (std::size_t tab = 0; tab < 3; ++tab) EXPECT_TRUE(navigation(tab).isNavigationBarHidden()) << tab;
  navigation(0).pushViewController(std::make_shared<ui::ViewController>(), true);
  clock_.advance(1);
  EXPECT_EQ(navigation(0).viewControllers().size(), 2u);
  EXPECT_TRUE(navigation(0).isNavigationBarHidden());
}

TEST_F(StartupTest, StartsAnalyticsWithCrashReportingAndTheCompiledInKey) {
  launch();
  EXPECT_TRUE(ui::Analytics::crashReportEnabled());
  const std::string key = ui::Analytics::appKey();
  EXPECT_EQ(key, platform::Bundle::mainBundle()->setting("AnalyticsKey"));
  // The key matches the bundle setting and is 20 characters long, each an uppercase letter or a
  // digit.
  ASSERT_EQ(key.size(), 20u);
  for (char c : key) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c))) << key;
  // Starting up records no analytics event.
  EXPECT_TRUE(ui::Analytics::events().empty());
}

TEST_F(StartupTest, GivesEveryProgressHUDALightGreyBackground) {
  // Red is set before launch, so light grey afterwards means the launch itself set the colour.
  ui::ProgressHUD::setAppearanceBackgroundColor(platform::Color::red());
  launch();
  EXPECT_EQ(ui::ProgressHUD::appearanceBackgroundColor(), platform::Color::lightGray());
}

TEST_F(StartupTest, MakesThePackageCacheAndKeepsItsFilesOnTheNextLaunch) {
  launch();
  const std::string cache = root_("/var/mobile/Library/Tapestra/");
  ASSERT_TRUE(platform::fs::isDirectory(cache));

  // A file put into the cache must survive the relaunch, and no other file may appear.
  testing_support::writeFile(cache + "package.deb", "downloaded package");
  relaunch();
  EXPECT_TRUE(platform::fs::isDirectory(cache));
  EXPECT_EQ(readText(cache + "package.deb"), "downloaded package");
  EXPECT_EQ(platform::fs::contentsOfDirectory(cache)->size(), 1u);
}

TEST_F(StartupTest, OpensTheSystemFoldersForEveryoneToRead) {
  const char* folders[] = {"/var/mobile/Documents", "/System/Library/ProceduralWallpaper"};
  useDevice(kFourInch);
  for (const char* folder : folders) {
    platform::fs::createDirectory(root_(folder), true);
    // Both folders start at 0700, so only the launch can give them 0755.
    ASSERT_EQ(::chmod(root_(folder).c_str(), 0700), 0);
  }
  launch();
  for (const char* folder : folders) EXPECT_EQ(permissions(root_(folder)), 0755u) << folder;
}

// The device warning: an iPhone 4 (model strings beginning "iPhone3") is told 2 s after start
// that it cannot show procedural wallpapers; no other device sees an alert.
struct WarningCase {
  const char* model;
  bool warned;
};
// Test output names the model only.
void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.model; }

class DeviceWarningTest : public TapestraTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(DeviceWarningTest, AppearsTwoSecondsAfterStartOnAnIPhone4Only) {
  // Launches on a 480-point screen running "7.1".
  launch({GetParam().model, "7.1", 480});
  // No alert by 1.9 s; the 0.1 s step below reaches exactly 2 s.
  clock_.advance(1.9);
  EXPECT_FALSE(ui::AlertView::visibleAlert());
  clock_.advance(0.1);
  if (!GetParam().warned) {
    // Models that are not warned are watched for another minute.
    clock_.advance(60);
    EXPECT_FALSE(ui::AlertView::visibleAlert());
    return;
  }
  const auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Not Support");
  EXPECT_EQ(alert->message(),
            "We are sorry that Tapestra can not support iPhone 4, because Apple disabled dynamic wallpaper for "
            "this device.");
  EXPECT_EQ(alert->numberOfButtons(), 1);
  EXPECT_EQ(alert->cancelButtonIndex(), 0);
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "I Know");

  // It only informs: once closed the application goes on as before.
  run("alert-tap \"I Know\"");
  clock_.advance(1);
  EXPECT_FALSE(ui::AlertView::visibleAlert());
  // The tab bar still responds after the alert closes.
  tapTab(1);
  EXPECT_EQ(tabs().selectedIndex(), 1u);
  clock_.advance(60);
  EXPECT_FALSE(ui::AlertView::visibleAlert());
}

INSTANTIATE_TEST_SUITE_P(Models, DeviceWarningTest,
                         ::testing::Values(WarningCase{"iPhone3,1", true}, WarningCase{"iPhone3,3", true},
                                           WarningCase{"iPhone4,1", false}, WarningCase{"iPhone5,2", false},
                                           WarningCase{"iPhone6,1", false}, WarningCase{"iPod4,1", false},
                                           WarningCase{"iPad3,1", false}, WarningCase{"x86_64", false}),
                         [](const auto& param) {
                           std::string name = param.param.model;
                           // gtest names allow only letters, digits and underscores, so
                           // "iPhone3,1" becomes "iPhone3_1".
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST_F(StartupTest, LifeCycleTransitionsChangeNothing) {
  launch();
  tapTab(2);
  // Five seconds in the background and five more in the foreground must leave the screen dump
  // exactly as it was.
  const auto before = ui::host::ScriptDriver::dumpScreen();
  ui::Application::shared().enterBackground();
  clock_.advance(5);
  ui::Application::shared().enterForeground();
  clock_.advance(5);
  EXPECT_EQ(tabs().selectedIndex(), 2u);
  EXPECT_FALSE(ui::AlertView::visibleAlert());
  EXPECT_TRUE(ui::Analytics::events().empty());
  EXPECT_EQ(ui::host::ScriptDriver::dumpScreen(), before);
}

TEST_F(StartupTest, DrawsTheFirstScreenOffscreenAtTheScreenScale) {
  launch();
  clock_.advance(1);
  const auto image = ui::renderScreen();
  ASSERT_TRUE(image);
  // At twice the scale, the 320 by 568 point screen gives 640 by 1136 pixels.
  EXPECT_EQ(image->pixelWidth(), 640);
  EXPECT_EQ(image->pixelHeight(), 1136);
  // A picture of the list, the bar and the tab bar, not one flat colour.
  std::set<std::uint32_t> colours;
  // Sampling every eighth pixel gives 80 × 142 = 11,360 samples; more than 100 distinct colours
  // rules out a flat fill.
  for (int y = 0; y < 1136; y += 8)
    for (int x = 0; x < 640; x += 8) colours.insert(image->pixel(x, y));
  EXPECT_GT(colours.size(), 100u);
}

}  // namespace
}  // namespace app_tests
