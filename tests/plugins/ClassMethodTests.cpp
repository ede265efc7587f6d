// The class side of the plug-ins, through their entry points: the bundles' Info.plist, the
// identifier, presets (new on every call), thumbnails read from the plug-in's own bundle, and the
// representative picture by device class.

#include <filesystem>

#include "PluginFixture.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace plugins_test {
namespace {

// One row per plug-in bundle: presets counts both the preset options and the numbered thumbnails
// stem1.png … stemN.png that the bundle must hold.
struct ClassCase {
  const char* name;  // of the bundle
  const char* principalClass;
  const char* thumbnailStem;
  int presets;
  // The representative pictures on an iPhone 4S and on any other device.
  const char* representative4S;
  const char* representativeOther;
  // Ostrelid sets this false because its presets carry qr and cameraPosition instead of an index;
  // CameraPresetsChooseCodesAndCamera checks them.
  bool numbered = true;  // presets with an "index"
};

// The principal class may differ from the bundle name (Tovarine is DynamicClock), and so may the
// thumbnail stem (Brenquil uses firesignthumb).
const ClassCase kClasses[] = {
    {"Brenquil", "Brenquil", "firesignthumb", 7, "firesignthumb1-hero4", "firesignthumb1-hero5"},
    {"Halvenor", "Halvenor", "halvenorthumb", 5, "halvenorthumb1-hero4", "halvenorthumb1-hero5"},
    {"Murdelle", "Murdelle", "murdellethumb", 5, "murdellethumb1-hero4", "murdellethumb1-hero5"},
    {"Tovarine", "DynamicClock", "tovarinethumb", 3, "tovarinethumbh4", "tovarinethumbh5"},
    {"Ostrelid", "Ostrelid", "ostrelid", 4, "ostrelid1-hero4", "ostrelid1-hero5", false},
};

class ClassMethodTest : public PluginTest {};

TEST_F(ClassMethodTest, BundlesNameTheirLibraryAndPrincipalClass) {
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    const auto bundle = platform::Bundle::bundleWithPath(builtBundle(c.name));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("CFBundleExecutable").stringOr(), c.name);
    EXPECT_EQ(bundle->objectForInfoDictionaryKey("NSPrincipalClass").stringOr(), c.principalClass);
    EXPECT_EQ(bundle->bundleIdentifier(), std::string("com.qlx.wallpaper.") + c.name);
    // Only requires a non-empty password; PackageTests opens the packages with it.
    EXPECT_FALSE(bundle->setting("PackagePassword").empty());
    const auto& principal = builtClass(c.name);
    EXPECT_EQ(principal.version, springboard::kProceduralWallpaperClassVersion);
    EXPECT_STREQ(principal.name, c.principalClass);
    EXPECT_EQ(principal.identifier(), c.principalClass);
    EXPECT_TRUE(principal.colorChangesSignificantly());
    // The class's thumbnail name is the stem followed by "1", for example "firesignthumb1".
    EXPECT_EQ(principal.thumbnailImageName(), std::string(c.thumbnailStem) + "1");
    // Every picture a preset names is in the bundle, with the chime.
    for (int n = 1; n <= c.presets; ++n) {
      // Tovarine, with 3 presets, must hold tovarinethumb1.png through tovarinethumb3.png.
      EXPECT_TRUE(bundle->pathForResource(c.thumbnailStem + std::to_string(n), "png")) << n;
    }
    EXPECT_TRUE(bundle->pathForResource("hourlychimebeg", "m4a"));
  }
}

TEST_F(ClassMethodTest, PresetsAreNumberedFromOneAndNewOnEveryCall) {
  for (const auto& c : kClasses) {
    if (!c.numbered) continue;
    SCOPED_TRACE(c.name);
    const auto& principal = builtClass(c.name);
    const platform::Value presets = principal.presetWallpaperOptions();
    ASSERT_TRUE(presets.array());
    ASSERT_EQ(presets.array()->size(), static_cast<std::size_t>(c.presets));
    for (int n = 1; n <= c.presets; ++n) {
      // Preset n, counted from 1, is expected at array position n-1. Its index is the string "1",
      // "2", …, not a number.
      const platform::Dictionary expected{
          {"kSBUIMagicWallpaperThumbnailNameKey", platform::Value(c.thumbnailStem + std::to_string(n))},
          {"index", platform::Value(std::to_string(n))}};
      EXPECT_EQ(presets.at(static_cast<std::size_t>(n - 1)), platform::Value(expected)) << n;
    }
    // A caller's change to one answer does not reach the next.
    platform::Value changed = principal.presetWallpaperOptions();
    // Clearing the array of one answer must leave the next answer equal to the first. This fails
    // if each call hands out the same shared array.
    changed.array()->clear();
    EXPECT_EQ(principal.presetWallpaperOptions(), presets);
  }
}

TEST_F(ClassMethodTest, CameraPresetsChooseCodesAndCamera) {
  const auto& principal = builtClass("Ostrelid");
  const platform::Value presets = principal.presetWallpaperOptions();
  // The order matters because the presets are compared by position: back and front alternate
  // within each qr setting.
  const struct {
    const char* thumbnail;
    bool qr;
    const char* position;
  } expected[] = {{"ostrelid1", true, "back"},
                  {"ostrelid2", true, "front"},
                  {"ostrelid3", false, "back"},
                  {"ostrelid4", false, "front"}};
  ASSERT_TRUE(presets.array());
  ASSERT_EQ(presets.array()->size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const platform::Dictionary preset{{"kSBUIMagicWallpaperThumbnailNameKey", expected[i].thumbnail},
                                      {"qr", expected[i].qr},
                                      {"cameraPosition", expected[i].position}};
    EXPECT_EQ(presets.at(i), platform::Value(preset)) << i;
  }
  platform::Value changed = principal.presetWallpaperOptions();
  changed.array()->clear();
  EXPECT_EQ(principal.presetWallpaperOptions(), presets);
}

TEST_F(ClassMethodTest, RepresentativePictureFollowsTheDeviceClass) {
  const struct {
    const char* model;
    bool is4S;
  } devices[] = {
      {"iPhone4,1", true}, {"iPhone6,1", false}, {"iPhone3,1", false}, {"iPad3,1", false}, {"iPod5,1", false},
  };
  for (const auto& device : devices) {
    // Only iPhone4,1 counts as the 4S. The older iPhone3,1 gets the other picture, and so do the
    // iPad and the iPod.
    root_.writeProfile({{"HardwareModel", platform::Value(device.model)}});
    for (const auto& c : kClasses) {
      EXPECT_EQ(builtClass(c.name).representativeThumbnailImageName(),
                device.is4S ? c.representative4S : c.representativeOther)
          << c.name << " on " << device.model;
    }
  }
  // Both pictures are in the bundles, at the screens' full size.
  for (const auto& c : kClasses) {
    const auto bundle = platform::Bundle::bundleWithPath(builtBundle(c.name));
    // value_or("") passes a missing resource to fromFile as an empty path, so the assertion below
    // reports it as a null image.
    const auto hero4 = platform::Image::fromFile(bundle->pathForResource(c.representative4S, "png").value_or(""));
    const auto hero5 = platform::Image::fromFile(bundle->pathForResource(c.representativeOther, "png").value_or(""));
    ASSERT_TRUE(hero4 && hero5) << c.name;
    // The 4S picture is checked at 640×960. For the other picture only the height, 1136, is
    // checked.
    EXPECT_EQ(hero4->pixelWidth(), 640);
    EXPECT_EQ(hero4->pixelHeight(), 960);
    EXPECT_EQ(hero5->pixelHeight(), 1136);
  }
}

TEST_F(ClassMethodTest, ThumbnailIsTheFirstPresetsWhateverTheOptions) {
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    const auto& principal = builtClass(c.name);
    // Even a null options value yields a 160×284 thumbnail.
    const auto forNothing = principal.thumbnailImageForOptions(platform::Value());
    ASSERT_TRUE(forNothing);
    EXPECT_EQ(forNothing->pixelWidth(), 160);
    EXPECT_EQ(forNothing->pixelHeight(), 284);
    // Takes the third preset, at(2); every class in the table has at least 3 presets.
    const platform::Value options = principal.presetWallpaperOptions().at(2);
    const auto forThird = principal.thumbnailImageForOptions(options);
    ASSERT_TRUE(forThird);
    // The same PNG bytes and the same resource name show that the options are ignored.
    EXPECT_EQ(forThird->pngData(), forNothing->pngData());
    EXPECT_EQ(forThird->resourceName(), std::string(c.thumbnailStem) + "1.png");
  }
}

TEST_F(ClassMethodTest, ThumbnailIsNilWhenTheBundleLacksIt) {
  namespace stdfs = std::filesystem;
  // The bundle is copied to a temporary folder and loses its first thumbnail. Since
  // principalClassOf caches by folder path, the copy loads a library of its own and does not
  // disturb the built one.
  const std::string folder = platform::fs::makeTemporaryDirectory("plugin-copy");
  const stdfs::path copy = stdfs::path(folder) / "Brenquil.bundle";
  stdfs::copy(builtBundle("Brenquil"), copy, stdfs::copy_options::recursive);
  stdfs::remove(copy / "firesignthumb1.png");
  const auto& principal = principalClassOf(copy.string());
  EXPECT_EQ(principal.thumbnailImageForOptions(platform::Value()), nullptr);
  EXPECT_EQ(principal.thumbnailImageName(), "firesignthumb1");  // the name stands all the same
  EXPECT_TRUE(builtClass("Brenquil").thumbnailImageForOptions(platform::Value()));  // the built one is whole
  platform::fs::removeItem(folder);
}

}  // namespace
}  // namespace plugins_test
