#pragma once
// Text helpers shared by the platform and the system.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The pieces of the text between separators, empty pieces included ("a..b" gives "a", "", "b";
// "" gives one empty piece), as the platform's componentsSeparatedByString: answers.
inline std::vector<std::string_view> componentsSeparatedBy(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Appends the UTF-8 bytes of one Unicode code point.
inline void appendUTF8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Compares two version texts number by number, as the platform's numeric string comparison does
// for versions ("5.0.1" < "5.1" < "5.10"; "7.0.4" > "7.0"); missing numbers count as 0.
// Returns -1, 0 or 1.
inline int compareNumeric(std::string_view a, std::string_view b) {
  auto next = [](std::string_view& text) {
    long value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') value = value * 10 + (text[i++] - '0');
    while (i < text.size() && text[i] != '.') ++i;  // skip what is no digit
    text.remove_prefix(i < text.size() ? i + 1 : i);
    return value;
  };
  while (!a.empty() || !b.empty()) {
    const long x = next(a);
    const long y = next(b);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace platform
