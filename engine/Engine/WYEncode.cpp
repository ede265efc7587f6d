#include "engine/Engine/WYEncode.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "platform/crypto/Crypto.h"
#include "platform/foundation/Strings.h"

namespace WYEncode {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char32_t kObjectReplacementCharacter = 0xFFFC;

void appendEscape(std::string& out, std::uint8_t byte) {
  out += '%';
  out += kHexDigits[byte >> 4];
  out += kHexDigits[byte & 0x0F];
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The characters that the application's form leaves as they are.
[[maybe_unused]] bool isUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

// ASCII characters that may never stand in a URL as they are.
bool isIllegalInURL(unsigned char c) {
  return c <= 0x20 || c == 0x7F || std::strchr("\"#<>\\^`{|}", c) != nullptr;
}

// The category's characters to escape besides the illegal ones (U+FFFC, being non-ASCII, always is).
bool isCategoryEscaped(unsigned char c) {
  return isIllegalInURL(c) || std::strchr("=,!$&'()*+;@?\n\"<>#\t :/", c) != nullptr;
}

const char* iconvName(StringEncoding encoding) { return encoding == GB_18030_2000 ? "GB18030" : "UTF-8"; }

// An iconv conversion, closed with the object.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (valid()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Converts as much of [*in, *in + *inLeft) as fits into [*out, *out + *outLeft).
  std::size_t operator()(char** in, std::size_t* inLeft, char** out, std::size_t* outLeft) {
    return iconv(cd_, in, inLeft, out, outLeft);
  }

 private:
  iconv_t cd_;
};

// UTF-8 text as bytes of the encoding; nullopt when it cannot be converted.
std::optional<std::string> fromUTF8(std::string_view text, StringEncoding encoding) {
  if (encoding == UTF8) return std::string(text);
  Converter convert(iconvName(encoding), "UTF-8");
  if (!convert.valid()) return std::nullopt;
  std::string input(text);
  std::string output(input.size() * 4 + 4, '\0');
  char* in = input.data();
  std::size_t inLeft = input.size();
  char* out = output.data();
  std::size_t outLeft = output.size();
  if (convert(&in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  output.resize(output.size() - outLeft);
  return output;
}

struct Character {
  char32_t codePoint;
  std::size_t length;  // bytes it took in its encoding
};

// One strict UTF-8 character at the start of the bytes (no overlong forms, surrogates or values past
// U+10FFFF); nullopt when the bytes there are not one.
std::optional<Character> nextUTF8(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  if (lead < 0x80) return Character{lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  std::uint8_t low = 0x80, high = 0xBF;  // bounds of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return std::nullopt;
  }
  if (bytes.size() < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const std::uint8_t byte = bytes[i];
    if (byte < (i == 1 ? low : 0x80) || byte > (i == 1 ? high : 0xBF)) return std::nullopt;
    value = (value << 6) | (byte & 0x3F);
  }
  return Character{value, length};
}

// Bytes of the encoding as characters; nullopt when they do not decode completely.
std::optional<std::vector<Character>> decodeCharacters(std::span<const std::uint8_t> bytes, StringEncoding encoding) {
  std::vector<Character> characters;
  if (encoding == UTF8) {
    for (std::size_t at = 0; at < bytes.size();) {
      const auto character = nextUTF8(bytes.subspan(at));
      if (!character) return std::nullopt;
      characters.push_back(*character);
      at += character->length;
    }
    return characters;
  }
  // One character at a time: an output room of one UTF-32 unit makes iconv stop after each.
  Converter convert("UTF-32LE", iconvName(encoding));
  if (!convert.valid()) return std::nullopt;
  std::string input(bytes.begin(), bytes.end());
  char* in = input.data();
  std::size_t inLeft = input.size();
  while (inLeft > 0) {
    std::uint8_t unit[4] = {};
    char* out = reinterpret_cast<char*>(unit);
    std::size_t outLeft = sizeof unit;
    const std::size_t before = inLeft;
    const std::size_t result = convert(&in, &inLeft, &out, &outLeft);
    if (outLeft != 0 || (result == static_cast<std::size_t>(-1) && errno != E2BIG)) return std::nullopt;
    const char32_t value = unit[0] | (unit[1] << 8) | (unit[2] << 16) | (char32_t{unit[3]} << 24);
    characters.push_back({value, before - inLeft});
  }
  return characters;
}

// Escapes the characters chosen by `escapeASCII` and every non-ASCII character, as bytes of the encoding.
template <typename Predicate>
std::optional<std::string> addPercentEscapes(std::string_view text, StringEncoding encoding, Predicate escapeASCII) {
  std::string out;
  std::size_t runStart = 0;  // start of the pending run of non-ASCII bytes
  auto flush = [&](std::size_t end) {
    if (end == runStart) return true;
    const auto converted = fromUTF8(text.substr(runStart, end - runStart), encoding);
    if (!converted) return false;
    for (char byte : *converted) appendEscape(out, static_cast<std::uint8_t>(byte));
    return true;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) continue;
    if (!flush(i)) return std::nullopt;
    runStart = i + 1;
    if (escapeASCII(c)) {
      appendEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (!flush(text.size())) return std::nullopt;
  return out;
}

// Replaces every run of percent escapes by the characters its bytes stand for in the encoding.
std::optional<std::string> replacePercentEscapes(std::string_view text, StringEncoding encoding,
                                                 bool keepObjectReplacementEscaped) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '%') {
      out += text[i++];
      continue;
    }
    const std::size_t runStart = i;
    std::vector<std::uint8_t> bytes;
    while (i < text.size() && text[i] == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
      i += 3;
    }
    const auto characters = decodeCharacters(bytes, encoding);
    if (!characters) return std::nullopt;
    std::size_t offset = 0;  // in bytes of the run
    for (const Character& character : *characters) {
      if (keepObjectReplacementEscaped && character.codePoint == kObjectReplacementCharacter) {
        out.append(text.substr(runStart + 3 * offset, 3 * character.length));
      } else {
        platform::appendUTF8(out, character.codePoint);
      }
      offset += character.length;
    }
  }
  return out;
}

}  // namespace

std::string MD5EncodedString(std::string_view text) { return MD5EncodedString(platform::crypto::bytesOf(text)); }

std::string MD5EncodedString(std::span<const std::uint8_t> bytes) {
  std::string text;
  for (std::uint8_t byte : platform::crypto::md5(bytes)) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0x0F];
  }
  return text;
}

std::vector<std::uint8_t> HMACSHA1EncodedDataWithKey(std::string_view text, std::string_view key) {
  return HMACSHA1EncodedDataWithKey(platform::crypto::bytesOf(text), key);
}

std::vector<std::uint8_t> HMACSHA1EncodedDataWithKey(std::span<const std::uint8_t> bytes, std::string_view key) {
  const auto digest = platform::crypto::hmacSha1(platform::crypto::bytesOf(key), bytes);
  return {digest.begin(), digest.end()};
}

std::string URLEncodedStringWithCFStringEncoding(std::string_view text, StringEncoding encoding) {
  return addPercentEscapes(text, encoding, isCategoryEscaped).value_or(std::string());
}

std::optional<std::string> URLDecodedStringWithCFStringEncoding(std::string_view text, StringEncoding encoding) {
  return replacePercentEscapes(text, encoding, true);
}

#ifdef TAPESTRA_PLUGIN_BUILD

std::string URLEncodedString(std::string_view text) { return URLEncodedStringWithCFStringEncoding(text, UTF8); }

std::optional<std::string> URLDecodedString(std::string_view text) {
  if (auto decoded = URLDecodedStringWithCFStringEncoding(text, UTF8)) return decoded;
  return URLDecodedStringWithCFStringEncoding(text, GB_18030_2000);
}

#else

std::string URLEncodedString(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      out += c;
    } else {
      appendEscape(out, byte);
    }
  }
  return out;
}

std::optional<std::string> URLDecodedString(std::string_view text) { return replacePercentEscapes(text, UTF8, false); }

#endif

}  // namespace WYEncode
