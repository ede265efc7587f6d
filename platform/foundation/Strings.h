#pragma once
// Text helpers shared by the platform and the system.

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

}  // namespace platform
