/*
 * Enciphers and deciphers text with triple DES, carrying the cipher text as Base64. get24BitKey
 * normalises the key to 24 units, detail::cipher keys the cipher with the first 24 bytes of it,
 * and utf8Text checks the deciphered bytes before they become text. Both directions fall back to
 * the bundle's "CipherKey" setting when no key is given.
 */
#include "engine/Engine/NSString+Encrypt3DESandBase64.h"

#include <algorithm>

#include "platform/crypto/Crypto.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace Encrypt3DESandBase64 {
namespace {

constexpr std::size_t kKeyLength = 24;
constexpr const char* kEncryptError = "encrypt error, plz check key and string.";
constexpr const char* kDecryptError = "decrypt error, plz check key and string.";

// The length of the UTF-8 sequence that starts with `lead`, or 0 when no sequence starts so.
std::size_t sequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

namespace detail {

std::optional<std::vector<std::uint8_t>> cipher(bool encrypt, std::string_view key, std::span<const std::uint8_t> input) {
  // A key shorter than 24 bytes gives nullopt here, which the callers turn into their logged
  // error.
  if (key.size() < kKeyLength) return std::nullopt;
  using platform::crypto::Direction;
  return platform::crypto::tripleDes(encrypt ? Direction::Encrypt : Direction::Decrypt,
                                     platform::crypto::bytesOf(key.substr(0, kKeyLength)), input);
}

std::optional<std::string> utf8Text(std::span<const std::uint8_t> bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = sequenceLength(bytes[i]);
    // A byte that starts no sequence, or a sequence cut off by the end of the bytes, rejects the
    // whole text.
    if (length == 0 || i + length > bytes.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k)
      if ((bytes[i + k] & 0xC0) != 0x80) return std::nullopt;
    // No overlong three- and four-byte forms, no surrogates, nothing above U+10FFFF.
    if (length == 3 && ((bytes[i] == 0xE0 && bytes[i + 1] < 0xA0) || (bytes[i] == 0xED && bytes[i + 1] >= 0xA0)))
      return std::nullopt;
    if (length == 4 && ((bytes[i] == 0xF0 && bytes[i + 1] < 0x90) || (bytes[i] == 0xF4 && bytes[i + 1] >= 0x90)))
      return std::nullopt;
    i += length;
  }
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace detail

std::string defaultKey() { return platform::Bundle::mainBundle()->setting("CipherKey"); }

std::string get24BitKey(std::string_view key) {
  // Counted in UTF-16 units, as the platform's strings count characters; a character is never cut.
  std::size_t units = 0;
  std::size_t i = 0;
  while (i < key.size()) {
    // A byte that starts no sequence still advances by one and counts as one unit.
    const std::size_t length = std::max<std::size_t>(sequenceLength(static_cast<std::uint8_t>(key[i])), 1);
    // Four-byte characters lie beyond U+FFFF and take a surrogate pair, hence two units.
    const std::size_t width = length == 4 ? 2 : 1;
    // Stopping before a character that would overflow keeps pairs whole: 23 ASCII characters
    // followed by an emoji give 23 units, padded with one "0".
    if (units + width > kKeyLength) break;
    units += width;
    i += std::min(length, key.size() - i);
  }
  std::string normalised(key.substr(0, i));
  // Example: "abc" counts 3 units, so 21 zeros follow, giving 24 characters.
  if (units < kKeyLength) normalised.append(kKeyLength - units, '0');
  return normalised;
}

std::string encryptStringWithKey(std::string_view text, std::optional<std::string> key) {
  const std::string normalised = get24BitKey(key ? *key : defaultKey());
  const auto cipherText = detail::cipher(true, normalised, platform::crypto::bytesOf(text));
  if (!cipherText) {
    platform::log(kEncryptError);
    return {};
  }
  return platform::crypto::base64Encode(*cipherText);
}

std::optional<std::string> decryptStringWithKey(std::string_view text, std::optional<std::string> key) {
  const std::string normalised = get24BitKey(key ? *key : defaultKey());
  const auto cipherText = platform::crypto::base64Decode(text);
  // A Base64 failure skips the cipher and takes the same error path as a failed decipher.
  const auto plain = cipherText ? detail::cipher(false, normalised, *cipherText) : std::nullopt;
  if (!plain) {
    platform::log(kDecryptError);
    // Cipher failures give an empty string, not nullopt; nullopt is kept for deciphered bytes that
    // are not UTF-8.
    return std::string();
  }
  return detail::utf8Text(*plain);
}

}  // namespace Encrypt3DESandBase64
