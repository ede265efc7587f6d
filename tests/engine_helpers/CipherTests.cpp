// The triple-DES string cipher in its two forms: the string category and ER3DESEncrypt.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TemporaryMainBundle.h"
#include "TestSupport.h"
#include "engine/Engine/ER3DESEncrypt.h"
#include "engine/Engine/NSString+Encrypt3DESandBase64.h"

namespace {

using Encrypt3DESandBase64::decryptStringWithKey;
using Encrypt3DESandBase64::encryptStringWithKey;
using Encrypt3DESandBase64::get24BitKey;

// Written into the temporary main bundle as CipherKey, so a call without a key falls back to it.
const std::string kTestKey = "helpers-test-key-0123456";  // 24 characters: the bundle's default here
const std::string kOtherKey = "another-test-key-6543210";
// Printed word for word on each failure, which lets the tests count the messages.
constexpr const char* kEncryptError = "encrypt error, plz check key and string.";
constexpr const char* kDecryptError = "decrypt error, plz check key and string.";

// Computed once with: printf '%s' TEXT | openssl enc -des-ede3 -K <hex of kTestKey> -nosalt | base64
struct Vector {
  const char* plain;
  const char* cipher;
};
// Ciphertext lengths follow the padded plaintext: eight bytes give 12 Base64 characters and the
// 29-byte third text pads to 32 bytes, 44 characters.
constexpr Vector kOpenSslVectors[] = {
    {"", "j3PLYq6n4GQ="},
    {"Tapestra", "ts+WWt3IGiyPc8tirqfgZA=="},
    {"Live wallpapers, 动态壁纸", "LaVo8u5R3uIdrpfZ/UTQ70CdM9JrDiZ0QMT+sZ4ixWk="},
};

// Every test runs with the bundle key set; console_ collects printed lines so a test can require
// none, or exactly the expected ones.
class Cipher : public testing::Test {
 protected:
  TemporaryMainBundle bundle_{{{"CipherKey", kTestKey}}};
  testing_support::ConsoleCapture console_;
};

// The string form both ways and the object's encryption must all reproduce the same OpenSSL
// vectors.
TEST_F(Cipher, MatchesOpenSslTripleDesEcbWithPkcs7) {
  for (const auto& v : kOpenSslVectors) {
    EXPECT_EQ(encryptStringWithKey(v.plain, kTestKey), v.cipher) << v.plain;
    EXPECT_EQ(decryptStringWithKey(v.cipher, kTestKey), v.plain) << v.plain;
    EXPECT_EQ(ER3DESEncrypt(kTestKey).encryptString(v.plain), v.cipher) << v.plain;
  }
}

// nullopt means the bundle's CipherKey in the string form; a default-constructed object and one
// built from nullopt both hold that key.
TEST_F(Cipher, NoKeyMeansTheBundleSettingInBothForms) {
  EXPECT_EQ(encryptStringWithKey("Tapestra", std::nullopt), encryptStringWithKey("Tapestra", kTestKey));
  EXPECT_EQ(decryptStringWithKey("ts+WWt3IGiyPc8tirqfgZA==", std::nullopt), "Tapestra");
  ER3DESEncrypt object;
  EXPECT_EQ(object.encryptKey(), kTestKey);
  EXPECT_EQ(object.encryptString("Tapestra"), "ts+WWt3IGiyPc8tirqfgZA==");
  EXPECT_EQ(ER3DESEncrypt(std::nullopt).encryptKey(), kTestKey);
}

// Each text is tried with the bundle key and with kOtherKey, then through an object.
TEST_F(Cipher, RoundTripsTextsOfEveryLength) {
  const std::string texts[] = {"",        "a",        "exactly8", "seventeen letters", "Grüße aus Zürich",
                               "动态壁纸", "emoji 🎆!", std::string(1000, 'x')};
  for (const std::string& text : texts) {
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional(kOtherKey)}) {
      const std::string cipher = encryptStringWithKey(text, key);
      // PKCS#7: the next multiple of 8 bytes, a whole block more when already a multiple.
      const std::size_t cipherBytes = (text.size() / 8 + 1) * 8;
      EXPECT_EQ(cipher.size(), (cipherBytes + 2) / 3 * 4) << text;
      EXPECT_EQ(decryptStringWithKey(cipher, key), text);
    }
    ER3DESEncrypt object(kOtherKey);
    EXPECT_EQ(object.decryptString(object.encryptString(text)), text);
    // After decryptString, movedBytes equals the plaintext length; after encrypting "" it reports
    // 8, the padding block.
    EXPECT_EQ(object.movedBytes(), text.size());
  }
  // No round trip may print a failure message.
  EXPECT_TRUE(console_.lines().empty());
}

// Eight padding bytes encode as 12 Base64 characters, ending in one "=".
TEST_F(Cipher, EmptyTextIsOneBlockOfPadding) {
  const std::string cipher = encryptStringWithKey("", kOtherKey);
  EXPECT_EQ(cipher.size(), 12u);
  EXPECT_TRUE(cipher.ends_with("="));
  ER3DESEncrypt object(kOtherKey);
  EXPECT_EQ(object.encryptString(""), cipher);
  EXPECT_EQ(object.movedBytes(), 8u);
}

// Longer keys are cut to 24 characters and shorter ones filled with '0'; "密钥" counts as two
// characters and gets 22 zeros. The string function and the static member must agree.
TEST(Get24BitKey, NormalisesToTwentyFourCharacters) {
  const struct {
    std::string key;
    std::string expected;
  } cases[] = {
      {"helpers-test-key-0123456", "helpers-test-key-0123456"},
      {"helpers-test-key-0123456-and-more", "helpers-test-key-0123456"},
      {"abc", "abc000000000000000000000"},
      {"", std::string(24, '0')},
      {"密钥", "密钥" + std::string(22, '0')},  // counted in characters, not bytes
      {std::string(30, 'k'), std::string(24, 'k')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(get24BitKey(c.key), c.expected) << c.key;
    EXPECT_EQ(ER3DESEncrypt::get24BitKey(c.key), c.expected) << c.key;
  }
}

// Because keys are normalised, "k" equals "k" followed by 23 zeros, and anything after 24
// characters is ignored; "m" differs from "k" in more than the low bit, so it keys differently.
// The constructor stores the normalised key.
TEST_F(Cipher, EquivalentKeysGiveTheSameCipherText) {
  EXPECT_EQ(encryptStringWithKey("text", "k"), encryptStringWithKey("text", "k" + std::string(23, '0')));
  EXPECT_EQ(encryptStringWithKey("text", kTestKey + "xyz123"), encryptStringWithKey("text", kTestKey));
  // DES keys carry no information in the low bit of each byte: "k" (0x6B) and "j" (0x6A) key alike.
  EXPECT_EQ(encryptStringWithKey("text", "k"), encryptStringWithKey("text", "j"));
  EXPECT_NE(encryptStringWithKey("text", "k"), encryptStringWithKey("text", "m"));
  EXPECT_EQ(ER3DESEncrypt("k").encryptKey(), "k" + std::string(23, '0'));
}

// Eight plaintext bytes pad to 16, which is 24 Base64 characters; keeping 16 characters leaves 12
// bytes, not whole blocks, and keeping 12 leaves one block whose padding is wrong.
TEST_F(Cipher, FailuresPrintTheMessageAndGiveTheEmptyString) {
  const std::string cipher = encryptStringWithKey("Tapestra", kTestKey);
  const struct {
    const char* what;
    std::string text;
    std::string key;
  } cases[] = {
      {"wrong key", cipher, kOtherKey},
      {"truncated", cipher.substr(0, 16), kTestKey},
      {"a block dropped", cipher.substr(0, 12), kTestKey},
      {"not Base64", "not base64 at all!", kTestKey},
      {"empty", "", kTestKey},
  };
  for (const auto& c : cases) {
    testing_support::ConsoleCapture console;
    EXPECT_EQ(decryptStringWithKey(c.text, c.key), "") << c.what;
    EXPECT_EQ(ER3DESEncrypt(c.key).decryptString(c.text), "") << c.what;
    // Two messages per case: one from the string form and one from the object.
    EXPECT_EQ(console.lines(), std::vector<std::string>(2, kDecryptError)) << c.what;
  }
}

// Decryption itself succeeds here, so nothing is printed; only the bytes fail as UTF-8, which
// gives nullopt rather than the empty string.
TEST_F(Cipher, DecipheredBytesThatAreNoUtf8GiveNothing) {
  const std::string cipher = encryptStringWithKey("\xFF\xFE not text", kTestKey);
  EXPECT_EQ(decryptStringWithKey(cipher, kTestKey), std::nullopt);
  EXPECT_EQ(ER3DESEncrypt(kTestKey).decryptString(cipher), std::nullopt);
  EXPECT_TRUE(console_.lines().empty());
}

// setEncryptKey stores the key as given, without the padding the constructor applies, and a
// nullopt key set this way does not fall back to the bundle; each refused call prints its message
// in order.
TEST_F(Cipher, ObjectKeySetAsGivenMustHoldTwentyFourBytes) {
  ER3DESEncrypt object;
  object.setEncryptKey("short");
  EXPECT_EQ(object.encryptKey(), "short");  // stored without normalisation
  EXPECT_EQ(object.encryptString("Tapestra"), "");
  EXPECT_EQ(object.decryptString("ts+WWt3IGiyPc8tirqfgZA=="), "");
  object.setEncryptKey(std::nullopt);
  EXPECT_EQ(object.encryptString("Tapestra"), "");
  EXPECT_EQ(console_.lines(), (std::vector<std::string>{kEncryptError, kDecryptError, kEncryptError}));

  // With 31 bytes stored, the first 24 make the same cipher as kTestKey.
  object.setEncryptKey(kTestKey + "ignored");  // only the first 24 bytes key the cipher
  EXPECT_EQ(object.encryptString("Tapestra"), "ts+WWt3IGiyPc8tirqfgZA==");
  EXPECT_EQ(object.decryptString("ts+WWt3IGiyPc8tirqfgZA=="), "Tapestra");
}

}  // namespace
