// The plug-ins' URL coding: the category's own form, with UTF-8 and a GB 18030 fallback.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Engine/WYEncode.h"

#ifndef TAPESTRA_PLUGIN_BUILD
#error "these cases check the plug-ins' copy of the engine"
#endif

namespace {

const std::string kNi = "\xE4\xBD\xA0";                  // U+4F60
const std::string kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC

TEST(PluginURLEncodedString, EscapesTheCategorySetOnly) {
  struct Case {
    std::string text;
    std::string encoded;
  };
  const Case cases[] = {
      {"a b", "a%20b"},
      {"&=/+", "%26%3D%2F%2B"},
      {",!$'()*;@?:", "%2C%21%24%27%28%29%2A%3B%40%3F%3A"},
      {"\n\t\"<>#", "%0A%09%22%3C%3E%23"},
      {"{|}\\^`", "%7B%7C%7D%5C%5E%60"},  // never legal in a URL
      {"[]%", "[]%"},                      // unlike the application's form
      {"AZaz09-._~", "AZaz09-._~"},
      {kNi, "%E4%BD%A0"},
      {kObjectReplacement, "%EF%BF%BC"},
  };
  for (const Case& c : cases) EXPECT_EQ(WYEncode::URLEncodedString(c.text), c.encoded) << c.text;
}

TEST(PluginURLDecodedString, TriesUTF8ThenGB18030) {
  struct Case {
    std::string text;
    std::optional<std::string> decoded;
  };
  const Case cases[] = {
      {"%E4%BD%A0", kNi},
      {"%C4%E3", kNi},              // not UTF-8: read as GB 18030
      {"q=%C4%E3+%41", "q=" + kNi + "+A"},
      {"a+b", "a+b"},
      {"%EF%BF%BC", "%EF%BF%BC"},   // U+FFFC stays escaped
      {"x%ef%bf%bcy%20", "x%ef%bf%bcy "},
      {"%FF", std::nullopt},        // neither
      {"%C4", std::nullopt},        // cut short in both
      {"%zz", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(WYEncode::URLDecodedString(c.text), c.decoded) << c.text;
}

TEST(PluginURLCodingWithEncoding, GB18030) {
  EXPECT_EQ(WYEncode::URLEncodedStringWithCFStringEncoding(kNi + " a", WYEncode::GB_18030_2000), "%C4%E3%20a");
  // U+FFFC is four bytes in GB 18030 and stays escaped as written.
  const std::string escaped = WYEncode::URLEncodedStringWithCFStringEncoding(kObjectReplacement, WYEncode::GB_18030_2000);
  EXPECT_EQ(escaped.size(), 12u) << escaped;
  EXPECT_EQ(WYEncode::URLDecodedStringWithCFStringEncoding(escaped + "%C4%E3", WYEncode::GB_18030_2000),
            escaped + kNi);
  // Text that is not UTF-8 cannot be converted.
  EXPECT_EQ(WYEncode::URLEncodedStringWithCFStringEncoding("\xFF", WYEncode::GB_18030_2000), "");
}

TEST(PluginURLCodingWithEncoding, UTF8OnlyDoesNotFallBack) {
  EXPECT_EQ(WYEncode::URLDecodedStringWithCFStringEncoding("%C4%E3", WYEncode::UTF8), std::nullopt);
  EXPECT_EQ(WYEncode::URLDecodedStringWithCFStringEncoding("%E4%BD%A0", WYEncode::UTF8), kNi);
}

}  // namespace
