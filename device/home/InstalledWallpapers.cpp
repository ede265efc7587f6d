/*
 * Loads the wallpaper bundles of the procedural folder one at a time: each is inspected, skipped
 * when safe mode has it off or its loading mark cannot be written, then its library is opened and
 * its principal class asked for identifier, presets and thumbnails inside runPluginCode. The
 * safe-mode mark set by markLoading stands from before the library opens until clearLoading, so a
 * hang in loadPrincipalClass, describe or whileMarked is charged to that bundle. A heartbeat
 * follows every bundle that got its mark, usable or not.
 */
#include "device/home/InstalledWallpapers.h"

#include <set>

#include "device/home/HostProcess.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"

namespace home {

namespace {

// The bundle's picture of a thumbnail name ("<name>@2x.png" or "<name>.png").
std::shared_ptr<platform::Image> bundlePicture(const platform::Bundle& bundle, const std::string& name) {
  // An empty thumbnail name looks up no file; describe then falls back to the class's
  // thumbnailImageForOptions.
  if (name.empty()) return nullptr;
  for (const std::string& file : {name + "@2x", name}) {
    if (auto path = bundle.pathForResource(file, "png")) {
      if (auto image = platform::Image::fromFile(*path)) return image;
    }
  }
  return nullptr;
}

// Asks the principal class what the home screen shows of it. False when its code threw.
bool describe(InstalledWallpaper& wallpaper) {
  const springboard::SBFProceduralWallpaperClass& principal = *wallpaper.principalClass;
  const std::string who = wallpaper.bundle.name + ".bundle";
  // All plug-in calls run inside one runPluginCode; if any throws, the wallpaper is left partly
  // filled and the false result makes the caller drop it.
  return runPluginCode(who, [&] {
    wallpaper.identifier = principal.identifier();
    if (principal.presetWallpaperOptions != nullptr) {
      const platform::Value presets = principal.presetWallpaperOptions();
      // Entries that are not dictionaries are neither counted nor kept; if a class gave 7
      // dictionaries and kMaxPreset were 4, given would be 7, presets would hold 4 and the log
      // line would fire.
      std::size_t given = 0;  // the preset dictionaries, the ones past kMaxPreset too
      if (const platform::Array* array = presets.array()) {
        for (const platform::Value& preset : *array) {
          if (!preset.isDictionary()) continue;
          if (++given <= static_cast<std::size_t>(kMaxPreset)) wallpaper.presets.push_back(preset);
        }
      }
      if (given > wallpaper.presets.size()) {
        platform::log(who + " gives " + std::to_string(given) + " presets; the home screen takes the first " +
                      std::to_string(kMaxPreset));
      }
    }
    // With no dictionaries at all, one empty preset is added so the class still gets a preset to
    // draw and thumbnails gets one entry.
    if (wallpaper.presets.empty()) wallpaper.presets.push_back(platform::Dictionary{});
    const auto resources = platform::Bundle::bundleWithPath(wallpaper.bundle.path);
    for (const platform::Value& preset : wallpaper.presets) {
      // One thumbnail is pushed per preset, nullptr included, so thumbnails and presets stay the
      // same length and share indices.
      auto picture = resources ? bundlePicture(*resources, preset[kThumbnailNameKey].stringOr()) : nullptr;
      if (!picture && principal.thumbnailImageForOptions != nullptr) picture = principal.thumbnailImageForOptions(preset);
      wallpaper.thumbnails.push_back(std::move(picture));
    }
  });
}

}  // namespace

std::vector<InstalledWallpaper> loadInstalledWallpapers(HomePreferences& preferences, const WhileMarked& whileMarked,
                                                        std::vector<OffWallpaper>* off) {
  std::vector<InstalledWallpaper> installed;
  std::set<std::string> identifiers;
  const std::string folder = platform::DevicePath::resolve(kProceduralWallpaperFolder);
  for (const std::string& path : wallpaperBundleFolders(folder)) {
    auto inspected = inspectWallpaperBundle(path);
    if (!inspected.value) {
      platform::log("Cannot load wallpaper bundle " + path + ": " + inspected.error);
      continue;
    }
    InstalledWallpaper wallpaper;
    wallpaper.bundle = std::move(*inspected.value);
    if (auto record = preferences.offRecord(wallpaper.bundle)) {
      platform::log("Safe mode: skipping " + path + ": it is off " + record->until() + " (it " + record->reason + ")");
      if (off != nullptr) off->push_back({std::move(wallpaper.bundle), std::move(*record)});
      continue;
    }
    std::string why;
    if (!preferences.markLoading(wallpaper.bundle, &why)) {
      platform::log("Safe mode: not loading " + path + ": " + why);
      continue;
    }
    auto loaded = loadPrincipalClass(wallpaper.bundle);
    // The comma expression sets principalClass only when loading succeeded, and only then runs
    // describe; usable is false when either fails.
    bool usable = loaded.value && (wallpaper.principalClass = *loaded.value, describe(wallpaper));
    if (!loaded.value) platform::log("Cannot load wallpaper bundle " + path + ": " + loaded.error);
    // Only usable bundles reserve an identifier, so a bundle whose code threw does not shut out a
    // later one with the same identifier.
    if (usable && !identifiers.insert(wallpaper.identifier).second) {
      platform::log("Wallpaper bundle " + path + " is left out: another bundle has the identifier \"" +
                    wallpaper.identifier + "\"");
      usable = false;
    }
    if (usable && whileMarked) whileMarked(wallpaper);
    // Reached by every bundle that got its mark, whatever happened after, so no mark is left
    // standing for a bundle that finished.
    preferences.clearLoading();
    heartbeat();  // a bundle's code and our work for it are done: the home screen is alive
    if (usable) installed.push_back(std::move(wallpaper));
  }
  return installed;
}

}  // namespace home
