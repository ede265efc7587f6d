// Regular expressions: matches as UTF-16 ranges (ideographs count one unit, characters beyond the
// basic plane two), code-point classes, the dot across line breaks, literal escaping.

#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/RegularExpression.h"

namespace {

using platform::RegularExpression;
using platform::TextRange;

TEST(RegularExpression, MatchesAreUtf16Ranges) {
  struct Case {
    const char* pattern;
    const char* text;
    std::vector<TextRange> expected;
  };
  const Case cases[] = {
      {"#[^#]+#", "a #one# b #two#", {{2, 5}, {10, 5}}},
      {"@[\\x{4E00}-\\x{9FA5}a-z]{2,4}", "hi @壁纸工坊吧 @x @ab", {{3, 5}, {13, 3}}},
      {"b", "\xF0\x9F\x98\x80" "b", {{2, 1}}},  // an emoji takes two units
      {"x*", "ab", {{0, 0}, {1, 0}, {2, 0}}},
      {"z", "none here", {}},
  };
  for (const Case& c : cases) {
    const auto expression = RegularExpression::make(c.pattern);
    ASSERT_TRUE(expression) << c.pattern;
    EXPECT_EQ(expression->matchesInString(c.text), c.expected) << c.pattern << " in " << c.text;
  }
}

TEST(RegularExpression, OptionsAndEscaping) {
  EXPECT_TRUE(RegularExpression::make("a.b")->matchesInString("a\nb").empty());
  EXPECT_EQ(RegularExpression::make("a.b", RegularExpression::DotMatchesLineSeparators)->matchesInString("a\nb").size(),
            1u);
  EXPECT_EQ(RegularExpression::make("AB", RegularExpression::CaseInsensitive)->matchesInString("xab").size(), 1u);

  const auto host = RegularExpression::make(RegularExpression::escapedPattern("t.co") + "/");
  ASSERT_TRUE(host);
  EXPECT_EQ(host->matchesInString("t.co/ tXco/").size(), 1u);

  EXPECT_FALSE(RegularExpression::make("(unclosed"));
  EXPECT_FALSE(RegularExpression::make("[z-a]"));
}

}  // namespace
