#pragma once
// The device's stock bokeh wallpapers as the home screen offers them: one per stock name of the
// device class (ClassicImageTables), drawn from the stock bundle's pictures, its background and
// thumbnail, with the particle picture "bokeh.png" they share drifting over it. They are read at
// each start of the home screen, so a Classic set the application wrote over them shows after a
// respring. Without the stock bundle there are none, and the home screen's stock background is the
// plain gradient drawn in code.

#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace home {

// The identifier under which the home screen's preferences keep a stock wallpaper; its preset is
// the wallpaper's place in the list, from 1. No choice at all is the first stock wallpaper.
inline constexpr const char* kStockWallpaperIdentifier = "ProceduralWallpapers";

struct StockWallpaper {
  std::string backgroundPath;                  // host path of the background picture
  std::shared_ptr<platform::Image> thumbnail;  // nullptr when missing or unreadable
};

struct StockWallpapers {
  std::vector<StockWallpaper> wallpapers;     // empty when the device has no stock bundle
  std::shared_ptr<platform::Image> particle;  // nullptr without a readable bokeh.png
};

StockWallpapers loadStockWallpapers();

}  // namespace home
