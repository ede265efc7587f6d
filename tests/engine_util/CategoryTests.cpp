// The small categories: safe array access, URL parameters, string helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine/SDArrayAddtions.h"
#include "engine/Engine/SDStringAddtions.h"
#include "engine/Engine/SDSystemUtil.h"

namespace {

using platform::Dictionary;
using platform::Value;

// Returns a pointer to the element, or nullptr when the index is past the end. It works on a
// std::vector and on a Value holding an array, and gives nullptr for a Value that is not an array.
TEST(ArrayAddtions, ObjectAtIndexSafely) {
  const std::vector<std::string> parts = {"clock", "png"};
  ASSERT_NE(SDArrayAddtions::objectAtIndexSafely(parts, 1), nullptr);
  EXPECT_EQ(*SDArrayAddtions::objectAtIndexSafely(parts, 1), "png");
  EXPECT_EQ(SDArrayAddtions::objectAtIndexSafely(parts, 2), nullptr);
  EXPECT_EQ(SDArrayAddtions::objectAtIndexSafely(std::vector<int>{}, 0), nullptr);

  const Value array(platform::Array{Value(1), Value("two")});
  ASSERT_NE(SDArrayAddtions::objectAtIndexSafely(array, 1), nullptr);
  EXPECT_EQ(*SDArrayAddtions::objectAtIndexSafely(array, 1), Value("two"));
  EXPECT_EQ(SDArrayAddtions::objectAtIndexSafely(array, 2), nullptr);
  EXPECT_EQ(SDArrayAddtions::objectAtIndexSafely(Value("no array"), 0), nullptr);
}

TEST(SystemUtilCategory, DictionaryFromURLParaments) {
  const struct {
    const char* url;
    std::optional<Dictionary> expected;
  } cases[] = {
      {"http://host/path", std::nullopt},
      {"http://host/path?", Dictionary{}},
      {"http://host/p?a=1&b=two", Dictionary{{"a", Value("1")}, {"b", Value("two")}}},
      {"http://host/p?a=1&a=2", Dictionary{{"a", Value("2")}}},
      {"http://host/p?flag&x=&=y", Dictionary{{"x", Value("")}, {"", Value("y")}}},
      {"http://host/p?k=v=w&q=%20", Dictionary{{"k", Value("v")}, {"q", Value("%20")}}},
      {"http://host/p?a=1?b=2", Dictionary{{"a", Value("1")}}},
  };
  // No "?" gives nullopt, while an empty query gives an empty dictionary. A later duplicate key
  // wins. A pair without "=" is dropped. Only the text between the first and second "=" is kept
  // ("k=v=w" gives "v"). Values are not percent-decoded, and the text after a second "?" is lost.
  for (const auto& c : cases) EXPECT_EQ(SDSystemUtil::dictionaryFromURLParaments(c.url), c.expected) << c.url;
}

TEST(StringAddtions, CheckedStringWithString) {
  EXPECT_EQ(SDStringAddtions::checkedStringWithString(Value("text")), "text");
  // Anything that is not a string, including an empty Value, gives "".
  EXPECT_EQ(SDStringAddtions::checkedStringWithString(Value(42)), "");
  EXPECT_EQ(SDStringAddtions::checkedStringWithString(Value()), "");
}

TEST(StringAddtions, TrimmedStringRemovesEverySpaceAndLineFeed) {
  // Spaces and line feeds are removed everywhere, not only at the ends; tabs and carriage returns
  // stay.
  EXPECT_EQ(SDStringAddtions::trimmedString("  a b\nc \n"), "abc");
  EXPECT_EQ(SDStringAddtions::trimmedString("tab\tstays\r"), "tab\tstays\r");
  EXPECT_EQ(SDStringAddtions::trimmedString(""), "");
}

TEST(StringAddtions, AddURLValueEscapesTheValue) {
  const struct {
    const char* value;
    const char* expected;
  } cases[] = {
      {"plain", "a=1&k=plain"},
      {"a b", "a=1&k=a%20b"},
      {"\"%<>\\^`{|}", "a=1&k=%22%25%3C%3E%5C%5E%60%7B%7C%7D"},
      {"!#$&'()*+,-./:;=?@[]_~", "a=1&k=!#$&'()*+,-./:;=?@[]_~"},
      {"\xE4\xB8\xAD\n\x7F", "a=1&k=%E4%B8%AD%0A%7F"},
  };
  // Appends "&k=" and the escaped value to "a=1". Reserved URL punctuation passes through
  // unchanged. Space, quote, percent, angle brackets, backslash, caret, backtick, braces and pipe
  // become uppercase hex escapes, as do each byte of non-ASCII text and control bytes.
  for (const auto& c : cases) EXPECT_EQ(SDStringAddtions::addURLValue("a=1", c.value, "k"), c.expected) << c.value;
}

}  // namespace
