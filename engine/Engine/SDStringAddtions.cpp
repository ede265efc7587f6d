/*
 * String helpers for cleaning text and building URLs. percentEscaped encodes each byte on its own,
 * and addURLValue and httpUrlWithString append query parts to a URL.
 */
#include "engine/Engine/SDStringAddtions.h"

#include <cstdint>

#include "engine/Engine/WYSystemUtil.h"

namespace SDStringAddtions {
namespace {

bool needsEscape(std::uint8_t c) {
  // Everything from 0x7F up is escaped byte by byte, so UTF-8 "é" (C3 A9) becomes "%C3%A9".
  if (c <= 0x20 || c >= 0x7F) return true;
  switch (c) {
    case '"': case '%': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
      return true;
    default:
      return false;
  }
}

std::string percentEscaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<std::uint8_t>(ch);
    if (needsEscape(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace

std::string checkedStringWithString(const platform::Value& value) {
  const std::string* text = value.string();
  return text ? *text : std::string();
}

std::string trimmedString(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

std::string stringByAddingPercentEscapes(std::string_view text) { return percentEscaped(text); }

std::string addURLValue(std::string_view receiver, std::string_view value, std::string_view key) {
  std::string out(receiver);
  out += '&';
  // The key is appended as given, without escaping.
  out += key;
  out += '=';
  out += percentEscaped(value);
  return out;
}

std::string httpUrlWithString(std::string_view url) {
  const std::string query = WYSystemUtil::stringFromDictionary(WYSystemUtil::getHttpHeaders());
  std::string out(url);
  // "a?b=1" becomes "a?b=1&" followed by the query; "a" becomes "a?" followed by it.
  out += url.find('?') == std::string_view::npos ? '?' : '&';
  out += query;
  return out;
}

}  // namespace SDStringAddtions
