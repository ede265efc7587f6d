#pragma once
// Scrambled image assets: the file form in which the wallpapers' and previews' pictures are shipped,
// and the one procedure by which every loader (`getImageDataFromName:`) turns such a file into an image.
//
//   bytes 0-7    the first 8 bytes of a PNG or JPEG file, enciphered as one DES block under the asset key
//   bytes 8-end  the rest of the same file, unchanged
//
// The asset key is the bundle setting "AssetKey" (Settings.plist), one constant of the build.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"

namespace ScrambledAsset {

// The image of the bundle's resource with the given full file name ("firework_1.data"), unscrambled
// with the bundle's asset key; nullptr when the resource is missing or is no scrambled picture.
std::shared_ptr<platform::Image> imageFromResource(const platform::Bundle& bundle, std::string_view fileName);

// The image of a scrambled file at a path (no existence test first); nullptr when the file cannot be
// read or is no scrambled picture.
std::shared_ptr<platform::Image> imageFromFile(const std::string& path, std::string_view key);

// The image of scrambled bytes: the first 8 bytes deciphered in place, then decoded. Fewer than 8 bytes
// yield nullptr with a console line.
std::shared_ptr<platform::Image> imageFromData(std::vector<std::uint8_t> data, std::string_view key);
// The picture file's bytes of scrambled bytes (the first 8 deciphered in place), for callers that
// decode them their own way; fewer than 8 bytes yield nullopt with the same console line.
std::optional<std::vector<std::uint8_t>> unscrambledData(std::vector<std::uint8_t> data, std::string_view key);

// The bundle's asset key ("" with a console line when the bundle's settings lack it).
std::string assetKey(const platform::Bundle& bundle);

// The scrambled form of a picture file's bytes (the first 8 bytes enciphered), as the build makes the
// assets. Data of fewer than 8 bytes, or a key of fewer than 8 bytes, cannot be scrambled: the data
// comes back unchanged, with a console line.
std::vector<std::uint8_t> scramble(std::vector<std::uint8_t> plain, std::string_view key);

}  // namespace ScrambledAsset
