/*
 * Validates text as a URL in one pass and answers it unchanged when every character passes. A "%"
 * must lead two hex digits, which are then skipped, and a second "#" fails.
 */
#include "platform/foundation/URL.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {

bool isURLCharacter(char c) {
  static constexpr const char* kMarks = "-_.!~*'();/?:@&=+$,[]";
  const auto byte = static_cast<unsigned char>(c);
  // For '\0', strchr would find the string's terminator, so a null byte has to be excluded
  // explicitly.
  return byte < 0x80 && (std::isalnum(byte) != 0 || (c != '\0' && std::strchr(kMarks, c) != nullptr));
}

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::optional<std::string> URLWithString(std::string_view text) {
  bool fragment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // For "a%2", i + 2 equals the size, so the check fails before anything past the end is read.
      if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return std::nullopt;
      i += 2;
    } else if (c == '#') {
      if (fragment) return std::nullopt;
      fragment = true;
    } else if (!isURLCharacter(c)) {
      return std::nullopt;
    }
  }
  return std::string(text);
}

}  // namespace platform
