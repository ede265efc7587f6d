#include "shared/tables/ClassicImageTables.h"

#include <algorithm>

#include "engine/UIDevice/Hardware.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Device.h"

namespace ClassicImageTables {
namespace {

const std::vector<std::string> SevenBackgrounds = {"Blue_1k_v2.png", "Green_1k_v2.png", "Yellow_1k_v4.png",
                                                   "Red_1k_v2.png",  "Silver_1k_v2.png", "gradient.png",
                                                   "gradientSilver.png"};
const std::vector<std::string> SixBackgrounds = {"Blue_T_v1_1k.png", "Green_T_v1_1k.png", "Pink_T_v1_1k.png",
                                                 "Silver_1k_v2.png", "gradient.png",      "gradientSilver.png"};
const std::vector<std::string> SixThumbnails4Inch = {
    "BokehBlue_T_thumb-568h@2x~iphone.png",   "BokehGreen_T_thumb-568h@2x~iphone.png",
    "BokehPink_T_thumb-568h@2x~iphone.png",   "BokehSilver_T_thumb-568h@2x~iphone.png",
    "BokehGradient_thumb-568h@2x~iphone.png", "BokehGradientSilver_thumb-568h@2x~iphone.png"};
const std::vector<std::string> SevenThumbnails35Inch = {
    "BokehBlue_thumb@2x~iphone.png",     "BokehGreen_thumb@2x~iphone.png",    "BokehYellow_thumb@2x~iphone.png",
    "BokehRed_thumb@2x~iphone.png",      "BokehSilver_thumb@2x~iphone.png",   "BokehGradient_thumb@2x~iphone.png",
    "BokehGradientSilver_thumb@2x~iphone.png"};
const std::vector<std::string> SevenThumbnails4Inch = {
    "BokehBlue_thumb-568h@2x~iphone.png",   "BokehGreen_thumb-568h@2x~iphone.png",
    "BokehYellow_thumb-568h@2x~iphone.png", "BokehRed_thumb-568h@2x~iphone.png",
    "BokehSilver_thumb-568h@2x~iphone.png", "BokehGradient_thumb-568h@2x~iphone.png",
    "BokehGradientSilver_thumb-568h@2x~iphone.png"};
// The Silver thumbnail of an iPad 2 or first iPad mini is kept under the iPad name pattern, like
// the other six, so that the Silver set is replaced on those devices too.
const std::vector<std::string> SevenThumbnailsIPad = {
    "BokehBlue_thumb~ipad.png",   "BokehGreen_thumb~ipad.png",    "BokehYellow_thumb~ipad.png",
    "BokehRed_thumb~ipad.png",    "BokehSilver_thumb~ipad.png",   "BokehGradient_thumb~ipad.png",
    "BokehGradientSilver_thumb~ipad.png"};
const std::vector<std::string> SevenThumbnailsRetinaIPad = {
    "BokehBlue_thumb@2x~ipad.png",   "BokehGreen_thumb@2x~ipad.png",    "BokehYellow_thumb@2x~ipad.png",
    "BokehRed_thumb@2x~ipad.png",    "BokehSilver_thumb@2x~ipad.png",   "BokehGradient_thumb@2x~ipad.png",
    "BokehGradientSilver_thumb@2x~ipad.png"};

struct Row {
  int series;
  const char* particle;
};
constexpr Row Rows[RowCount] = {{13, "96.png"}, {14, "95.png"}, {3, "14.png"},  {2, "8.png"},   {1, "4.png"},
                                {11, "98.png"}, {12, "97.png"}, {4, "11.png"},  {6, "7.png"},   {5, "13.png"},
                                {7, "10.png"},  {8, "1.png"},   {9, "911.png"}, {10, "911.png"}};

}  // namespace

StockImages stockImagesForModel(std::string_view model) {
  if (model == "iPod5,1") return {SixBackgrounds, SixThumbnails4Inch};
  if (model == "iPhone4,1") return {SevenBackgrounds, SevenThumbnails35Inch};
  if (Hardware::isiPhone5_5S_5C(model)) return {SevenBackgrounds, SevenThumbnails4Inch};
  if (Hardware::isiPad2_Mini1(model)) return {SevenBackgrounds, SevenThumbnailsIPad};
  if (Hardware::isiPadRetina(model)) return {SevenBackgrounds, SevenThumbnailsRetinaIPad};
  if (Hardware::isiPhone(model)) return {SevenBackgrounds, SevenThumbnails4Inch};
  if (Hardware::isiPod(model)) return {SixBackgrounds, SixThumbnails4Inch};
  if (Hardware::isiPad(model)) return {SevenBackgrounds, SevenThumbnailsRetinaIPad};
  return {SevenBackgrounds, SevenThumbnails4Inch};
}

StockImages stockImagesForCurrentDevice() { return stockImagesForModel(ui::Device::current().hardwareModel()); }

StockImages everyStockImage() {
  StockImages every;
  const auto addNew = [](std::vector<std::string>& into, const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (std::find(into.begin(), into.end(), name) == into.end()) into.push_back(name);
    }
  };
  for (const auto* backgrounds : {&SevenBackgrounds, &SixBackgrounds}) addNew(every.backgrounds, *backgrounds);
  for (const auto* thumbnails : {&SixThumbnails4Inch, &SevenThumbnails35Inch, &SevenThumbnails4Inch,
                                 &SevenThumbnailsIPad, &SevenThumbnailsRetinaIPad}) {
    addNew(every.thumbnails, *thumbnails);
  }
  return every;
}

platform::Rect thumbnailRect() { return {0, 0, 180, 320}; }

platform::Rect backgroundRectForModel(std::string_view model) {
  return {0, 0, 640, Hardware::isiPhone4S(model) ? 960.0 : 1136.0};
}

platform::Rect backgroundRect() { return backgroundRectForModel(ui::Device::current().hardwareModel()); }

ReplacementSet replacementSetForRow(std::size_t row) {
  ReplacementSet set;
  if (row >= RowCount) return set;
  set.series = Rows[row].series;
  set.particleImage = Rows[row].particle;
  for (int k = 1; k <= 7; ++k) {
    set.thumbnails.push_back(platform::format("t%d%d.jpg", set.series, k));
    set.backgrounds.push_back(platform::format("b%d%d.jpg", set.series, k));
  }
  return set;
}

std::string listPictureName(std::size_t row) { return platform::format("i%d.jpg", static_cast<int>(row)); }

}  // namespace ClassicImageTables
