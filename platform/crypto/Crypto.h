#pragma once
// Digests and ciphers (over nettle), as the platform's crypto library offers them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

inline ByteView bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::array<std::uint8_t, 16> md5(ByteView bytes);
std::array<std::uint8_t, 20> hmacSha1(ByteView key, ByteView bytes);

enum class Direction { Encrypt, Decrypt };

// Single DES, CBC with an all-zero initialisation vector, no padding. The key must be 8 bytes;
// the input length a multiple of 8. nullopt on any failure (weak keys are accepted, as the
// platform's DES does).
std::optional<Bytes> des(Direction direction, ByteView key, ByteView input);

// Triple DES (EDE, 24-byte key), ECB, PKCS#7 padding. Decryption fails (nullopt) on a bad padding.
std::optional<Bytes> tripleDes(Direction direction, ByteView key, ByteView input);

// Base64 with the standard alphabet and "=" padding.
std::string base64Encode(ByteView bytes);
// nullopt when the text is not Base64 (white space is ignored).
std::optional<Bytes> base64Decode(std::string_view text);

// Cryptographically random bytes (getrandom).
Bytes randomBytes(std::size_t count);

std::array<std::uint8_t, 32> sha256(ByteView bytes);

// SHA-256 over data that arrives in pieces (a file read in chunks): update() as often as needed,
// then finish() once.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(ByteView bytes);
  std::array<std::uint8_t, 32> finish();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// The SHA-256 of a file, read in chunks of 64 KB (memory stays small whatever the file's size);
// nullopt when it cannot be opened or read.
std::optional<std::array<std::uint8_t, 32>> sha256OfFile(const std::string& path);
// The same of a file open for reading, from its first byte to its end (read with pread: the
// descriptor's offset is neither used nor moved).
std::optional<std::array<std::uint8_t, 32>> sha256OfDescriptor(int descriptor);

// Lower-case hexadecimal, two digits a byte; decoding takes either case and fails (nullopt) on an
// odd length or any other character.
std::string hexEncode(ByteView bytes);
std::optional<Bytes> hexDecode(std::string_view text);

// Ed25519 signatures (RFC 8032, SHA-512). A private key is its 32-byte seed; public keys are 32
// bytes, signatures 64.
namespace ed25519 {
inline constexpr std::size_t kKeySize = 32;
inline constexpr std::size_t kSignatureSize = 64;
// nullopt when the seed is not 32 bytes.
std::optional<Bytes> publicKey(ByteView seed);
std::optional<Bytes> sign(ByteView seed, ByteView message);
// False for a key or signature of the wrong size as for a signature that does not verify.
bool verify(ByteView publicKey, ByteView message, ByteView signature);
}  // namespace ed25519

}  // namespace platform::crypto
