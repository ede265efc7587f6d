/*
 * Maps a device model string to the stock file names to overwrite, and a list row to its
 * replacement files. stockImagesForModel picks one background list and one thumbnail list from
 * fixed tables. everyStockImage merges all the tables without repeats. replacementSetForRow builds
 * names from the row's series number in kRows. The crop rectangles are constants, except the
 * background height, which depends on the model.
 */
#include "shared/tables/ClassicImageTables.h"

#include <algorithm>

#include "engine/UIDevice/Hardware.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"

namespace ClassicImageTables {
namespace {

// The last three names of the two background lists are the same, so everyStockImage keeps them
// once.
const std::vector<std::string> kSevenBackgrounds = {"Blue_1k_v2.png",    "Green_1k_v2.png",  "Yellow_1k_v4.png",
                                                    "Red_1k_v2.png",     "Silver_1k_v2.png", "gradient.png",
                                                    "gradientSilver.png"};
const std::vector<std::string> kSixBackgrounds = {"Blue_T_v1_1k.png", "Green_T_v1_1k.png", "Pink_T_v1_1k.png",
                                                  "Silver_1k_v2.png", "gradient.png",      "gradientSilver.png"};
const std::vector<std::string> kSixThumbnails4Inch = {
    "BokehBlue_T_thumb-568h@2x~iphone.png",   "BokehGreen_T_thumb-568h@2x~iphone.png",
    "BokehPink_T_thumb-568h@2x~iphone.png",   "BokehSilver_T_thumb-568h@2x~iphone.png",
    "BokehGradient_thumb-568h@2x~iphone.png", "BokehGradientSilver_thumb-568h@2x~iphone.png"};
const std::vector<std::string> kSevenThumbnails35Inch = {
    "BokehBlue_thumb@2x~iphone.png",          "BokehGreen_thumb@2x~iphone.png",  "BokehYellow_thumb@2x~iphone.png",
    "BokehRed_thumb@2x~iphone.png",           "BokehSilver_thumb@2x~iphone.png", "BokehGradient_thumb@2x~iphone.png",
    "BokehGradientSilver_thumb@2x~iphone.png"};
const std::vector<std::string> kSevenThumbnails4Inch = {
    "BokehBlue_thumb-568h@2x~iphone.png",          "BokehGreen_thumb-568h@2x~iphone.png",
    "BokehYellow_thumb-568h@2x~iphone.png",        "BokehRed_thumb-568h@2x~iphone.png",
    "BokehSilver_thumb-568h@2x~iphone.png",        "BokehGradient_thumb-568h@2x~iphone.png",
    "BokehGradientSilver_thumb-568h@2x~iphone.png"};
// The Silver thumbnail of an iPad 2 or first iPad mini is kept under the iPad name pattern, like
// the other six, so that the Silver set is replaced on those devices too.
const std::vector<std::string> kSevenThumbnailsIPad = {
    "BokehBlue_thumb~ipad.png",          "BokehGreen_thumb~ipad.png",  "BokehYellow_thumb~ipad.png",
    "BokehRed_thumb~ipad.png",           "BokehSilver_thumb~ipad.png", "BokehGradient_thumb~ipad.png",
    "BokehGradientSilver_thumb~ipad.png"};
const std::vector<std::string> kSevenThumbnailsRetinaIPad = {
    "BokehBlue_thumb@2x~ipad.png",          "BokehGreen_thumb@2x~ipad.png",  "BokehYellow_thumb@2x~ipad.png",
    "BokehRed_thumb@2x~ipad.png",           "BokehSilver_thumb@2x~ipad.png", "BokehGradient_thumb@2x~ipad.png",
    "BokehGradientSilver_thumb@2x~ipad.png"};

struct Row {
  int series;
  const char* particle;
};
// Indexed by row and sized by kRowCount, which is also the bound replacementSetForRow checks. Rows
// 12 and 13 share a particle picture but have series of their own.
constexpr Row kRows[kRowCount] = {{13, "96.png"}, {14, "95.png"}, {3, "14.png"},  {2, "8.png"},   {1, "4.png"},
                                  {11, "98.png"}, {12, "97.png"}, {4, "11.png"},  {6, "7.png"},   {5, "13.png"},
                                  {7, "10.png"},  {8, "1.png"},   {9, "911.png"}, {10, "911.png"}};

}  // namespace

// The first test that matches wins, so the exact model strings are tried before any class test
// that might also accept them. An unknown model falls back to the 4-inch seven-wallpaper tables.
StockImages stockImagesForModel(std::string_view model) {
  if (model == "iPod5,1") return {kSixBackgrounds, kSixThumbnails4Inch};
  if (model == "iPhone4,1") return {kSevenBackgrounds, kSevenThumbnails35Inch};
  if (Hardware::isiPhone5_5S_5C(model)) return {kSevenBackgrounds, kSevenThumbnails4Inch};
  if (Hardware::isiPad2_Mini1(model)) return {kSevenBackgrounds, kSevenThumbnailsIPad};
  if (Hardware::isiPadRetina(model)) return {kSevenBackgrounds, kSevenThumbnailsRetinaIPad};
  if (Hardware::isiPhone(model)) return {kSevenBackgrounds, kSevenThumbnails4Inch};
  if (Hardware::isiPod(model)) return {kSixBackgrounds, kSixThumbnails4Inch};
  if (Hardware::isiPad(model)) return {kSevenBackgrounds, kSevenThumbnailsRetinaIPad};
  return {kSevenBackgrounds, kSevenThumbnails4Inch};
}

StockImages stockImagesForCurrentDevice() { return stockImagesForModel(ui::Device::current().hardwareModel()); }

// Merges with a linear search per name and keeps each name where it first appears. The seven
// backgrounds plus the six-list's three new ones give 10. The thumbnails give 6 + 7 + 5 + 7 + 7 =
// 32, since two 4-inch gradient names are shared.
StockImages everyStockImage() {
  StockImages every;
  const auto addNew = [](std::vector<std::string>& into, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (std::find(into.begin(), into.end(), name) == into.end()) into.push_back(name);
    }
  };
  for (const auto* backgrounds : {&kSevenBackgrounds, &kSixBackgrounds}) addNew(every.backgrounds, *backgrounds);
  for (const auto* thumbnails : {&kSixThumbnails4Inch, &kSevenThumbnails35Inch, &kSevenThumbnails4Inch,
                                 &kSevenThumbnailsIPad, &kSevenThumbnailsRetinaIPad}) {
    addNew(every.thumbnails, *thumbnails);
  }
  return every;
}

platform::Rect thumbnailRect() { return {0, 0, 180, 320}; }

platform::Rect backgroundRectForModel(std::string_view model) {
  // Only the height depends on the model: 960 for a model Hardware::isiPhone4S accepts, else 1136.
  return {0, 0, 640, Hardware::isiPhone4S(model) ? 960.0 : 1136.0};
}

platform::Rect backgroundRect() { return backgroundRectForModel(ui::Device::current().hardwareModel()); }

ReplacementSet replacementSetForRow(std::size_t row) {
  ReplacementSet set;
  // A row out of range yields an empty set, with series 0 and no particle image.
  if (row >= kRowCount) return set;
  set.series = kRows[row].series;
  set.particleImage = kRows[row].particle;
  // k runs from 1 to 7, so each name is the series followed by one digit: row 0, series 13, gives
  // t131.jpg to t137.jpg and b131.jpg to b137.jpg.
  for (int k = 1; k <= 7; ++k) {
    set.thumbnails.push_back(platform::format("t%d%d.jpg", set.series, k));
    set.backgrounds.push_back(platform::format("b%d%d.jpg", set.series, k));
  }
  return set;
}

// There is no range check, so any row makes a name; row 3, for example, gives i3.jpg.
std::string listPictureName(std::size_t row) { return platform::format("i%d.jpg", static_cast<int>(row)); }

}  // namespace ClassicImageTables
