// Known-answer and failure tests of the digests, ciphers and Base64.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/crypto/Crypto.h"

namespace crypto = platform::crypto;
using crypto::Bytes;
using crypto::Direction;

namespace {

Bytes fromHex(std::string_view hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  }
  return bytes;
}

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

Bytes bytes(std::string_view text) {
  const auto view = crypto::bytesOf(text);
  return {view.begin(), view.end()};
}

}  // namespace

TEST(Digest, Md5KnownAnswers) {
  EXPECT_EQ(toHex(crypto::md5(crypto::bytesOf(""))), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(toHex(crypto::md5(crypto::bytesOf("abc"))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(toHex(crypto::md5(crypto::bytesOf("message digest"))), "f96b697d7cb7938d525a2f31aaf161d0");
}

TEST(Digest, HmacSha1KnownAnswers) {
  // RFC 2202, cases 1 and 2.
  EXPECT_EQ(toHex(crypto::hmacSha1(Bytes(20, 0x0b), crypto::bytesOf("Hi There"))),
            "b617318655057264e28bc0b6fb378c8ef146be00");
  EXPECT_EQ(toHex(crypto::hmacSha1(crypto::bytesOf("Jefe"), crypto::bytesOf("what do ya want for nothing?"))),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

struct DesVector {
  const char* key;
  const char* plain;
  const char* cipher;
};

class DesKnownAnswer : public testing::TestWithParam<DesVector> {};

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
  for (std::size_t i = 0; i < 8; ++i) second[i] ^= (*c1)[i];
  const auto c2 = crypto::des(Direction::Encrypt, key, second);
  ASSERT_TRUE(c2);
  Bytes chained = *c1;
  chained.insert(chained.end(), c2->begin(), c2->end());
  EXPECT_EQ(*whole, chained);

  EXPECT_EQ(crypto::des(Direction::Decrypt, key, *whole), plain);
}

TEST(Des, RejectsBadLengths) {
  const Bytes key = fromHex("133457799bbcdff1");
  for (auto direction : {Direction::Encrypt, Direction::Decrypt}) {
    EXPECT_FALSE(crypto::des(direction, key, bytes("seven!!")));
    EXPECT_FALSE(crypto::des(direction, key, bytes("nine bytes")));
    EXPECT_FALSE(crypto::des(direction, fromHex("1334577999bcdf"), bytes("eight!!!")));   // 7-byte key
    EXPECT_FALSE(crypto::des(direction, fromHex("133457799bbcdff100"), bytes("eight!!!")));  // 9-byte key
  }
  EXPECT_EQ(crypto::des(Direction::Encrypt, key, Bytes{}), Bytes{});
}

namespace {

// A test key of our own; the cipher texts below come from `openssl enc -des-ede3 -K <key> -nosalt`.
const Bytes kTripleKey = fromHex("0123456789abcdeffedcba987654321089abcdef01234567");

struct TripleVector {
  const char* plain;
  const char* cipher;
};

}  // namespace

class TripleDesKnownAnswer : public testing::TestWithParam<TripleVector> {};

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

TEST(TripleDes, RejectsBadPaddingLengthsAndKeys) {
  // ECB: the first cipher block of any encryption is that plain block alone, so its decryption
  // ends in exactly these 8 bytes, padding or not.
  const auto cipherOfBlock = [](std::string_view block) {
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

TEST(Base64, RoundTripsAllByteValuesAndIgnoresWhiteSpace) {
  Bytes all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const std::string encoded = crypto::base64Encode(all);
  EXPECT_NE(encoded.find('+'), std::string::npos);
  EXPECT_NE(encoded.find('/'), std::string::npos);
  EXPECT_EQ(crypto::base64Decode(encoded), all);
  EXPECT_EQ(crypto::base64Decode(" Zm9v\r\nYmFy\t"), bytes("foobar"));
}

TEST(Base64, RejectsInvalidText) {
  for (const char* text : {"Zm9v!", "Zm9vY", "Zg=", "Zg===", "Zg==Zg==", "Zm-v", "Zm_v", "=Zm9"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(crypto::base64Decode(text));
  }
}

TEST(Random, GivesTheCountAskedForAndDiffers) {
  EXPECT_TRUE(crypto::randomBytes(0).empty());
  const auto a = crypto::randomBytes(32);
  const auto b = crypto::randomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);  // equal by chance with probability 2^-256
}
