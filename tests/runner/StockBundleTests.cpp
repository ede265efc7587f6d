// The stock bokeh wallpaper that the runner puts into a device root: every stock name of the
// profile's device class, at that class's sizes, with bokeh.png; files already there are kept
// (a Classic set written over them stays), missing ones come back.

#include <filesystem>

#include "RunnerFixture.h"
#include "TestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/graphics/Image.h"
#include "shared/tables/ClassicImageTables.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

// The profile is written before the root is prepared, so the stock set follows this model. Every
// model gets 320 points wide at scale 2, so backgrounds are 640 pixels wide. Only iPhone4,1 gets
// 480 points high (960 pixels); every other model, the iPad included, gets 568 (1136 pixels).
void writeProfile(const std::string& root, const std::string& model) {
  fs::create_directories(root);
  ASSERT_TRUE(platform::Value(platform::Dictionary{{"HardwareModel", model}, {"ScreenWidth", 320.0},
                                                   {"ScreenHeight", model == "iPhone4,1" ? 480.0 : 568.0},
                                                   {"ScreenScale", 2.0}})
                  .writeToFile(root + "/device.plist"));
}

// A missing or unreadable folder gives an empty list, so the comparison below fails instead of the
// test stopping on an exception.
std::vector<std::string> filesIn(const std::string& folder) {
  return platform::fs::contentsOfDirectory(folder).value_or(std::vector<std::string>{});
}

TEST_F(RunnerTest, ThePreparedRootHoldsTheStockWallpaperOfItsDeviceClass) {
  const struct {
    const char* model;
    std::size_t wallpapers;
    int backgroundHeight;
  } cases[] = {{"iPhone6,1", 7, 1136}, {"iPhone4,1", 7, 960}, {"iPod5,1", 6, 1136}, {"iPad2,5", 7, 1136}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    const std::string root = scratch_ + "/" + c.model;
    writeProfile(root, c.model);
    prepare(c.model);
    const std::string folder = root + ClassicImageTables::kStockBundleFolder;
    const auto names = ClassicImageTables::stockImagesForModel(c.model);
    ASSERT_EQ(names.backgrounds.size(), c.wallpapers);
    std::vector<std::string> expected = names.backgrounds;
    // The folder must hold exactly every background, every thumbnail and the particle image. The
    // list is sorted, so the listing must come back in the same order.
    expected.insert(expected.end(), names.thumbnails.begin(), names.thumbnails.end());
    expected.push_back(ClassicImageTables::kStockParticleName);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(filesIn(folder), expected);
    // Thumbnails are 180 × 320 pixels for every class; only the backgrounds follow the profile's
    // screen.
    for (std::size_t i = 0; i < c.wallpapers; ++i) {
      const auto background = platform::Image::fromFile(folder + "/" + names.backgrounds[i]);
      ASSERT_TRUE(background) << names.backgrounds[i];
      EXPECT_EQ(background->pixelWidth(), 640);
      EXPECT_EQ(background->pixelHeight(), c.backgroundHeight);
      const auto thumbnail = platform::Image::fromFile(folder + "/" + names.thumbnails[i]);
      ASSERT_TRUE(thumbnail) << names.thumbnails[i];
      EXPECT_EQ(thumbnail->pixelWidth(), 180);
      EXPECT_EQ(thumbnail->pixelHeight(), 320);
    }
    EXPECT_TRUE(platform::Image::fromFile(folder + "/bokeh.png"));
  }
  // The iPad list's fifth thumbnail is the Silver one under the iPad pattern.
  EXPECT_TRUE(fs::is_regular_file(scratch_ + "/iPad2,5" + ClassicImageTables::kStockBundleFolder +
                                  "/BokehSilver_thumb~ipad.png"));
}

// Blue is overwritten with text that is no image, and Green and bokeh.png are removed. The second
// prepare must keep the text as it is and bring Green back byte for byte as it was first written.
TEST_F(RunnerTest, PreparingAgainKeepsWhatIsThereAndBringsBackWhatIsMissing) {
  const std::string root = prepare("again");
  const std::string folder = root + ClassicImageTables::kStockBundleFolder;
  testing_support::writeFile(folder + "/Blue_1k_v2.png", "a Classic set's picture");
  const auto green = platform::fs::readFile(folder + "/Green_1k_v2.png");
  fs::remove(folder + "/Green_1k_v2.png");
  fs::remove(folder + "/bokeh.png");
  prepare("again");
  EXPECT_EQ(readText(folder + "/Blue_1k_v2.png"), "a Classic set's picture");
  EXPECT_EQ(platform::fs::readFile(folder + "/Green_1k_v2.png"), green);
  EXPECT_TRUE(fs::is_regular_file(folder + "/bokeh.png"));
}

}  // namespace
}  // namespace runner_test
