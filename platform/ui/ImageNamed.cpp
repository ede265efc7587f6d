// Pictures of the main bundle by name, with the cache the platform keeps for them.

#include "platform/ui/ImageNamed.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"

namespace ui {

namespace {

// The file names to try, best first, for a name and the screen scale.
std::vector<std::string> candidates(std::string_view name, std::string_view defaultExtension) {
  // The extension is split off only when the last dot follows the last slash, so "v1.2/arrow"
  // keeps the default extension and becomes "v1.2/arrow.png".
  std::string stem(name), extension(defaultExtension);
  const auto slash = name.find_last_of('/');
  const auto dot = name.find_last_of('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    stem = std::string(name.substr(0, dot));
    extension = std::string(name.substr(dot + 1));
  }
  const std::string plain = stem + "." + extension;
  // A name that already carries a scale suffix is looked up as given, with no other candidates.
  if (stem.ends_with("@2x") || stem.ends_with("@3x")) return {plain};
  const double scale = platform::DeviceProfile::current().screenScale;
  const std::string x2 = stem + "@2x." + extension, x3 = stem + "@3x." + extension;
  if (scale >= 3) return {x3, x2, plain};
  if (scale >= 2) return {x2, plain, x3};
  return {plain, x2, x3};
}

std::optional<std::string> findInMainBundle(std::string_view name, std::string_view defaultExtension) {
  const auto bundle = platform::Bundle::mainBundle();
  if (!bundle) return std::nullopt;
  for (const std::string& file : candidates(name, defaultExtension)) {
    if (auto path = bundle->pathForResource(file)) return path;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<platform::Image> imageNamed(std::string_view name) {
  // An empty name returns before any lookup or lock.
  if (name.empty()) return nullptr;
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<platform::Image>, std::less<>> cache;
  // Keyed by bundle as well: tests point the main bundle elsewhere.
  const auto bundle = platform::Bundle::mainBundle();
  // Names from different main bundles get different keys. The lock is held through the load, so
  // concurrent requests for one name load it once.
  const std::string key = (bundle ? bundle->bundlePath() : std::string()) + '\n' + std::string(name);
  std::lock_guard lock(mutex);
  if (const auto it = cache.find(key); it != cache.end()) return it->second;
  const auto path = findInMainBundle(name, "png");
  // Misses and unreadable files are not cached, so a later call searches the bundle again.
  if (!path) return nullptr;
  auto image = platform::Image::fromFile(*path);
  if (!image) return nullptr;
  // The resource name is the name asked for, such as "ok", not the file that was found.
  image = image->withResourceName(std::string(name));
  cache.emplace(key, image);
  return image;
}

std::shared_ptr<platform::Image> animatedGIFNamed(std::string_view name) {
  const auto path = findInMainBundle(name, "gif");
  if (!path) return nullptr;
  const auto bytes = platform::fs::readFile(*path, platform::fs::kPictureFileLimit);
  if (!bytes) return nullptr;
  const double scale = path->ends_with("@3x.gif") ? 3 : path->ends_with("@2x.gif") ? 2 : 1;
  auto image = platform::Image::animatedFromGifData(*bytes, scale);
  return image ? image->withResourceName(std::string(name)) : nullptr;
}

}  // namespace ui
