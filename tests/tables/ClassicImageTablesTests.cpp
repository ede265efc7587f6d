// The Classic sets: which stock image names a device overwrites, line by line of the device-class
// choice, and each row's replacement pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "TestSupport.h"
#include "platform/foundation/Bundle.h"
#include "shared/tables/ClassicImageTables.h"

namespace platform {
// Readable rectangles in failure messages.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << ", " << r.height() << ")";
}
}  // namespace platform

namespace tables_tests {
namespace {

using Names = std::vector<std::string>;

// The backgrounds of every seven-picture device class, in the order the table gives them.
// EXPECT_EQ compares whole vectors, so a reordering fails just as a wrong name does.
const Names kSevenBackgrounds = {"Blue_1k_v2.png",   "Green_1k_v2.png", "Yellow_1k_v4.png",  "Red_1k_v2.png",
                                 "Silver_1k_v2.png", "gradient.png",    "gradientSilver.png"};
// Chosen only for the iPod cases below. Its last three names are also the last three of
// kSevenBackgrounds.
const Names kSixBackgrounds = {"Blue_T_v1_1k.png", "Green_T_v1_1k.png", "Pink_T_v1_1k.png",
                               "Silver_1k_v2.png", "gradient.png",      "gradientSilver.png"};
// Goes with kSixBackgrounds. The four coloured names carry "_T_", and the two gradient names are
// the same strings as the last two of kSevenThumbnails4Inch.
const Names kSixThumbnails4Inch = {
    "BokehBlue_T_thumb-568h@2x~iphone.png",   "BokehGreen_T_thumb-568h@2x~iphone.png",
    "BokehPink_T_thumb-568h@2x~iphone.png",   "BokehSilver_T_thumb-568h@2x~iphone.png",
    "BokehGradient_thumb-568h@2x~iphone.png", "BokehGradientSilver_thumb-568h@2x~iphone.png"};
// Differs from the 4-inch list only by lacking "-568h". Only the exact "iPhone4,1" choice picks
// it.
const Names kSevenThumbnails35Inch = {"BokehBlue_thumb@2x~iphone.png",          "BokehGreen_thumb@2x~iphone.png",
                                      "BokehYellow_thumb@2x~iphone.png",        "BokehRed_thumb@2x~iphone.png",
                                      "BokehSilver_thumb@2x~iphone.png",        "BokehGradient_thumb@2x~iphone.png",
                                      "BokehGradientSilver_thumb@2x~iphone.png"};
// Used for the iPhone cases other than "iPhone4,1", and for any model no earlier choice claims,
// for example "x86_64".
const Names kSevenThumbnails4Inch = {
    "BokehBlue_thumb-568h@2x~iphone.png",          "BokehGreen_thumb-568h@2x~iphone.png",
    "BokehYellow_thumb-568h@2x~iphone.png",        "BokehRed_thumb-568h@2x~iphone.png",
    "BokehSilver_thumb-568h@2x~iphone.png",        "BokehGradient_thumb-568h@2x~iphone.png",
    "BokehGradientSilver_thumb-568h@2x~iphone.png"};
// The fifth entry is the Silver thumbnail as an iPad 2 or first iPad mini keeps it.
const Names kSevenThumbnailsIPad = {"BokehBlue_thumb~ipad.png",          "BokehGreen_thumb~ipad.png",
                                    "BokehYellow_thumb~ipad.png",        "BokehRed_thumb~ipad.png",
                                    "BokehSilver_thumb~ipad.png",        "BokehGradient_thumb~ipad.png",
                                    "BokehGradientSilver_thumb~ipad.png"};
// The retina iPad list is also chosen for "iPad1,1", so that model gets the "@2x~ipad" names too.
const Names kSevenThumbnailsRetinaIPad = {"BokehBlue_thumb@2x~ipad.png",          "BokehGreen_thumb@2x~ipad.png",
                                          "BokehYellow_thumb@2x~ipad.png",        "BokehRed_thumb@2x~ipad.png",
                                          "BokehSilver_thumb@2x~ipad.png",        "BokehGradient_thumb@2x~ipad.png",
                                          "BokehGradientSilver_thumb@2x~ipad.png"};

// A device root whose profile names the hardware model, and the built application as the main
// bundle (whose pictures the rows name).
class ClassicImageTablesTest : public ::testing::Test {
 protected:
  // The main bundle path is process-wide, so it is set for each test and cleared to "" in the
  // destructor, which keeps it from reaching the tests that follow.
  ClassicImageTablesTest() { platform::Bundle::setMainBundlePath(TAPESTRA_APP_BUNDLE); }
  ~ClassicImageTablesTest() override { platform::Bundle::setMainBundlePath(""); }

  // Only the model changes between cases; the screen is always 320 x 568 at scale 2. So when
  // "iPhone4,1" gets 960-high backgrounds below, that shows the choice follows the model string,
  // not the profile's 568 x 2 = 1136 pixel height.
  void useModel(const char* model) {
    root_.writeProfile({{"HardwareModel", model},
                        {"SystemVersion", "7.1"},
                        {"ScreenWidth", 320.0},
                        {"ScreenHeight", 568.0},
                        {"ScreenScale", 2.0}});
  }

  // The ...ForCurrentDevice and backgroundRect() calls read the model from this root's profile.
  // Each useModel call overwrites that same profile.
  testing_support::TemporaryDeviceRoot root_;
};

// Each case is checked twice: once through the written profile and once through the model string
// directly. The two ways of choosing must therefore agree case for case.
TEST_F(ClassicImageTablesTest, DeviceClassChoosesTheStockNames) {
  // One model for every line of the choice (the first line whose test holds wins), and the
  // models that show the order matters.
  const struct {
    const char* model;
    const Names& backgrounds;
    const Names& thumbnails;
  } cases[] = {
      {"iPod5,1", kSixBackgrounds, kSixThumbnails4Inch},              // 1: exactly "iPod5,1"
      {"iPhone4,1", kSevenBackgrounds, kSevenThumbnails35Inch},       // 2: exactly "iPhone4,1"
      {"iPhone4,2", kSevenBackgrounds, kSevenThumbnails4Inch},        // not line 2: an iPhone (6)
      {"iPhone5,2", kSevenBackgrounds, kSevenThumbnails4Inch},        // 3
      {"iPhone6,1", kSevenBackgrounds, kSevenThumbnails4Inch},        // 3
      {"iPad2,5", kSevenBackgrounds, kSevenThumbnailsIPad},           // 4
      {"iPad3,1", kSevenBackgrounds, kSevenThumbnailsRetinaIPad},     // 5
      {"iPad4,1", kSevenBackgrounds, kSevenThumbnailsRetinaIPad},     // 5
      {"iPhone7,2", kSevenBackgrounds, kSevenThumbnails4Inch},        // 6
      {"iPhone3,1", kSevenBackgrounds, kSevenThumbnails4Inch},        // 6
      {"iPod4,1", kSixBackgrounds, kSixThumbnails4Inch},              // 7
      {"iPod5,2", kSixBackgrounds, kSixThumbnails4Inch},              // 7, not line 1
      {"iPad1,1", kSevenBackgrounds, kSevenThumbnailsRetinaIPad},     // 8
      {"x86_64", kSevenBackgrounds, kSevenThumbnails4Inch},           // 9: no known family
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // The profile is rewritten before each lookup, so every case reads its own model rather than
    // the previous case's.
    useModel(c.model);
    const ClassicImageTables::StockImages chosen = ClassicImageTables::stockImagesForCurrentDevice();
    EXPECT_EQ(chosen.backgrounds, c.backgrounds);
    EXPECT_EQ(chosen.thumbnails, c.thumbnails);
    const ClassicImageTables::StockImages forModel = ClassicImageTables::stockImagesForModel(c.model);
    EXPECT_EQ(forModel.backgrounds, c.backgrounds);
    EXPECT_EQ(forModel.thumbnails, c.thumbnails);
  }
}

// Backgrounds are cut to 640 x 960 wherever the iPhone 4S test holds (a model beginning "iPhone4"),
// to 640 x 1136 on every other device; thumbnails to 180 x 320.
TEST_F(ClassicImageTablesTest, CropRectanglesFollowTheIPhone4STest) {
  const struct {
    const char* model;
    double height;
  } cases[] = {{"iPhone4,1", 960}, {"iPhone4,2", 960}, {"iPhone3,1", 1136}, {"iPhone6,1", 1136},
               {"iPod5,1", 1136},  {"iPad2,5", 1136},   {"iPad3,1", 1136},   {"x86_64", 1136}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    // The model-taking form is checked before the profile is rewritten, so a stale profile from
    // the previous case cannot make it pass. Then backgroundRect() is checked against the new
    // profile.
    EXPECT_EQ(ClassicImageTables::backgroundRectForModel(c.model), platform::Rect(0, 0, 640, c.height));
    useModel(c.model);
    EXPECT_EQ(ClassicImageTables::backgroundRect(), platform::Rect(0, 0, 640, c.height));
  }
  // One check outside the loop is enough, since no model is passed. It runs with the last profile,
  // "x86_64", still in place.
  EXPECT_EQ(ClassicImageTables::thumbnailRect(), platform::Rect(0, 0, 180, 320));
}

// This test needs no fixture: the merged list needs no profile or bundle. The ten backgrounds are
// the seven list followed by the three names of the six list that it lacks, each name kept at its
// first place.
TEST(ClassicStockNames, EveryNameOfEveryDeviceClassOnce) {
  const auto every = ClassicImageTables::everyStockImage();
  EXPECT_EQ(every.backgrounds, (Names{"Blue_1k_v2.png", "Green_1k_v2.png", "Yellow_1k_v4.png", "Red_1k_v2.png",
                                      "Silver_1k_v2.png", "gradient.png", "gradientSilver.png", "Blue_T_v1_1k.png",
                                      "Green_T_v1_1k.png", "Pink_T_v1_1k.png"}));
  // The two gradient thumbnails of a 4-inch screen stand in the six list and the seven list.
  Names thumbnails;
  // The expected list is merged in this order, with each name kept at its first appearance.
  // EXPECT_EQ compares whole vectors, so everyStockImage must report its names in the same order.
  for (const Names* list : {&kSixThumbnails4Inch, &kSevenThumbnails35Inch, &kSevenThumbnails4Inch,
                            &kSevenThumbnailsIPad, &kSevenThumbnailsRetinaIPad}) {
    for (const auto& name : *list) {
      if (std::find(thumbnails.begin(), thumbnails.end(), name) == thumbnails.end()) thumbnails.push_back(name);
    }
  }
  // The lists hold 6 + 7 + 7 + 7 + 7 = 34 names. Taking away the two gradient names shared by the
  // 4-inch lists leaves 32.
  EXPECT_EQ(thumbnails.size(), 32u);
  EXPECT_EQ(every.thumbnails, thumbnails);
}

// The array bound is kRowCount and the array has fourteen initialisers, so a smaller kRowCount
// fails to compile. The series and particle images are listed in row order, not series order.
TEST(ClassicRows, EveryRowHasItsSeriesAndParticleImage) {
  const struct {
    int series;
    const char* particle;
  } rows[ClassicImageTables::kRowCount] = {
      {13, "96.png"}, {14, "95.png"}, {3, "14.png"}, {2, "8.png"},  {1, "4.png"},   {11, "98.png"}, {12, "97.png"},
      {4, "11.png"},  {6, "7.png"},   {5, "13.png"}, {7, "10.png"}, {8, "1.png"},   {9, "911.png"}, {10, "911.png"},
  };
  for (std::size_t row = 0; row < ClassicImageTables::kRowCount; ++row) {
    SCOPED_TRACE(row);
    const auto set = ClassicImageTables::replacementSetForRow(row);
    EXPECT_EQ(set.series, rows[row].series);
    EXPECT_EQ(set.particleImage, rows[row].particle);
    Names thumbnails, backgrounds;
    for (int k = 1; k <= 7; ++k) {
      // Each name joins the prefix, the series and k: row 0 has series 13, so k = 1 gives
      // "t131.jpg" and k = 7 gives "b137.jpg".
      thumbnails.push_back("t" + std::to_string(rows[row].series) + std::to_string(k) + ".jpg");
      backgrounds.push_back("b" + std::to_string(rows[row].series) + std::to_string(k) + ".jpg");
    }
    EXPECT_EQ(set.thumbnails, thumbnails);
    EXPECT_EQ(set.backgrounds, backgrounds);
    // The list picture follows the row index, not the series: row 0 is "i0.jpg" although its
    // series is 13.
    EXPECT_EQ(ClassicImageTables::listPictureName(row), "i" + std::to_string(row) + ".jpg");
  }
}

// The loop test builds its expected names by the same rule it checks, so these spelled-out names
// pin down the rule itself.
TEST(ClassicRows, NamesOfTheFirstAndLastRowsSpelledOut) {
  const auto first = ClassicImageTables::replacementSetForRow(0);
  EXPECT_EQ(first.thumbnails, (Names{"t131.jpg", "t132.jpg", "t133.jpg", "t134.jpg", "t135.jpg", "t136.jpg", "t137.jpg"}));
  EXPECT_EQ(first.backgrounds, (Names{"b131.jpg", "b132.jpg", "b133.jpg", "b134.jpg", "b135.jpg", "b136.jpg", "b137.jpg"}));
  const auto last = ClassicImageTables::replacementSetForRow(13);
  EXPECT_EQ(last.series, 10);
  EXPECT_EQ(last.particleImage, "911.png");
  EXPECT_EQ(last.thumbnails.front(), "t101.jpg");
  EXPECT_EQ(last.backgrounds.back(), "b107.jpg");
  // Rows 12 and 13 are the only rows that share a particle image ("911.png").
  EXPECT_EQ(ClassicImageTables::replacementSetForRow(12).particleImage, last.particleImage);
}

TEST(ClassicRows, ARowBeyondTheTableHasNoSet) {
  // kRowCount is the first index past the table. The set for it comes back empty (series 0, no
  // names, an empty particle image) rather than failing.
  const auto none = ClassicImageTables::replacementSetForRow(ClassicImageTables::kRowCount);
  EXPECT_EQ(none.series, 0);
  EXPECT_TRUE(none.thumbnails.empty());
  EXPECT_TRUE(none.backgrounds.empty());
  EXPECT_EQ(none.particleImage, "");
}

// Every picture a row names is a resource of the built application.
TEST_F(ClassicImageTablesTest, EveryRowPictureIsInTheBundle) {
  const auto bundle = platform::Bundle::mainBundle();
  for (std::size_t row = 0; row < ClassicImageTables::kRowCount; ++row) {
    const auto set = ClassicImageTables::replacementSetForRow(row);
    // Each row contributes 7 thumbnails, 7 backgrounds, its particle image and its list picture:
    // 16 names in all.
    Names names = set.thumbnails;
    names.insert(names.end(), set.backgrounds.begin(), set.backgrounds.end());
    names.push_back(set.particleImage);
    names.push_back(ClassicImageTables::listPictureName(row));
    // The names already carry their extension, so the type argument is empty. The failure message
    // names the row and the missing picture.
    for (const auto& name : names) EXPECT_TRUE(bundle->pathForResource(name, "")) << "row " << row << ": " << name;
  }
}

}  // namespace
}  // namespace tables_tests
