// Digests and the application's URL coding.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine/WYEncode.h"

namespace {

// Lower-case hex, high nibble first: the byte 0xA7 becomes "a7".
std::string hex(const std::vector<std::uint8_t>& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
  }
  return text;
}

// Copies the characters into bytes so the byte overloads can be checked against the string
// overloads on the same input.
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Both overloads must give upper-case hex digests, the empty string included.
TEST(MD5EncodedString, KnownDigestsAsUpperCaseHex) {
  struct Case {
    const char* text;
    const char* md5;
  };
  const Case cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WYEncode::MD5EncodedString(std::string_view(c.text)), c.md5);
    EXPECT_EQ(WYEncode::MD5EncodedString(bytesOf(c.text)), c.md5);
  }
}

// The text overload digests the UTF-8 bytes as they are, so it must equal the byte overload on the
// same bytes.
TEST(MD5EncodedString, TextDigestIsOverUTF8Bytes) {
  const std::string text = "\xE4\xBD\xA0 http://host/a?b=c";  // U+4F60 and the rest
  const std::string digest = WYEncode::MD5EncodedString(text);
  EXPECT_EQ(digest, WYEncode::MD5EncodedString(bytesOf(text)));
  // Thirty-two upper-case hex digits, that is sixteen digest bytes.
  ASSERT_EQ(digest.size(), 32u);
  EXPECT_EQ(digest.find_first_not_of("0123456789ABCDEF"), std::string::npos) << digest;
}

TEST(HMACSHA1EncodedDataWithKey, KnownValue) {
  // RFC 2202, test case 2.
  const char* expected = "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79";
  // The text and byte forms of the message must give the same MAC.
  EXPECT_EQ(hex(WYEncode::HMACSHA1EncodedDataWithKey("what do ya want for nothing?", "Jefe")), expected);
  EXPECT_EQ(hex(WYEncode::HMACSHA1EncodedDataWithKey(bytesOf("what do ya want for nothing?"), "Jefe")), expected);
}

// In this build only letters, digits and "-._~" are left as they are; "[", "]" and "%" are escaped
// too, and the empty string stays empty.
TEST(ApplicationURLEncodedString, EscapesAllButUnreserved) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  const Case cases[] = {
      {"a b", "a%20b"},
      {"&", "%26"},
      {"=", "%3D"},
      {"/", "%2F"},
      {"%", "%25"},
      {"+", "%2B"},
      {"\xE4\xBD\xA0", "%E4%BD%A0"},
      {"AZaz09-._~", "AZaz09-._~"},
      {":/=,!$&'()*+;[]@#?%", "%3A%2F%3D%2C%21%24%26%27%28%29%2A%2B%3B%5B%5D%40%23%3F%25"},
      {"\"<>\t\n", "%22%3C%3E%09%0A"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(WYEncode::URLEncodedString(c.text), c.encoded) << c.text;
}

// "+" is never turned into a space, escapes may use either case, and any result that is not
// well-formed UTF-8 (invalid, cut short, overlong, a surrogate, split by text) or any "%" without
// two hexadecimal digits gives nullopt.
TEST(ApplicationURLDecodedString, DecodesUTF8Escapes) {
  struct Case {
    const char* text;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"%E4%BD%A0", "\xE4\xBD\xA0"},
      {"%e4%bd%a0", "\xE4\xBD\xA0"},
      {"a+b", "a+b"},
      {"a%20b%2Bc", "a b+c"},
      {"%5B%5D%25", "[]%"},
      {"%EF%BF%BC", "\xEF\xBF\xBC"},  // U+FFFC is an ordinary character here
      {"plain", "plain"},
      {"%FF", std::nullopt},           // not UTF-8
      {"%E4%BD", std::nullopt},        // a character cut short
      {"%C0%AF", std::nullopt},        // an overlong form
      {"%ED%A0%80", std::nullopt},     // a surrogate
      {"%E4%BDx%A0", std::nullopt},    // a character split by text
      {"100%", std::nullopt},          // no hexadecimal digits
      {"%4", std::nullopt},
      {"%zz", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WYEncode::URLDecodedString(c.text), c.decoded) << c.text;
}

// Round trip through text that holds "+", "%", brackets, a three-byte and a four-byte character.
TEST(ApplicationURLCoding, DecodingUndoesEncoding) {
  const std::string text = "mo=iPhone6,1&sy=7.1 \xE4\xBD\xA0\xF0\x9F\x98\x80+~%[]";
  EXPECT_EQ(WYEncode::URLDecodedString(WYEncode::URLEncodedString(text)), text);
}

// The encoding-taking form leaves "[", "%" and "]" unescaped even here, and reads the two GB 18030
// bytes as the same character as the three UTF-8 bytes.
TEST(CategoryURLCoding, AvailableInTheApplicationToo) {
  EXPECT_EQ(WYEncode::URLEncodedStringWithCFStringEncoding("a b[%]", WYEncode::UTF8), "a%20b[%]");
  EXPECT_EQ(WYEncode::URLDecodedStringWithCFStringEncoding("%C4%E3", WYEncode::GB_18030_2000), "\xE4\xBD\xA0");
}

}  // namespace
