// Single DES over byte blocks and in place over a range.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Engine/EncryptionDecryption.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Encryption_Decryption::Range;

// The classic DES example: key 13 34 57 79 9B BC DF F1, block 01 23 45 67 89 AB CD EF.
const std::string kKey = "\x13\x34\x57\x79\x9B\xBC\xDF\xF1";
// kCipher is the block expected from enciphering kPlain under kKey; the range fixture embeds the
// same bytes.
const Bytes kPlain = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
const Bytes kCipher = {0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05};

TEST(DESWithKey, EnciphersAndDeciphersTheKnownBlock) {
  EXPECT_EQ(Encryption_Decryption::DESEncryptionWithKey(kPlain, kKey), kCipher);
  EXPECT_EQ(Encryption_Decryption::DESDecryptionWithKey(kCipher, kKey), kPlain);
}

TEST(DESWithKey, UsesOnlyTheFirstEightBytesOfTheKey) {
  EXPECT_EQ(Encryption_Decryption::DESEncryptionWithKey(kPlain, kKey + "anything more"), kCipher);
}

TEST(DESWithKey, ChainsBlocksFromAZeroVector) {
  Bytes two = kPlain;
  two.insert(two.end(), kPlain.begin(), kPlain.end());
  const auto cipher = Encryption_Decryption::DESEncryptionWithKey(two, kKey);
  // The result converts to false on failure, so it is checked before use.
  ASSERT_TRUE(cipher);
  ASSERT_EQ(cipher->size(), 16u);
  EXPECT_EQ(Bytes(cipher->begin(), cipher->begin() + 8), kCipher);
  // Both blocks are equal before enciphering, yet the second comes out differently, so each block
  // is chained to the one before.
  EXPECT_NE(Bytes(cipher->begin() + 8, cipher->end()), kCipher);  // CBC, not ECB
  EXPECT_EQ(Encryption_Decryption::DESDecryptionWithKey(*cipher, kKey), two);
}

TEST(DESWithKey, FailsOnAShortKeyWithAConsoleLine) {
  testing_support::ConsoleCapture console;
  // Seven bytes and zero bytes are both too short.
  EXPECT_FALSE(Encryption_Decryption::DESEncryptionWithKey(kPlain, "1234567"));
  EXPECT_FALSE(Encryption_Decryption::DESDecryptionWithKey(kCipher, ""));
  EXPECT_TRUE(console.contains("DES key must hold at least 8 bytes"));
}

TEST(DESWithKey, FailsOnALengthNotAMultipleOfEight) {
  EXPECT_FALSE(Encryption_Decryption::DESDecryptionWithKey(Bytes(12, 0x55), kKey));
}

class DESDecryptionRange : public testing::Test {
 protected:
  // 4 bytes, the enciphered block, 4 bytes.
  Bytes data_ = {1, 2, 3, 4, 0x85, 0xE8, 0x13, 0x54, 0x0F, 0x0A, 0xB4, 0x05, 9, 10, 11, 12};
  // Copies data_ at construction; this works because data_ is declared first and so is initialised
  // first.
  const Bytes original_ = data_;
  testing_support::ConsoleCapture console_;
};

TEST_F(DESDecryptionRange, DeciphersOnlyTheRange) {
  // Range {4, 8} is location 4, length 8: bytes 4 to 11, exactly the enciphered block.
  Encryption_Decryption::DESDecryptionRange(data_, {4, 8}, kKey);
  Bytes expected = {1, 2, 3, 4};
  expected.insert(expected.end(), kPlain.begin(), kPlain.end());
  expected.insert(expected.end(), {9, 10, 11, 12});
  EXPECT_EQ(data_, expected);
}

TEST_F(DESDecryptionRange, LeavesTheDataUnchangedWhenItCannot) {
  struct Case {
    const char* what;
    Range range;
    std::string key;
    bool logs;
  };
  // Empty ranges and lengths not a multiple of 8 fail without a line; the others log one. {12, 8}
  // ends at 20, past 16 bytes; in {8, SIZE_MAX} location plus length wraps to 7 in std::size_t.
  const Case cases[] = {
      {"empty range", {4, 0}, kKey, false},
      {"empty range past the end", {100, 0}, kKey, false},
      {"length not a multiple of 8", {4, 5}, kKey, false},
      {"short key", {4, 8}, "short", true},
      {"range past the end", {12, 8}, kKey, true},
      {"location past the end", {17, 8}, kKey, true},
      {"length overflowing", {8, SIZE_MAX}, kKey, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t linesBefore = console_.lines().size();
    Encryption_Decryption::DESDecryptionRange(data_, c.range, c.key);
    EXPECT_EQ(data_, original_);
    // Compares the line count before and after, since console_ keeps lines from earlier cases.
    EXPECT_EQ(console_.lines().size() > linesBefore, c.logs);
  }
}

}  // namespace
