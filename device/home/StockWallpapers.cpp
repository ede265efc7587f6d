/*
 * Builds the stock wallpaper list from the stock bundle folder: one entry per background name of
 * this device, its thumbnail paired by index, plus the particle picture they share. Backgrounds
 * are kept as paths and read later; thumbnails and the particle are read here.
 */
#include "device/home/StockWallpapers.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "shared/tables/ClassicImageTables.h"

namespace home {

StockWallpapers loadStockWallpapers() {
  StockWallpapers stock;
  const std::string folder = platform::DevicePath::resolve(ClassicImageTables::kStockBundleFolder);
  // Without the folder the result has no wallpapers and no particle.
  if (!platform::fs::isDirectory(folder)) {
    platform::log("No stock wallpaper bundle at " + folder + "; the stock background is plain");
    return stock;
  }
  const auto names = ClassicImageTables::stockImagesForCurrentDevice();
  for (std::size_t i = 0; i < names.backgrounds.size(); ++i) {
    StockWallpaper wallpaper{folder + "/" + names.backgrounds[i], nullptr};
    // A background with no thumbnail at its index gets nullptr; thumbnails past the backgrounds
    // are ignored.
    if (i < names.thumbnails.size()) wallpaper.thumbnail = platform::Image::fromFile(folder + "/" + names.thumbnails[i]);
    stock.wallpapers.push_back(std::move(wallpaper));
  }
  const std::string particle = folder + "/" + ClassicImageTables::kStockParticleName;
  std::string why;
  stock.particle = platform::Image::fromFile(particle, &why);
  if (!stock.particle) platform::log("The stock wallpapers have no particle picture (" + particle + " is " + why + ")");
  return stock;
}

}  // namespace home
