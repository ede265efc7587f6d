#pragma once
// The previews' pictures: scrambled assets of the application's main bundle.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Image.h"

namespace MainBundleAssets {

// getImageDataFromName: the main bundle's scrambled asset of that full file name, unscrambled with
// the bundle's asset key and carrying the file name as its resource name; nullptr when the file is
// missing or is no scrambled picture.
std::shared_ptr<platform::Image> imageFromName(std::string_view fileName);

// The main bundle's path of a resource asked for by its whole name with an empty type.
std::optional<std::string> pathFromName(std::string_view name);

}  // namespace MainBundleAssets
