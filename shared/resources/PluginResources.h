#pragma once
// What the wallpaper renderers share about their plug-in: the bundle that holds their code (where
// the platform would take bundleForClass:), its scrambled pictures and resource paths, and the
// wallpaper rect.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace PluginResources {

// The bundle around the library (or executable) this code is linked into; nullptr when there is none.
std::shared_ptr<platform::Bundle> bundle();

// getImageDataFromName: the scrambled asset of that full file name in the bundle, unscrambled with
// the bundle's asset key and carrying the file name as its resource name; nullptr when the file is
// missing or is no scrambled picture.
std::shared_ptr<platform::Image> imageFromName(std::string_view fileName);

// getImagePathFromName: the bundle's path of the name asked with an empty type when its last three
// characters are "png", else with the type "png".
std::optional<std::string> imagePathFromName(std::string_view name);

// The wallpaper rect of a view's bounds: (bounds x, (bounds height - 568) / 2, 320, 568), the
// phone screen centred vertically whatever the bounds' width.
platform::Rect wallpaperRect(platform::Rect bounds);

}  // namespace PluginResources
