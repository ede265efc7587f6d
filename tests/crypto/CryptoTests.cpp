// Known-answer and failure tests of the digests, ciphers and Base64.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/crypto/Crypto.h"
#include "platform/foundation/FileManager.h"

namespace crypto = platform::crypto;
using crypto::Bytes;
using crypto::Direction;

namespace {

// Turns each pair of hex digits into one byte. An odd trailing digit is ignored, because the loop
// needs i + 1 < size. Empty text gives empty bytes, which the empty-message Ed25519 vector relies
// on.
Bytes fromHex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

// Writes two lower-case digits per byte, high nibble first; for example, byte 0x3c gives "3c". It
// is a template so both byte vectors and fixed-size digest results can be passed.
template <typename Container>
std::string toHex(const Container& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (std::uint8_t byte : bytes) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// Copies the view from bytesOf into an owned Bytes, for calls and comparisons that need a vector
// rather than a view.
Bytes bytes(std::string_view text) {
  const auto view = crypto::bytesOf(text);
  return {view.begin(), view.end()};
}

}  // namespace

// Checks md5 against fixed expected digests, including the digest of empty input.
TEST(Digest, Md5KnownAnswers) {
  EXPECT_EQ(toHex(crypto::md5(crypto::bytesOf(""))), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(toHex(crypto::md5(crypto::bytesOf("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(toHex(crypto::md5(crypto::bytesOf("message digest"))), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(Digest, HmacSha1KnownAnswers) {
  // RFC 2202, cases 1 and 2.
  EXPECT_EQ(toHex(crypto::hmacSha1(Bytes(20, 0x0b), crypto::bytesOf("Hi There"))),
            "b617318655057264e28bc0b6fb378c8ef146be00");
  // The four-byte key is shorter than the hash block, so this case also exercises HMAC's key
  // padding.
  EXPECT_EQ(toHex(crypto::hmacSha1(crypto::bytesOf("Jefe"), crypto::bytesOf("what do ya want for nothing?"))),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

// One DES test vector: key, plain block and cipher block, each 8 bytes written as 16 hex digits.
struct DesVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

class DesKnownAnswer : public testing::TestWithParam<DesVector> {};

// Encrypts one block and compares it with the expected cipher, then decrypts that result, so each
// vector tests both directions.
TEST_P(DesKnownAnswer, EncryptsAndDecryptsOneBlock) {
  const auto& v = GetParam();
  const auto encrypted = crypto::des(Direction::Encrypt, fromHex(v.key), fromHex(v.plain));
  ASSERT_TRUE(encrypted);
  EXPECT_EQ(toHex(*encrypted), v.cipher);
  const auto decrypted = crypto::des(Direction::Decrypt, fromHex(v.key), *encrypted);
  ASSERT_TRUE(decrypted);
  EXPECT_EQ(toHex(*decrypted), v.plain);
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, DesKnownAnswer,
    testing::Values(DesVector{"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
                    // Same key with every parity bit flipped: parity must not matter.
                    DesVector{"123556789abddef0", "0123456789abcdef", "85e813540f0ab405"},
                    // A weak key is still a usable key.
                    DesVector{"0101010101010101", "0000000000000000", "8ca64de9c1b123a7"}));

// A 16-byte text encrypts to 16 bytes, so des adds no padding to a whole number of blocks. The
// whole result must equal CBC with a zero starting vector, rebuilt by hand from two single-block
// calls.
TEST(Des, CbcChainsBlocksFromAZeroVector) {
  const Bytes key = fromHex("133457799bbcdff1");
  const Bytes plain = bytes("Sixteen bytes!!!");
  const auto whole = crypto::des(Direction::Encrypt, key, plain);
  ASSERT_TRUE(whole);
  ASSERT_EQ(whole->size(), 16u);

  // By hand: the first block alone, then the second XORed with the first cipher block.
  Bytes first(plain.begin(), plain.begin() + 8);
  const auto c1 = crypto::des(Direction::Encrypt, key, first);
  ASSERT_TRUE(c1);
  Bytes second(plain.begin() + 8, plain.end());
  // XORing with the first cipher block is the chaining step. The second call's own zero vector
  // leaves the block unchanged.
  for (std::size_t i = 0; i < 8; ++i) second[i] ^= (*c1)[i];
  const auto c2 = crypto::des(Direction::Encrypt, key, second);
  ASSERT_TRUE(c2);
  Bytes chained = *c1;
  chained.insert(chained.end(), c2->begin(), c2->end());
  EXPECT_EQ(*whole, chained);

  // Decrypting the whole cipher gives back the text, so decryption undoes the chaining in the same
  // order.
  EXPECT_EQ(crypto::des(Direction::Decrypt, key, *whole), plain);
}

// des accepts only an 8-byte key and an input length that is a multiple of 8. Inputs of 7 and 10
// bytes, and keys of 7 and 9 bytes, each give an empty optional in both directions.
TEST(Des, RejectsBadLengths) {
  const Bytes key = fromHex("133457799bbcdff1");
  for (auto direction : {Direction::Encrypt, Direction::Decrypt}) {
    EXPECT_FALSE(crypto::des(direction, key, bytes("seven!!")));
    EXPECT_FALSE(crypto::des(direction, key, bytes("nine bytes")));
    EXPECT_FALSE(crypto::des(direction, fromHex("1334577999bcdf"), bytes("eight!!!")));   // 7-byte key
    EXPECT_FALSE(crypto::des(direction, fromHex("133457799bbcdff100"), bytes("eight!!!")));  // 9-byte key
  }
  // Empty input is not an error: encryption returns an engaged optional holding no bytes.
  EXPECT_EQ(crypto::des(Direction::Encrypt, key, Bytes{}), Bytes{});
}

namespace {

// A test key of our own; the cipher texts below come from `openssl enc -des-ede3 -K <key> -nosalt`.
const Bytes kTripleKey = fromHex("0123456789abcdeffedcba987654321089abcdef01234567");

// A 3DES vector: the plain text as a string and the expected cipher as hex.
struct TripleVector {
  const char* plain;
  const char* cipher;
};

}  // namespace

class TripleDesKnownAnswer : public testing::TestWithParam<TripleVector> {};

// Padding always adds 1 to 8 bytes: 0 bytes encrypt to 8, 8 bytes to 16, and 19 bytes to 24. The
// second block of the 8-byte vector equals the empty text's cipher, because each block is
// encrypted alone.
TEST_P(TripleDesKnownAnswer, MatchesOpenSslAndRoundTrips) {
  const auto& v = GetParam();
  const auto encrypted = crypto::tripleDes(Direction::Encrypt, kTripleKey, bytes(v.plain));
  ASSERT_TRUE(encrypted);
  EXPECT_EQ(toHex(*encrypted), v.cipher);
  EXPECT_EQ(crypto::tripleDes(Direction::Decrypt, kTripleKey, *encrypted), bytes(v.plain));
}

INSTANTIATE_TEST_SUITE_P(
    Vectors, TripleDesKnownAnswer,
    testing::Values(TripleVector{"", "455cf52f367d3b35"},  // a whole block of padding
                    TripleVector{"12345678", "500877cb7b95bc0c455cf52f367d3b35"},
                    TripleVector{"Tapestra triple DES", "6b6267ec7987abfe6e18463a800b6af4eab93d04813f30ed"}));

// Decryption checks the padding of the last block. Its final byte n must be 1 to 8, and the last n
// bytes must all equal n. So a last byte of 0 or 9 is refused, 02 03 03 is refused, 03 03 03
// strips to "abcde", and a full block of 08 gives empty bytes. Empty or 12-byte input and a
// 16-byte key are refused.
TEST(TripleDes, RejectsBadPaddingLengthsAndKeys) {
  // ECB: the first cipher block of any encryption is that plain block alone, so its decryption
  // ends in exactly these 8 bytes, padding or not.
  const auto cipherOfBlock = [](std::string_view block) {
    // Encrypting 8 bytes gives 16: the block, then a block of padding. Keeping the first 8 gives
    // the cipher of the chosen block alone.
    auto cipher = crypto::tripleDes(Direction::Encrypt, kTripleKey, crypto::bytesOf(block));
    cipher->resize(8);
    return *cipher;
  };
  using namespace std::string_view_literals;
  EXPECT_FALSE(crypto::tripleDes(Direction::Decrypt, kTripleKey, cipherOfBlock("abcdefg\x00"sv)));
  EXPECT_FALSE(crypto::tripleDes(Direction::Decrypt, kTripleKey, cipherOfBlock("abcdefg\x09"sv)));
  EXPECT_FALSE(crypto::tripleDes(Direction::Decrypt, kTripleKey, cipherOfBlock("abcde\x02\x03\x03"sv)));
  EXPECT_EQ(crypto::tripleDes(Direction::Decrypt, kTripleKey, cipherOfBlock("abcde\x03\x03\x03"sv)), bytes("abcde"));
  EXPECT_EQ(crypto::tripleDes(Direction::Decrypt, kTripleKey, cipherOfBlock("\x08\x08\x08\x08\x08\x08\x08\x08"sv)),
            Bytes{});

  EXPECT_FALSE(crypto::tripleDes(Direction::Decrypt, kTripleKey, Bytes{}));
  EXPECT_FALSE(crypto::tripleDes(Direction::Decrypt, kTripleKey, Bytes(12, 0)));
  const Bytes shortKey(kTripleKey.begin(), kTripleKey.begin() + 16);
  EXPECT_FALSE(crypto::tripleDes(Direction::Encrypt, shortKey, bytes("text")));
  EXPECT_FALSE(crypto::tripleDes(Direction::Decrypt, shortKey, Bytes(8, 0)));
}

// Each pair is checked in both directions. Inputs of 1 to 6 bytes give every padding case; for
// example, "f" is one byte, which gives two characters and then "==".
TEST(Base64, Rfc4648Vectors) {
  const std::pair<const char*, const char*> table[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : table) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(crypto::base64Encode(crypto::bytesOf(plain)), encoded);
    EXPECT_EQ(crypto::base64Decode(encoded), bytes(plain));
  }
}

// All 256 byte values make the encoder use '+' and '/', the two non-alphanumeric characters of the
// standard alphabet. Decoding skips spaces, CR, LF and tabs wherever they appear.
TEST(Base64, RoundTripsAllByteValuesAndIgnoresWhiteSpace) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const std::string encoded = crypto::base64Encode(all);
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
  EXPECT_EQ(crypto::base64Decode(encoded), all);
  EXPECT_EQ(crypto::base64Decode(" Zm9v\r\nYmFy\t"), bytes("foobar"));
}

// Each text is refused for one reason. "!" is outside the alphabet, "-" and "_" belong to the
// URL-safe alphabet, and the length 5 or the short "Zg=" does not fill a group of four. "Zg==="
// has too much padding, and padding followed by data or at the start is refused.
TEST(Base64, RejectsInvalidText) {
  for (const char* text : {"Zm9v!", "Zm9vY", "Zg=", "Zg===", "Zg==Zg==", "Zm-v", "Zm_v", "=Zm9"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(crypto::base64Decode(text));
  }
}

// A count of zero gives empty bytes, and two 32-byte draws must differ.
TEST(Random, GivesTheCountAskedForAndDiffers) {
  EXPECT_TRUE(crypto::randomBytes(0).empty());
  const auto a = crypto::randomBytes(32);
  const auto b = crypto::randomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);  // equal by chance with probability 2^-256
}

// The third input is 56 bytes long; with the padding byte and the 8-byte length this needs two
// 64-byte blocks, so the block-chaining path is checked.
TEST(Digest, Sha256KnownAnswers) {
  EXPECT_EQ(toHex(crypto::sha256(crypto::bytesOf(""))),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(toHex(crypto::sha256(crypto::bytesOf("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(toHex(crypto::sha256(crypto::bytesOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"))),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
}

// A file is digested in chunks: the digest of one that spans several chunks and ends inside one is
// that of its bytes; what cannot be read as a file has none.
TEST(Digest, Sha256OfAFileIsThatOfItsBytes) {
  // 200001 is odd, so it is no multiple of any power-of-two chunk size and the last chunk is
  // partial. For example, i = 300 gives 2100 + 1 = 2101, which is 53 once truncated to a byte.
  const std::string folder = platform::fs::makeTemporaryDirectory("digest");
  Bytes bytes(200001);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  const std::string full = folder + "/full", empty = folder + "/empty";
  ASSERT_TRUE(platform::fs::writeFile(full, platform::Data(bytes.begin(), bytes.end())));
  ASSERT_TRUE(platform::fs::writeFile(empty, platform::Data{}));
  EXPECT_EQ(crypto::sha256OfFile(full), crypto::sha256(bytes));
  EXPECT_EQ(crypto::sha256OfFile(empty), crypto::sha256(crypto::bytesOf("")));
  // A missing path and a folder both give nullopt, not the digest of empty input.
  EXPECT_EQ(crypto::sha256OfFile(folder + "/missing"), std::nullopt);
  EXPECT_EQ(crypto::sha256OfFile(folder), std::nullopt);  // a folder
  // An open file from its start, whatever its offset, which stays.
  const int descriptor = ::open(full.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  ASSERT_EQ(::lseek(descriptor, 1000, SEEK_SET), 1000);
  EXPECT_EQ(crypto::sha256OfDescriptor(descriptor), crypto::sha256(bytes));
  EXPECT_EQ(::lseek(descriptor, 0, SEEK_CUR), 1000);
  ::close(descriptor);
  platform::fs::removeItem(folder);
}

// Encoding gives two lower-case digits per byte in order, from "00010203" to "feff". Decoding
// accepts either case and turns empty text into empty bytes. It refuses odd lengths, non-hex
// characters, spaces and signs.
TEST(Hex, RoundTripsEitherCaseAndRejectsOtherText) {
  Bytes all(256);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint8_t>(i);
  const std::string text = crypto::hexEncode(all);
  EXPECT_EQ(text.substr(0, 8), "00010203");
  EXPECT_EQ(text.substr(text.size() - 4), "feff");
  EXPECT_EQ(crypto::hexDecode(text), all);
  EXPECT_EQ(crypto::hexDecode("DEADbeef"), fromHex("deadbeef"));
  EXPECT_EQ(crypto::hexDecode(""), Bytes());
  for (const char* bad : {"abc", "0g", " 00", "00 ", "-1"}) EXPECT_FALSE(crypto::hexDecode(bad)) << bad;
}

// An Ed25519 vector in hex: a 32-byte seed, the public key, the message (possibly empty) and the
// signature.
struct Ed25519Vector {
  const char* seed;
  const char* publicKey;
  const char* message;
  const char* signature;
};

// RFC 8032, section 7.1, tests 1 to 3.
const Ed25519Vector kEd25519Vectors[] = {
    {"9d61b19deffd5a60ba844af492ec2cc44449c5697b326919703bac031cae7f60",
     "d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a", "",
     "e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e065224901555fb8821590a33bacc61e39701cf9b46bd25bf5f059"
     "5bbe24655141438e7a100b"},
    {"4ccd089b28ff96da9db6c346ec114e0f5b8a319f35aba624da8cf6ed4fb8a6fb",
     "3d4017c3e843895a92b70aa74d1b7ebc9c982ccf2ec4968cc0cd55f12af4660c", "72",
     "92a009a9f0d4cab8720e820b5f642540a2b27b5416503f8fb3762223ebdb69da085ac1e43e15996e458f3613d0f11d8c387b2eaeb4"
     "302aeeb00d291612bb0c00"},
    {"c5aa8df43f9f837bedb7442f31dcb7b166d38535076f094b85ce3a2e0b4458f7",
     "fc51cd8e6218a1a38da47ed00230f0580816ed13ba3303ac5deb911548908025", "af82",
     "6291d657deec24024827e69c3abe01a30ce548a284743a445e3680d7db5ac3ac18ff9b538d16f290ae67f760984dc6594a7c15e9716e"
     "d28dc027beceea1ec40a"},
};

class Ed25519KnownAnswer : public testing::TestWithParam<Ed25519Vector> {};

// Signing is deterministic, so the exact expected signature must come from the seed and message.
// The public key derived from the seed must also verify it.
TEST_P(Ed25519KnownAnswer, DerivesSignsAndVerifies) {
  const auto& v = GetParam();
  const Bytes seed = fromHex(v.seed), message = fromHex(v.message), signature = fromHex(v.signature);
  EXPECT_EQ(crypto::ed25519::publicKey(seed), fromHex(v.publicKey));
  EXPECT_EQ(crypto::ed25519::sign(seed, message), signature);
  EXPECT_TRUE(crypto::ed25519::verify(fromHex(v.publicKey), message, signature));
}

INSTANTIATE_TEST_SUITE_P(Rfc8032, Ed25519KnownAnswer, testing::ValuesIn(kEd25519Vectors));

// Uses a fresh random key pair. Flipping one bit of the message or of signature byte 40, using
// another key, or cutting the key or signature by one byte each makes verification fail. Seeds of
// 31 or 33 bytes give empty optionals.
TEST(Ed25519, RefusesAlteredMessagesSignaturesKeysAndWrongSizes) {
  const Bytes seed = crypto::randomBytes(32);
  // publicKey and sign return optionals. They are dereferenced because a 32-byte seed is accepted.
  const Bytes key = *crypto::ed25519::publicKey(seed);
  const Bytes message = bytes("the digest of a package");
  const Bytes signature = *crypto::ed25519::sign(seed, message);
  ASSERT_TRUE(crypto::ed25519::verify(key, message, signature));

  Bytes alteredMessage = message;
  alteredMessage[3] ^= 1;
  Bytes alteredSignature = signature;
  alteredSignature[40] ^= 0x80;
  const Bytes otherKey = *crypto::ed25519::publicKey(crypto::randomBytes(32));
  EXPECT_FALSE(crypto::ed25519::verify(key, alteredMessage, signature));
  EXPECT_FALSE(crypto::ed25519::verify(key, message, alteredSignature));
  EXPECT_FALSE(crypto::ed25519::verify(otherKey, message, signature));
  EXPECT_FALSE(crypto::ed25519::verify(Bytes(key.begin(), key.end() - 1), message, signature));
  EXPECT_FALSE(crypto::ed25519::verify(key, message, Bytes(signature.begin(), signature.end() - 1)));
  EXPECT_FALSE(crypto::ed25519::publicKey(Bytes(31)));
  EXPECT_FALSE(crypto::ed25519::sign(Bytes(33), message));
}
