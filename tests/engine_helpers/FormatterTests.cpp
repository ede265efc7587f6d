// The interval formatters over the application's English strings table, and the strings tables.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TemporaryMainBundle.h"
#include "TestSupport.h"
#include "engine/Engine/DateComponentsFormatter.h"
#include "engine/Engine/DaysFormatter.h"
#include "engine/Engine/HoursFormatter.h"
#include "engine/Engine/IntervalComponentsFormatter.h"
#include "engine/Engine/IntervalFormatter.h"
#include "engine/Engine/MinutesFormatter.h"
#include "platform/foundation/LocalizedStrings.h"

namespace {

using platform::Value;

// Every test runs under a default temporary main bundle, whose table localizedString reads
// ("ShortInterval_M" resolves to "%dm" below).
class Formatters : public testing::Test {
 protected:
  TemporaryMainBundle bundle_;
};

// Style 1 is "h/m" and style 2 "hr/min"; style 0 gives hours with at most two fraction digits and
// at least one, grouped by thousands: 125 / 60 = 2.0833 becomes "2.08", 75000 / 60 gives
// "1,250.0". Fractional minutes are cut, so 45.9 gives "45 min"; half a minute is "under 1 minute"
// but zero is "0 minutes"; a null value gives "", an unknown style nullopt.
TEST_F(Formatters, IntervalFormatterByStyle) {
  const struct {
    int style;
    Value minutes;
    std::optional<std::string> expected;
  } cases[] = {
      {1, 125, "2h 5m"},
      {1, 45, "45m"},
      {1, "125", "2h 5m"},  // anything with a floatValue
      {1, 60, "1h 0m"},
      {2, 125, "2 hr 5 min"},
      {2, 45.9, "45 min"},
      {0, 125, "2.08"},
      {0, 90, "1.5"},
      {0, 60, "1.0"},
      {0, 75000, "1,250.0"},
      {3, 125.5, "2 hours 5 minutes"},
      {4, 45, "45 minutes"},
      {3, 61, "1 hour 1 minute"},
      {3, 0.5, "under 1 minute"},
      {3, 0, "0 minutes"},
      {1, Value(), ""},
      {2, Value(), ""},
      {5, 10, std::nullopt},
  };
  for (const auto& c : cases) {
    IntervalFormatter formatter;
    formatter.setStyle(c.style);
    // realOr prints the value's number in the failure message.
    EXPECT_EQ(formatter.stringForObjectValue(c.minutes), c.expected) << "style " << c.style << ", " << c.minutes.realOr();
  }
}

// Seconds alone read as under a minute and are dropped beside minutes. Once days or hours are set
// the lower units are written even when zero: a day with three minutes reads "1 day 0 hours 3
// minutes". Style 3 abbreviates all but "day".
TEST_F(Formatters, IntervalComponentsChooseTheirFormat) {
  const struct {
    int style;
    DateComponents components;
    const char* expected;
  } cases[] = {
      {0, {.second = 20}, "under 1 minute"},
      {3, {.second = 20}, "under 1 min"},
      {0, {.minute = 5, .second = 20}, "5 minutes"},
      {0, {.hour = 2, .minute = 1}, "2 hours 1 minute"},
      {3, {.hour = 1, .minute = 2}, "1 hr 2 mins"},
      {0, {.day = 1, .hour = 0, .minute = 3}, "1 day 0 hours 3 minutes"},
      {3, {.day = 2, .hour = 5}, "2 days 5 hrs 0 mins"},
      {0, {}, "0 minutes"},
  };
  for (const auto& c : cases) {
    IntervalComponentsFormatter formatter;
    formatter.setStyle(c.style);
    EXPECT_EQ(formatter.stringForObjectValue(c.components), c.expected);
  }
}

// Only a value of 1 is singular; 0 and 2 take the plural, and style 3 abbreviates minutes and
// hours but not days.
TEST_F(Formatters, SingleComponentsAreSingularForOne) {
  const struct {
    int style;
    std::int64_t value;
    const char* minutes;
    const char* hours;
    const char* days;
  } cases[] = {
      {0, 1, "1 minute", "1 hour", "1 day"},
      {0, 2, "2 minutes", "2 hours", "2 days"},
      {0, 0, "0 minutes", "0 hours", "0 days"},
      {3, 1, "1 min", "1 hr", "1 day"},
      {3, 7, "7 mins", "7 hrs", "7 days"},
  };
  for (const auto& c : cases) {
    MinutesFormatter minutes;
    HoursFormatter hours;
    DaysFormatter days;
    minutes.setStyle(c.style);
    hours.setStyle(c.style);
    days.setStyle(c.style);
    EXPECT_EQ(minutes.stringForObjectValue(c.value), c.minutes);
    EXPECT_EQ(hours.stringForObjectValue(c.value), c.hours);
    EXPECT_EQ(days.stringForObjectValue(c.value), c.days);
  }
}

// The fixed moment is 13:05:09 on 1 June 2014; with both styles off the result is the empty
// string.
TEST_F(Formatters, DateComponentsInDateAndTimeStyles) {
  const DateComponents components{.year = 2014, .month = 6, .day = 1, .hour = 13, .minute = 5, .second = 9};
  using S = DateComponentsFormatter::Style;
  const struct {
    S date, time;
    const char* expected;
  } cases[] = {
      {S::ShortStyle, S::ShortStyle, "6/1/14, 1:05 PM"},
      {S::MediumStyle, S::NoStyle, "Jun 1, 2014"},
      {S::NoStyle, S::MediumStyle, "1:05:09 PM"},
      {S::FullStyle, S::NoStyle, "Sunday, June 1, 2014"},
      {S::NoStyle, S::NoStyle, ""},
  };
  for (const auto& c : cases) {
    DateComponentsFormatter formatter;
    formatter.setDateStyle(c.date);
    formatter.setTimeStyle(c.time);
    EXPECT_EQ(formatter.stringForObjectValue(components), c.expected);
  }
}

// The English table must hold exactly these 18 keys and each must resolve to text other than its
// own key, which is what a missing key returns.
TEST_F(Formatters, ApplicationTableHoldsEveryKey) {
  const auto bytes = platform::fs::readFile(APP_RESOURCES_DIR "/en.lproj/Localizable.strings");
  ASSERT_TRUE(bytes);
  const auto entries = platform::parseStringsFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  ASSERT_TRUE(entries);
  const char* keys[] = {"ShortInterval_HM",       "ShortInterval_M",          "MediumInterval_HM",
                        "MediumInterval_M",       "TimeComponentsSubMinute_M", "TimeComponents_M",
                        "TimeComponents_MH",      "TimeComponents_MHD",        "TimeComponentMinute_M",
                        "TimeComponentMinutes_M", "TimeComponentAbbrMinute_M", "TimeComponentAbbrMinutes_M",
                        "TimeComponentHour_H",    "TimeComponentHours_H",      "TimeComponentAbbrHour_H",
                        "TimeComponentAbbrHours_H", "TimeComponentDay_D",      "TimeComponentDays_D"};
  EXPECT_EQ(entries->size(), std::size(keys));
  for (const char* key : keys) EXPECT_NE(platform::localizedString(key), key) << key;
}

// Covers a leading byte-order mark, both comment kinds, escapes including a \U surrogate pair,
// unquoted tokens, and a lone key that maps to itself.
TEST(LocalizedStrings, ReadsTheStringsFileForm) {
  const auto entries = platform::parseStringsFile(
      "\xEF\xBB\xBF/* a comment */ \"plain\" = \"text\";\n"
      "// line comment\n"
      "\"escaped\" = \"a \\\"quoted\\\" \\\\ line\\nnext \\U00e9\\UD83C\\UDF86\";\n"
      "bare_key = bare.value;\n"
      "\"alone\";\n");
  ASSERT_TRUE(entries);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"plain", "text"},
      {"escaped", "a \"quoted\" \\ line\nnext é🎆"},
      {"bare_key", "bare.value"},
      {"alone", "alone"},
  };
  EXPECT_EQ(*entries, expected);
  // In turn: no closing semicolon, no value, an unclosed string, an unclosed comment, and no "=".
  for (const char* broken : {"\"a\" = \"b\"", "\"a\" = ;", "\"a\" = \"b", "/* open", "\"a\" \"b\";"})
    EXPECT_FALSE(platform::parseStringsFile(broken)) << broken;
}

// The table name picks the file; a Base.lproj table may be a property list. A missing key returns
// the default when it is given, else the key, and a missing table returns the key.
TEST(LocalizedStrings, LooksUpTablesOfABundleWithFallbacks) {
  TemporaryMainBundle bundle;
  testing_support::writeFile(bundle.path() + "/Other.strings", "\"key\" = \"from other\";");
  testing_support::writeFile(bundle.path() + "/Base.lproj/Plist.strings",
                             "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>key</key>"
                             "<string>from a list</string></dict></plist>");
  const auto& main = *platform::Bundle::mainBundle();
  EXPECT_EQ(platform::localizedString(main, "key", "", "Other"), "from other");
  EXPECT_EQ(platform::localizedString(main, "key", "", "Plist"), "from a list");
  EXPECT_EQ(platform::localizedString(main, "missing", "", "Other"), "missing");
  EXPECT_EQ(platform::localizedString(main, "missing", "fallback", "Other"), "fallback");
  EXPECT_EQ(platform::localizedString(main, "key", "", "NoSuchTable"), "key");
  EXPECT_EQ(platform::localizedString("ShortInterval_M"), "%dm");
}

// Each specifier without a position takes the next argument; "n$" takes the n-th, counting from
// one; "%%" gives "%"; specifiers left without an argument, unknown ones and positions that are
// zero or out of range stay as written.
TEST(LocalizedStrings, FillsFormatsInOrderOrByPosition) {
  const struct {
    const char* format;
    std::vector<std::string> arguments;
    const char* expected;
  } cases[] = {
      {"%d h %ld m", {"2", "5"}, "2 h 5 m"},
      {"%2$@ then %1$@", {"first", "second"}, "second then first"},
      {"100%% of %@", {"it"}, "100% of it"},
      {"%@ and %@", {"one"}, "one and %@"},
      {"%q%", {}, "%q%"},
      {"%lld/%lu/%s", {"1", "2", "3"}, "1/2/3"},
      // Positions that name no argument, however long, stay as written.
      {"%555555555555555555555$@ and %@", {"one"}, "%555555555555555555555$@ and one"},
      {"%99999999999999999999999999999999$d", {}, "%99999999999999999999999999999999$d"},
      {"%2$@ %0$@", {"a"}, "%2$@ %0$@"},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::formatLocalized(c.format, c.arguments), c.expected) << c.format;
}

}  // namespace
