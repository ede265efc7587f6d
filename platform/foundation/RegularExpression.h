#pragma once
// Regular expressions over UTF-8 text with the platform's string indices: matches are ranges of
// UTF-16 code units, as the platform's strings count them (see TextLayout.h for conversions).
// The syntax is Perl's (PCRE): "\x{4E00}" names a code point, character classes take any code
// point, "{2,24}" repeats. An expression is immutable once made; use it on one thread at a time.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TextRange {
  std::size_t location = 0, length = 0;  // UTF-16 code units
  std::size_t end() const { return location + length; }
  bool contains(std::size_t index) const { return index >= location && index < location + length; }
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

class RegularExpression {
 public:
  enum Option : unsigned {
    CaseInsensitive = 1u << 0,
    // "." matches line breaks too.
    DotMatchesLineSeparators = 1u << 1,
  };

  // nullopt when the pattern is not a valid expression.
  static std::optional<RegularExpression> make(std::string_view pattern, unsigned options = 0);
  // The pattern that matches the text literally.
  static std::string escapedPattern(std::string_view text);

  // Every match in the text, left to right, not overlapping (an empty match moves on by one).
  std::vector<TextRange> matchesInString(std::string_view text) const;

  const std::string& pattern() const { return pattern_; }

  struct Impl;

 private:
  RegularExpression(std::string pattern, std::shared_ptr<const Impl> impl)
      : pattern_(std::move(pattern)), impl_(std::move(impl)) {}
  std::string pattern_;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace platform
