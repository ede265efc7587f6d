/*
 * Single DES helpers over byte spans. Both directions go through one private helper that checks
 * the key length and passes the key's first 8 bytes to platform::crypto::des. DESDecryptionRange
 * bounds-checks a range of a vector, deciphers it, and writes the result back over the same bytes.
 */
#include "engine/Engine/EncryptionDecryption.h"

#include <algorithm>

#include "platform/crypto/Crypto.h"
#include "platform/foundation/Log.h"

namespace Encryption_Decryption {
namespace {

constexpr std::size_t kKeyLength = 8;

std::optional<std::vector<std::uint8_t>> des(platform::crypto::Direction direction,
                                             std::span<const std::uint8_t> bytes, std::string_view key) {
  // Longer keys are cut to 8 bytes, so two keys that share their first 8 bytes behave the same.
  if (key.size() < kKeyLength) {
    platform::log("DES key must hold at least 8 bytes");
    return std::nullopt;
  }
  return platform::crypto::des(direction, platform::crypto::bytesOf(key.substr(0, kKeyLength)), bytes);
}

}  // namespace

std::optional<std::vector<std::uint8_t>> DESEncryptionWithKey(std::span<const std::uint8_t> bytes,
                                                              std::string_view key) {
  return des(platform::crypto::Direction::Encrypt, bytes, key);
}

std::optional<std::vector<std::uint8_t>> DESDecryptionWithKey(std::span<const std::uint8_t> bytes,
                                                              std::string_view key) {
  return des(platform::crypto::Direction::Decrypt, bytes, key);
}

void DESDecryptionRange(std::vector<std::uint8_t>& data, Range range, std::string_view key) {
  if (range.length == 0) return;
  // Written so that location + length cannot overflow: with 16 bytes, location 8 and length 16,
  // the check fails because 16 > 16 - 8.
  if (range.location > data.size() || range.length > data.size() - range.location) {
    platform::logf("DES range {%zu, %zu} lies outside data of %zu bytes", range.location, range.length, data.size());
    return;
  }
  const auto deciphered =
      DESDecryptionWithKey(std::span<const std::uint8_t>(data).subspan(range.location, range.length), key);
  // A failed result, or one of a different size, leaves the data as it was.
  if (!deciphered || deciphered->size() != range.length) return;
  std::copy(deciphered->begin(), deciphered->end(), data.begin() + static_cast<std::ptrdiff_t>(range.location));
}

}  // namespace Encryption_Decryption
