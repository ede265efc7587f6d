#pragma once
// NSData(Encryption_Decryption) and NSMutableData(Encryption_Decryption): single DES over byte blocks.
//
// The DES key is the first 8 bytes of the key's UTF-8 text; CBC with an all-zero initialisation
// vector and no padding, so the input length must be a multiple of 8. A key of fewer than 8 bytes is
// refused with a console line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace Encryption_Decryption {

// A byte range, as NSRange.
struct Range {
  std::size_t location = 0;
  std::size_t length = 0;
};

// The bytes enciphered / deciphered; nullopt on failure (short key, length not a multiple of 8).
std::optional<std::vector<std::uint8_t>> DESEncryptionWithKey(std::span<const std::uint8_t> bytes, std::string_view key);
std::optional<std::vector<std::uint8_t>> DESDecryptionWithKey(std::span<const std::uint8_t> bytes, std::string_view key);

// Deciphers the bytes of the range in place. The data stays unchanged when deciphering fails, when the
// range is empty, or when it reaches past the end of the data (with a console line).
void DESDecryptionRange(std::vector<std::uint8_t>& data, Range range, std::string_view key);

}  // namespace Encryption_Decryption
