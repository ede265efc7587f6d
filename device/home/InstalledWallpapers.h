#pragma once
// The wallpapers installed on the device, as the home screen offers them: each bundle of the
// procedural wallpaper folder loaded, its principal class asked for its identifier, presets (at
// most kMaxPreset; more are cut, with a line naming the bundle) and thumbnails. A bundle that fails
// to load is logged and left out; a bundle that safe mode has turned off (HomePreferences) is
// logged and listed as off without being loaded; one whose safe-mode mark cannot be written is
// logged and left out without being loaded.

#include <exception>
#include <functional>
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

// A bundle that safe mode has turned off: listed, not loaded.
struct OffWallpaper {
  WallpaperBundle bundle;
  SafeModeRecord record;  // why, and until when
  // What it goes by: its wallpaper's identifier when safe mode learned it, else the bundle's name.
  std::string identifier() const { return record.identifier.empty() ? bundle.name : record.identifier; }
};

// The preset dictionary key that names a preset's thumbnail picture (the plug-in interface's).
using springboard::kThumbnailNameKey;

// The home screen's own work for a wallpaper just loaded (its strip tiles), done while the bundle's
// safe-mode mark still stands: a hang in it is counted against the bundle.
using WhileMarked = std::function<void(const InstalledWallpaper& wallpaper)>;

// Loads every wallpaper bundle in the device's procedural wallpaper folder, in name order; the
// first of two bundles with one identifier wins. The bundles safe mode has turned off go to `off`
// (when given), in name order.
std::vector<InstalledWallpaper> loadInstalledWallpapers(HomePreferences& preferences,
                                                        const WhileMarked& whileMarked = {},
                                                        std::vector<OffWallpaper>* off = nullptr);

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
