/*
 * Reads integers, doubles and booleans from loosely typed values. Numbers and booleans convert
 * directly. Strings go through small parsers that skip leading white space and read only the
 * leading number, returning 0 when there is none.
 */
#include "engine/Engine/ValueNumbers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <string_view>

namespace ValueNumbers {
namespace {

std::string_view leadingNumberText(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  return text;
}

// "  -42abc" gives -42: an optional sign, then digits up to the first non-digit.
std::int64_t integerOfText(std::string_view text) {
  text = leadingNumberText(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  std::int64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // The test catches overflow before it happens; "9223372036854775808" saturates to the 64-bit
    // maximum, and its negative form to the minimum.
    if (result > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
      return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    result = result * 10 + digit;
  }
  return negative ? -result : result;
}

double doubleOfText(std::string_view text) {
  text = leadingNumberText(text);
  // std::from_chars rejects a leading plus sign, so it is removed first.
  if (text.starts_with('+')) text.remove_prefix(1);
  double result = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result, std::chars_format::general);
  static_cast<void>(end);
  // Parse failures and out-of-range results such as "1e400" both give 0; any text after the number
  // is ignored.
  return error == std::errc() ? result : 0;
}

}  // namespace

std::int64_t integerValue(const platform::Value& value) {
  if (value.isNumber()) return *value.integer();
  if (value.isBool()) return *value.boolean() ? 1 : 0;
  if (const std::string* text = value.string()) return integerOfText(*text);
  return 0;
}

int intValue(const platform::Value& value) {
  // Clamping makes 3,000,000,000 read as 2,147,483,647 rather than wrapping.
  return static_cast<int>(std::clamp<std::int64_t>(integerValue(value), std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}

double doubleValue(const platform::Value& value) {
  if (value.isNumber()) return *value.real();
  if (value.isBool()) return *value.boolean() ? 1 : 0;
  if (const std::string* text = value.string()) return doubleOfText(*text);
  return 0;
}

bool boolValue(const platform::Value& value) {
  if (value.isBool()) return *value.boolean();
  if (value.isNumber()) return *value.real() != 0;
  const std::string* text = value.string();
  if (text == nullptr) return false;
  std::string_view rest = leadingNumberText(*text);
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) rest.remove_prefix(1);
  while (!rest.empty() && rest.front() == '0') rest.remove_prefix(1);
  if (rest.empty()) return false;
  const char first = rest.front();
  return first == 'Y' || first == 'y' || first == 'T' || first == 't' || (first >= '1' && first <= '9');
}

}  // namespace ValueNumbers
