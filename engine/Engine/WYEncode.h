#pragma once
// NSString(WYEncode) and NSData(WYEncode): digests and URL percent-coding of texts and bytes.
//
// Texts are UTF-8. The application and the plug-ins carry two forms of URLEncodedString and
// URLDecodedString:
//   - the application's: every character but ASCII letters, digits, "-", ".", "_" and "~" is escaped
//     as its UTF-8 bytes; decoding reads the escaped bytes as UTF-8 and fails when they are not;
//   - the plug-ins' (TAPESTRA_PLUGIN_BUILD): the category's own, which encode with UTF-8 through
//     URLEncodedStringWithCFStringEncoding and decode with UTF-8, then GB 18030.
// A "+" is never turned into a space. A "%" not followed by two hexadecimal digits makes a text
// undecodable (nullopt).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace WYEncode {

// The string encodings the category is used with.
enum StringEncoding { UTF8, GB_18030_2000 };

// MD5 as 32 upper-case hexadecimal digits; of a text, over its UTF-8 bytes.
std::string MD5EncodedString(std::string_view text);
std::string MD5EncodedString(std::span<const std::uint8_t> bytes);

// HMAC-SHA1 (20 bytes) keyed with the key's UTF-8 bytes.
std::vector<std::uint8_t> HMACSHA1EncodedDataWithKey(std::string_view text, std::string_view key);
std::vector<std::uint8_t> HMACSHA1EncodedDataWithKey(std::span<const std::uint8_t> bytes, std::string_view key);

std::string URLEncodedString(std::string_view text);
std::optional<std::string> URLDecodedString(std::string_view text);

// Escapes, as bytes of the encoding, every character that may never stand in a URL (controls, space,
// non-ASCII, '"', '#', '<', '>', '\', '^', '`', '{', '|', '}') and each of U+FFFC, "=,!$&'()*+;@?",
// line feed, tab, ':' and '/'; "[", "]" and "%" pass. An empty text when the text cannot be converted
// to the encoding (text that is not valid UTF-8, for GB 18030).
std::string URLEncodedStringWithCFStringEncoding(std::string_view text, StringEncoding encoding);
// Replaces percent escapes, reading the escaped bytes in the encoding; escapes that stand for U+FFFC
// stay as written. nullopt when the escaped bytes do not decode.
std::optional<std::string> URLDecodedStringWithCFStringEncoding(std::string_view text, StringEncoding encoding);

}  // namespace WYEncode
