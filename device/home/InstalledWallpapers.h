#pragma once
// The wallpapers installed on the device, as the home screen offers them: each bundle of the
// procedural wallpaper folder loaded, its principal class asked for its identifier, presets (at
// most kMaxPreset; more are cut, with a line naming the bundle) and thumbnails. A bundle that
// fails to load is logged and left out; a bundle that took the home screen down before (safe
// mode, HomePreferences), or whose safe-mode mark cannot be written, is logged and left out
// without being loaded.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "device/home/HomePreferences.h"
#include "device/home/WallpaperBundle.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace home {

struct InstalledWallpaper {
  WallpaperBundle bundle;
  // Not owned: the class table lives in the bundle's library, which stays loaded.
  const springboard::SBFProceduralWallpaperClass* principalClass = nullptr;
  std::string identifier;
  platform::Array presets;  // the preset option dictionaries, at least one
  // Per preset: the bundle's picture named by the preset's thumbnail name, else the class's
  // thumbnailImageForOptions; nullptr when there is neither.
  std::vector<std::shared_ptr<platform::Image>> thumbnails;
};

// The preset dictionary key that names a preset's thumbnail picture (the plug-in interface's).
using springboard::kThumbnailNameKey;

// Loads every wallpaper bundle in the device's procedural wallpaper folder, in name order; the
// first of two bundles with one identifier wins.
std::vector<InstalledWallpaper> loadInstalledWallpapers(HomePreferences& preferences);

// Runs plug-in code: an exception that escapes it is logged with `what` and gives false.
template <typename Function>
bool runPluginCode(const std::string& what, Function&& function) {
  try {
    function();
    return true;
  } catch (const std::exception& error) {
    platform::log(what + " threw: " + error.what());
  } catch (...) {
    platform::log(what + " threw");
  }
  return false;
}

}  // namespace home
