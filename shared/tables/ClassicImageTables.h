#pragma once
// The Classic sets: the stock wallpaper's image names chosen by device class, and each row's
// replacement pictures.
//
// The stock bokeh wallpaper lies in the stock bundle folder: per wallpaper a background and a
// thumbnail (the names below, which differ by device class), and the particle picture "bokeh.png"
// that all of them share. The application writes a Classic set over these files; the device's
// runner creates them when they are missing and the home screen draws the stock wallpapers from
// them, all three from these tables.

#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace ClassicImageTables {

inline constexpr std::size_t kRowCount = 14;

// The stock bundle (a device path) and its particle picture.
inline constexpr const char* kStockBundleFolder = "/System/Library/ProceduralWallpaper/ProceduralWallpapers.bundle";
inline constexpr const char* kStockParticleName = "bokeh.png";

// The stock bundle's file names to overwrite on this device: backgrounds and the thumbnails
// that belong to them, position by position.
struct StockImages {
  std::vector<std::string> backgrounds;
  std::vector<std::string> thumbnails;
};
StockImages stockImagesForCurrentDevice();
// The same for a device of the given hardware model string.
StockImages stockImagesForModel(std::string_view model);
// Every name of every device class, each once, in table order: what a stock bundle may hold.
StockImages everyStockImage();

// The pixel rectangles a set is cropped to, origin top left: thumbnails 180 x 320; backgrounds
// 640 x 960 on an iPhone 4S and 640 x 1136 on every other device (asked afresh at each call).
platform::Rect thumbnailRect();
platform::Rect backgroundRect();
platform::Rect backgroundRectForModel(std::string_view model);

// A row's replacement set: seven thumbnails "t<N><k>.jpg", seven backgrounds "b<N><k>.jpg"
// (scrambled assets) and the particle picture.
struct ReplacementSet {
  int series = 0;
  std::vector<std::string> thumbnails;
  std::vector<std::string> backgrounds;
  std::string particleImage;
};
ReplacementSet replacementSetForRow(std::size_t row);

// The row's list picture, "i%d.jpg".
std::string listPictureName(std::size_t row);

}  // namespace ClassicImageTables
