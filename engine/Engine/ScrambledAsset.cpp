/*
 * Loads images shipped with an enciphered 8-byte head. The path goes from a bundle resource to a
 * file read, then to data whose head is deciphered in place, and finally to decoding.
 * imageFromResource takes its key from the bundle's "AssetKey" setting, while the other loaders
 * take the key from the caller. scramble enciphers the same 8-byte head that unscrambledData
 * deciphers.
 */
#include "engine/Engine/ScrambledAsset.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/Engine/EncryptionDecryption.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace ScrambledAsset {
namespace {

// The length of the enciphered head: one DES block.
constexpr std::size_t kScrambledLength = 8;

}  // namespace

std::shared_ptr<platform::Image> imageFromResource(const platform::Bundle& bundle, std::string_view fileName) {
  const auto path = bundle.pathForResource(fileName, "");
  // A missing resource gives nullptr before any read or key lookup.
  if (!path || !platform::fs::fileExists(*path)) return nullptr;
  return imageFromFile(*path, assetKey(bundle));
}

std::shared_ptr<platform::Image> imageFromFile(const std::string& path, std::string_view key) {
  auto data = platform::fs::readFile(path, platform::fs::kPictureFileLimit);
  if (!data) return nullptr;
  return imageFromData(std::move(*data), key);
}

std::shared_ptr<platform::Image> imageFromData(std::vector<std::uint8_t> data, std::string_view key) {
  const auto plain = unscrambledData(std::move(data), key);
  return plain ? platform::Image::fromData(*plain) : nullptr;
}

std::optional<std::vector<std::uint8_t>> unscrambledData(std::vector<std::uint8_t> data, std::string_view key) {
  if (data.size() < kScrambledLength) {
    platform::logf("Scrambled asset of %zu bytes is too short to hold an image", data.size());
    return std::nullopt;
  }
  // Only bytes 0 to 7 change; the vector is then handed back whole.
  Encryption_Decryption::DESDecryptionRange(data, {0, kScrambledLength}, key);
  return data;
}

std::string assetKey(const platform::Bundle& bundle) { return bundle.setting("AssetKey"); }

std::vector<std::uint8_t> scramble(std::vector<std::uint8_t> plain, std::string_view key) {
  if (plain.size() < kScrambledLength) {
    platform::logf("Asset of %zu bytes is too short to scramble", plain.size());
    return plain;
  }
  const auto head = Encryption_Decryption::DESEncryptionWithKey(
      std::span<const std::uint8_t>(plain).first(kScrambledLength), key);
  // On a failed cipher the input comes back unscrambled.
  if (!head) return plain;  // the cipher said why
  // The enciphered head overwrites the first bytes; the tail stays as it is.
  std::copy(head->begin(), head->end(), plain.begin());
  return plain;
}

}  // namespace ScrambledAsset
