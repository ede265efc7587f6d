#pragma once
// NSString(Encrypt3DESandBase64): texts enciphered with triple DES (EDE, ECB, PKCS#7 padding) and
// carried as Base64, and back.
//
// The key is normalised to 24 characters (get24BitKey) and its first 24 UTF-8 bytes key the cipher.
// No key (nullopt) means the default key: the main bundle's setting "CipherKey". Failures print
// "encrypt error, plz check key and string." or "decrypt error, plz check key and string." and
// give the empty string.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Encrypt3DESandBase64 {

// Base64 of the cipher text of the text's UTF-8 bytes; "" on failure.
std::string encryptStringWithKey(std::string_view text, std::optional<std::string> key);
// The plain text whose cipher text the Base64 text holds; "" on failure; nullopt when the
// deciphered bytes are not UTF-8.
std::optional<std::string> decryptStringWithKey(std::string_view text, std::optional<std::string> key);
// Exactly 24 characters (UTF-16 units): the key itself, its first 24 characters, or the key
// followed by as many "0" as are missing.
std::string get24BitKey(std::string_view key);

// The default key: the main bundle's setting "CipherKey".
std::string defaultKey();
namespace detail {
// Shared with ER3DESEncrypt. The cipher over the first 24 UTF-8 bytes of the key; nullopt when the
// key holds fewer than 24 bytes or the cipher fails (a bad padding when deciphering).
std::optional<std::vector<std::uint8_t>> cipher(bool encrypt, std::string_view key, std::span<const std::uint8_t> input);
// The bytes as text, or nullopt when they are not UTF-8.
std::optional<std::string> utf8Text(std::span<const std::uint8_t> bytes);
}  // namespace detail

}  // namespace Encrypt3DESandBase64
