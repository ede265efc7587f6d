// Wallpaper bundles that cannot be loaded: each is logged with its reason and left out, and the
// bundles beside it still load.

#include <filesystem>

#include "HomeFixture.h"
#include "device/home/InstalledWallpapers.h"
#include "device/home/WallpaperBundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

namespace home_test {
namespace {

namespace fs = std::filesystem;

void writeInfo(const std::string& bundle, platform::Dictionary info) {
  ASSERT_TRUE(platform::Value(std::move(info)).writeToFile(bundle + "/Info.plist"));
}

TEST_F(HomeTest, ABundleThatFailsToLoadIsLoggedAndLeftOut) {
  const std::string tint = install("TintTest");
  // A bundle "Faulty.bundle" made from the test wallpaper, spoilt one way per case.
  const std::string faulty = wallpaperFolder() + "/Faulty.bundle";
  const struct {
    const char* what;
    std::function<void()> spoil;
    std::string reason;
  } cases[] = {
      {"no Info.plist", [&] { fs::remove(faulty + "/Info.plist"); },
       faulty + "/Info.plist is missing or not a property list"},
      {"Info.plist not a property list", [&] { testing_support::writeFile(faulty + "/Info.plist", "<dict>"); },
       faulty + "/Info.plist is missing or not a property list"},
      {"executable not the bundle's name",
       [&] { writeInfo(faulty, {{"CFBundleExecutable", "TintTest"}, {"NSPrincipalClass", "TintTest"}}); },
       "its CFBundleExecutable \"TintTest\" is not the bundle's name \"Faulty\""},
      {"no principal class", [&] { writeInfo(faulty, {{"CFBundleExecutable", "Faulty"}}); },
       faulty + "/Info.plist names no NSPrincipalClass"},
      {"library missing", [&] { fs::remove(faulty + "/Faulty"); }, "its library " + faulty + "/Faulty is missing"},
      {"library not a library", [&] { testing_support::writeFile(faulty + "/Faulty", "#!/bin/sh\n"); }, "dlopen failed"},
      {"principal class of another name", [&] { writeInfo(faulty, {{"CFBundleExecutable", "Faulty"}, {"NSPrincipalClass", "Other"}}); },
       "its principal class \"TintTest\" is not Info.plist's NSPrincipalClass \"Other\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(faulty);
    fs::create_directories(faulty);
    fs::copy_file(tint + "/TintTest", faulty + "/Faulty");
    writeInfo(faulty, {{"CFBundleExecutable", "Faulty"}, {"NSPrincipalClass", "TintTest"}});
    c.spoil();

    home::HomePreferences preferences;
    const auto installed = home::loadInstalledWallpapers(preferences);
    ASSERT_EQ(installed.size(), 1u);  // the test wallpaper beside it
    EXPECT_EQ(installed[0].identifier, "TintTest");
    EXPECT_TRUE(console_.contains("Cannot load wallpaper bundle " + faulty + ": " + c.reason));
  }
}

// An Info.plist that is no regular file (a FIFO would hold the home screen in open() at start for
// good; a link to /dev/zero would take all its memory) is refused unread: one line names it, the
// bundle is left out, and the home screen starts with the bundles beside it.
TEST_F(HomeTest, ABundleWhoseInfoPlistIsNoRegularFileIsLoggedAndLeftOut) {
  install("TintTest");
  const std::string faulty = wallpaperFolder() + "/Faulty.bundle";
  for (const auto& c : testing_support::notFiles(platform::fs::kPropertyListLimit, "4 MiB")) {
    SCOPED_TRACE(c.what);
    c.make(faulty + "/Info.plist");
    home::HomePreferences preferences;
    std::vector<home::InstalledWallpaper> installed;
    EXPECT_TRUE(testing_support::endsWithin(
        5, [&] { installed = home::loadInstalledWallpapers(preferences); }, faulty + "/Info.plist"))
        << "loading waited";
    ASSERT_EQ(installed.size(), 1u);
    EXPECT_EQ(installed[0].identifier, "TintTest");
    EXPECT_TRUE(
        console_.contains("Cannot load wallpaper bundle " + faulty + ": " + faulty + "/Info.plist is " + c.reason));
  }
}

TEST_F(HomeTest, BuiltBundlesWithoutEntryPointOrWithAnotherPrincipalClassAreLeftOut) {
  install("TintTest");
  install("NoEntryTest");
  install("BadInfoTest");
  home::HomePreferences().setChoice(home::WallpaperChoice{"BadInfoTest", 1});
  startHome();
  ASSERT_EQ(home_->installed().size(), 1u);
  EXPECT_TRUE(console_.contains("NoEntryTest.bundle: its library exports no SBFProceduralWallpaperPrincipalClass"));
  EXPECT_TRUE(console_.contains(
      "BadInfoTest.bundle: its principal class \"BadInfoTest\" is not Info.plist's NSPrincipalClass \"SomethingElse\""));
  EXPECT_EQ(home_->wallpaper(), nullptr);
  EXPECT_TRUE(looksStock(screenColor(160, 250)));
}

TEST_F(HomeTest, TheStockBundleAndOtherFilesAreNoWallpapers) {
  fs::create_directories(wallpaperFolder() + "/ProceduralWallpapers.bundle");
  fs::create_directories(wallpaperFolder() + "/Notes");
  testing_support::writeFile(wallpaperFolder() + "/Loose.bundle", "a file, not a folder");
  install("TintTest");
  const auto folders = home::wallpaperBundleFolders(wallpaperFolder());
  EXPECT_EQ(folders, std::vector<std::string>{wallpaperFolder() + "/TintTest.bundle"});
}

TEST_F(HomeTest, PresetThumbnailsComeFromTheBundleElseFromThePrincipalClass) {
  const std::string bundle = install("TintTest");
  // The first preset's thumbnail name has a picture in the bundle; the second has none.
  const std::vector<std::uint32_t> blue(4, 0xff0000ffu);
  ASSERT_TRUE(platform::Image::fromArgb(2, 2, blue)->writePng(bundle + "/TintTestthumb1.png"));
  home::HomePreferences preferences;
  const auto installed = home::loadInstalledWallpapers(preferences);
  ASSERT_EQ(installed.size(), 1u);
  ASSERT_EQ(installed[0].presets.size(), 2u);
  EXPECT_EQ(installed[0].presets[1]["index"].stringOr(), "2");
  ASSERT_EQ(installed[0].thumbnails.size(), 2u);
  ASSERT_TRUE(installed[0].thumbnails[0]);
  EXPECT_EQ(installed[0].thumbnails[0]->pixel(1, 1) & 0xffffff, 0x0000ffu);
  ASSERT_TRUE(installed[0].thumbnails[1]);
  EXPECT_EQ(installed[0].thumbnails[1]->pixel(4, 4) & 0xffffff, kTintPreset2);
}

// A bundle may give presets without end: the home screen takes the first kMaxPreset (the range a
// choice may name), says so naming the bundle, and makes a tile for each of them.
TEST_F(HomeTest, PresetsPastTheRangeAChoiceMayNameAreCutWithALineNamingTheBundle) {
  install("ManyPresetsTest");
  home::HomePreferences().setChoice(home::WallpaperChoice{"ManyPresetsTest", home::kMaxPreset});
  startHome();
  EXPECT_TRUE(console_.contains("ManyPresetsTest.bundle gives 100000 presets; the home screen takes the first 1000"));
  ASSERT_EQ(home_->installed().size(), 1u);
  const auto& presets = home_->installed()[0].presets;
  ASSERT_EQ(presets.size(), static_cast<std::size_t>(home::kMaxPreset));
  EXPECT_EQ(presets.back()["index"].stringOr(), "1000");
  EXPECT_EQ(home_->strip()->tileCount(), 1u + presets.size());  // the stock tile, then one a preset
  ASSERT_NE(home_->wallpaper(), nullptr);
  EXPECT_EQ(calls("ManyPresetsTest")[2], "setWallpaperOptions 1000");  // the last one in range
}

}  // namespace
}  // namespace home_test
