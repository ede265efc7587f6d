// Digests and ciphers over nettle.

#include "platform/crypto/Crypto.h"

#include <nettle/base64.h>
#include <nettle/cbc.h>
#include <nettle/des.h>
#include <nettle/eddsa.h>
#include <nettle/hmac.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <system_error>

namespace platform::crypto {

namespace {

// Both `des` and `tripleDes` work in 8-byte blocks, so input lengths and padding below are counted
// in this unit.
constexpr std::size_t kBlockSize = DES_BLOCK_SIZE;  // 8 for both DES and triple DES

// Block functions in the shape nettle's CBC mode calls them.
void encryptBlocks(const void* context, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  // Adapts nettle's DES block function to the untyped context pointer that `cbc_encrypt` passes
  // back; the context must be a `des_ctx` set up by `des_set_key`.
  des_encrypt(static_cast<const des_ctx*>(context), length, dst, src);
}
// The decrypting twin of `encryptBlocks`, handed to `cbc_decrypt`.
void decryptBlocks(const void* context, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(context), length, dst, src);
}

}  // namespace

// One-shot digest of the whole byte range; an empty range still yields the 16-byte digest of no
// input.
std::array<std::uint8_t, 16> md5(ByteView bytes) {
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, bytes.size(), bytes.data());
  std::array<std::uint8_t, 16> digest{};
  md5_digest(&context, digest.size(), digest.data());
  return digest;
}

// One-shot HMAC-SHA1; the key may have any length, since nettle's HMAC setup takes its size.
std::array<std::uint8_t, 20> hmacSha1(ByteView key, ByteView bytes) {
  hmac_sha1_ctx context;
  hmac_sha1_set_key(&context, key.size(), key.data());
  hmac_sha1_update(&context, bytes.size(), bytes.data());
  std::array<std::uint8_t, 20> digest{};
  hmac_sha1_digest(&context, digest.size(), digest.data());
  return digest;
}

// Single DES in CBC mode without padding: the key must be exactly DES_KEY_SIZE bytes and the input
// a whole number of blocks, else the result is empty (nullopt); the output is as long as the
// input.
std::optional<Bytes> des(Direction direction, ByteView key, ByteView input) {
  if (key.size() != DES_KEY_SIZE || input.size() % kBlockSize != 0) return std::nullopt;
  des_ctx context;
  // The return value only tells a weak key; the schedule is set up all the same, and parity
  // bits are ignored.
  static_cast<void>(des_set_key(&context, key.data()));
  // Chaining starts from an all-zero vector on every call, so the same key and input always give
  // the same output.
  std::uint8_t iv[kBlockSize] = {};
  Bytes output(input.size());
  // An empty input passes the block check (0 % 8 == 0) and comes back as an empty output without
  // touching nettle.
  if (input.empty()) return output;
  if (direction == Direction::Encrypt) {
    cbc_encrypt(&context, encryptBlocks, kBlockSize, iv, input.size(), output.data(), input.data());
  } else {
    cbc_decrypt(&context, decryptBlocks, kBlockSize, iv, input.size(), output.data(), input.data());
  }
  return output;
}

// Triple DES, block by block (ECB), with padding: each padding byte holds the padding length, and
// a full block is added when the input already fills its last one.
std::optional<Bytes> tripleDes(Direction direction, ByteView key, ByteView input) {
  if (key.size() != DES3_KEY_SIZE) return std::nullopt;
  des3_ctx context;
  static_cast<void>(des3_set_key(&context, key.data()));  // weak keys accepted, as for DES

  if (direction == Direction::Encrypt) {
    // Worked numbers: 5 input bytes give padding 3 and 8 output bytes; 8 input bytes give padding
    // 8 and 16 output bytes. The padding is therefore always between 1 and 8.
    const std::size_t padding = kBlockSize - input.size() % kBlockSize;
    Bytes padded(input.begin(), input.end());
    padded.insert(padded.end(), padding, static_cast<std::uint8_t>(padding));
    Bytes output(padded.size());
    des3_encrypt(&context, padded.size(), output.data(), padded.data());  // ECB: block by block
    return output;
  }

  // Ciphertext made by the branch above is never empty and always a whole number of blocks, so
  // anything else is refused.
  if (input.empty() || input.size() % kBlockSize != 0) return std::nullopt;
  Bytes output(input.size());
  des3_decrypt(&context, input.size(), output.data(), input.data());
  // The last decrypted byte names the padding length; a value of 0 or above 8, or any padding byte
  // that differs from it, makes the whole call fail rather than return a partial plaintext.
  const std::size_t padding = output.back();
  if (padding == 0 || padding > kBlockSize) return std::nullopt;
  if (!std::all_of(output.end() - static_cast<std::ptrdiff_t>(padding), output.end(),
                   [padding](std::uint8_t byte) { return byte == padding; })) {
    return std::nullopt;
  }
  output.resize(output.size() - padding);
  return output;
}

// The text is sized by nettle's raw-length macro (for example 4 bytes give 8 characters) and holds
// no line breaks.
std::string base64Encode(ByteView bytes) {
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  base64_encode_raw(text.data(), bytes.size(), bytes.data());
  return text;
}

// The output is sized to nettle's upper bound for the text and trimmed to what was actually
// written at the end.
std::optional<Bytes> base64Decode(std::string_view text) {
  base64_decode_ctx context;
  base64_decode_init(&context);
  Bytes output(BASE64_DECODE_LENGTH(text.size()));
  std::size_t written = 0;
  // Characters are fed one at a time so that whitespace anywhere, such as line breaks, can be
  // skipped; any other character nettle rejects fails the call.
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    std::size_t produced = output.size() - written;
    if (!base64_decode_update(&context, &produced, output.data() + written, 1, &c)) return std::nullopt;
    written += produced;
  }
  // The final check fails on input that stops partway through a group.
  if (!base64_decode_final(&context)) return std::nullopt;
  output.resize(written);
  return output;
}

// `getrandom` may fill less than asked, so the loop keeps going until `count` bytes are filled. It
// retries when interrupted and throws `std::system_error` on any other error; a count of 0 returns
// an empty vector without a call.
Bytes randomBytes(std::size_t count) {
  Bytes bytes(count);
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "getrandom");
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::array<std::uint8_t, 32> sha256(ByteView bytes) {
  sha256_ctx context;
  sha256_init(&context);
  sha256_update(&context, bytes.size(), bytes.data());
  std::array<std::uint8_t, 32> digest{};
  sha256_digest(&context, digest.size(), digest.data());
  return digest;
}

// Holds nettle's context behind a pointer, so the header needs no nettle type.
struct Sha256::Context {
  sha256_ctx context;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) { sha256_init(&context_->context); }

Sha256::~Sha256() = default;

void Sha256::update(ByteView bytes) { sha256_update(&context_->context, bytes.size(), bytes.data()); }

std::array<std::uint8_t, 32> Sha256::finish() {
  std::array<std::uint8_t, 32> digest{};
  sha256_digest(&context_->context, digest.size(), digest.data());
  return digest;
}

// The descriptor is closed whether or not hashing succeeded; a file that cannot be opened gives
// nullopt.
std::optional<std::array<std::uint8_t, 32>> sha256OfFile(const std::string& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  auto digest = sha256OfDescriptor(descriptor);
  ::close(descriptor);
  return digest;
}

// Reads 64 KiB at a time with `pread` at an explicit offset, so the descriptor's own file position
// is never moved. Interrupted reads are retried and any other read error gives nullopt.
std::optional<std::array<std::uint8_t, 32>> sha256OfDescriptor(int descriptor) {
  Sha256 digest;
  std::vector<std::uint8_t> buffer(64 * 1024);
  off_t offset = 0;
  for (;;) {
    const ssize_t count = ::pread(descriptor, buffer.data(), buffer.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    digest.update({buffer.data(), static_cast<std::size_t>(count)});
    offset += count;
  }
  return digest.finish();
}

// Always lower-case, two digits per byte, high nibble first.
std::string hexEncode(ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0f];
  }
  return text;
}

// Accepts either case and refuses odd lengths or any non-hex character. For example, "0aF3" gives
// the bytes 0x0a and 0xf3.
std::optional<Bytes> hexDecode(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Bytes bytes(text.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int high = digit(text[2 * i]);
    const int low = digit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return bytes;
}

namespace ed25519 {

static_assert(kKeySize == ED25519_KEY_SIZE && kSignatureSize == ED25519_SIGNATURE_SIZE);

// The 32-byte seed is the private key; the public key is derived from it with SHA-512.
std::optional<Bytes> publicKey(ByteView seed) {
  if (seed.size() != kKeySize) return std::nullopt;
  Bytes key(kKeySize);
  ed25519_sha512_public_key(key.data(), seed.data());
  return key;
}

// The public key is derived again from the seed on each call, because nettle's signing function
// takes both keys.
std::optional<Bytes> sign(ByteView seed, ByteView message) {
  const auto key = publicKey(seed);
  if (!key) return std::nullopt;
  Bytes signature(kSignatureSize);
  ed25519_sha512_sign(key->data(), seed.data(), message.size(), message.data(), signature.data());
  return signature;
}

// Wrong key or signature sizes yield false without calling nettle.
bool verify(ByteView publicKey, ByteView message, ByteView signature) {
  if (publicKey.size() != kKeySize || signature.size() != kSignatureSize) return false;
  return ed25519_sha512_verify(publicKey.data(), message.size(), message.data(), signature.data()) != 0;
}

}  // namespace ed25519

}  // namespace platform::crypto
