/*
 * Finds pictures and resource paths in the application's main bundle. Both functions give an empty
 * result when there is no main bundle, and imageFromName tags the unscrambled picture with the
 * file name it was asked for.
 */
#include "app/Common/MainBundleAssets.h"

#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/Bundle.h"

namespace MainBundleAssets {

std::shared_ptr<platform::Image> imageFromName(std::string_view fileName) {
  const auto bundle = platform::Bundle::mainBundle();
  if (!bundle) return nullptr;
  const auto image = ScrambledAsset::imageFromResource(*bundle, fileName);
  return image ? image->withResourceName(std::string(fileName)) : nullptr;
}

std::optional<std::string> pathFromName(std::string_view name) {
  const auto bundle = platform::Bundle::mainBundle();
  if (!bundle) return std::nullopt;
  return bundle->pathForResource(name, "");
}

}  // namespace MainBundleAssets
