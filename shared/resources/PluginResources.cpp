/*
 * Finds the bundle of the library this code is linked into and serves its resources. bundle()
 * locates it from the address of a local constant. The image and path lookups ask for the bundle
 * afresh at each call and return null when there is none. wallpaperRect is plain geometry.
 */
#include "shared/resources/PluginResources.h"

#include "engine/Engine/ScrambledAsset.h"

namespace PluginResources {

namespace {

// An address of this code, which lies in the plug-in's library.
const char kBundleAnchor = 0;

constexpr double kWallpaperWidth = 320;
constexpr double kWallpaperHeight = 568;

}  // namespace

std::shared_ptr<platform::Bundle> bundle() { return platform::Bundle::bundleForAddress(&kBundleAnchor); }

std::shared_ptr<platform::Image> imageFromName(std::string_view fileName) {
  const auto own = bundle();
  if (!own) return nullptr;
  const auto image = ScrambledAsset::imageFromResource(*own, fileName);
  return image ? image->withResourceName(std::string(fileName)) : nullptr;
}

std::optional<std::string> imagePathFromName(std::string_view name) {
  const auto own = bundle();
  if (!own) return std::nullopt;
  // "icon.png" is asked for with an empty type, and "icon" with the type "png".
  const bool endsInPng = name.size() >= 3 && name.substr(name.size() - 3) == "png";
  return endsInPng ? own->pathForResource(name, "") : own->pathForResource(name, "png");
}

platform::Rect wallpaperRect(platform::Rect bounds) {
  // Only the bounds' height sets y: bounds 768 high give y 100.
  return {bounds.minX(), (bounds.height() - kWallpaperHeight) / 2, kWallpaperWidth, kWallpaperHeight};
}

}  // namespace PluginResources
