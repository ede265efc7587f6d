/*
 * Builds what the principal classes share: numbered preset dictionaries, a thumbnail read from the
 * plug-in's own bundle, the representative name chosen by device, and the preset index read back
 * from options.
 */
#include "wallpapers/Common/PrincipalClass.h"

#include <cstdint>

#include "engine/Engine/ValueNumbers.h"
#include "engine/UIDevice/Hardware.h"
#include "shared/resources/PluginResources.h"

namespace PrincipalClass {

platform::Value indexedPresets(std::string_view thumbnailStem, int count) {
  platform::Array presets;
  for (int n = 1; n <= count; ++n) {
    platform::Dictionary preset;
    preset.set(kThumbnailNameKey, platform::Value(std::string(thumbnailStem) + std::to_string(n)));
    // The index is stored as a string, for example "3" for n = 3; indexOption reads it back
    // through integerValue.
    preset.set(kIndexKey, platform::Value(std::to_string(n)));
    presets.emplace_back(std::move(preset));
  }
  return platform::Value(std::move(presets));
}

std::shared_ptr<platform::Image> thumbnailImage(std::string_view name) {
  const auto bundle = PluginResources::bundle();
  if (!bundle) return nullptr;
  const auto path = bundle->pathForResource(name, "png");
  return path ? platform::Image::fromFile(*path) : nullptr;
}

std::string representativeName(std::string_view iPhone4SName, std::string_view otherName) {
  return std::string(Hardware::isiPhone4S() ? iPhone4SName : otherName);
}

int indexOption(const platform::Value& options) {
  const platform::Dictionary* dictionary = options.dictionary();
  const platform::Value* index = dictionary != nullptr ? dictionary->find(kIndexKey) : nullptr;
  if (index == nullptr) return 0;
  const std::int64_t value = ValueNumbers::integerValue(*index);
  // Keeps the low 32 bits: 4294967298 (2^32 + 2) gives 2, and -1 stays -1.
  return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

}  // namespace PrincipalClass
