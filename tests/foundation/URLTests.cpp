// Which texts make a URL: what a URL may hold makes one, a space, a quote or a stray percent sign
// does not; no scheme is needed.

#include <gtest/gtest.h>

#include "platform/foundation/URL.h"

namespace {

TEST(URLTest, ATextIsAURLWhenEveryCharacterMayStandInOne) {
  const struct {
    const char* text;
    bool url;
  } cases[] = {
      {"https://example.com/scan?id=42&x=%7E#top", true},
      {"mailto:shop@example.com", true},
      {"hello", true},  // a single word is a relative URL
      {"", true},
      {"http://[::1]:8080/a;b,c$d!e*f'(g)~h+i=j", true},
      {"two words", false},
      {"https://example.com/a b", false},
      {"quote\"d", false},
      {"<tag>", false},
      {"a{b}", false},
      {"a|b", false},
      {"back\\slash", false},
      {"caret^", false},
      {"grave`", false},
      {"50%", false},
      {"%4", false},
      {"%zz", false},
      {"a#b#c", false},
      {"caf\xC3\xA9", false},  // beyond ASCII
      {"tab\there", false},
  };
  for (const auto& c : cases) {
    const auto url = platform::URLWithString(c.text);
    EXPECT_EQ(url.has_value(), c.url) << c.text;
    if (url) {
      EXPECT_EQ(*url, c.text);
    }
  }
}

}  // namespace
