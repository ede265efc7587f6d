// Dates as text: the platform's formatter and the engine's two helpers over it.
#include <gtest/gtest.h>

#include "engine/Engine/DateString.h"
#include "platform/foundation/DateFormatter.h"

namespace {

using platform::Date;
using platform::DateFormatter;

constexpr double kSundayNoonUtc = 1401624000.0;  // 2014-06-01 12:00:00 UTC, a Sunday

TEST(DateFormatter, FormatsPatternFieldsInAFixedZone) {
  const struct {
    int offset;
    double seconds;
    const char* format;
    const char* expected;
  } cases[] = {
      {0, kSundayNoonUtc, "yyyy-MM-dd HH:mm:ss", "2014-06-01 12:00:00"},
      {0, kSundayNoonUtc + 0.1234, "HH:mm:ss.SSS", "12:00:00.123"},
      {0, kSundayNoonUtc, "yy/M/d h:mm a", "14/6/1 12:00 PM"},
      {0, kSundayNoonUtc - 12 * 3600 + 5 * 60 + 7, "hh:m:s a", "12:5:7 AM"},
      {0, kSundayNoonUtc, "EEE, dd MMM yyyy", "Sun, 01 Jun 2014"},
      {0, kSundayNoonUtc, "EEEE d MMMM", "Sunday 1 June"},
      {0, kSundayNoonUtc, "'at' HH'h' 'o''clock'", "at 12h o'clock"},
      {3600, kSundayNoonUtc, "HH:mm Z", "13:00 +0100"},
      {-5 * 3600 - 1800, kSundayNoonUtc, "d HH:mm ZZZZ", "1 06:30 GMT-05:30"},
      {0, kSundayNoonUtc, "ZZZZZ", "Z"},
      {0, -86400.5, "yyyy-MM-dd HH:mm:ss.SS", "1969-12-30 23:59:59.50"},
  };
  // The offset is in seconds east of UTC and is set before formatting, so results do not depend on
  // the machine's zone. For example, 3600 turns noon into 13:00 with Z giving +0100, and -19800
  // gives 06:30 with GMT-05:30. SSS cuts 0.1234 down to 123. At -86400.5 the half second is
  // counted back from the earlier whole second, giving 23:59:59.50. h shows 12 for both noon and
  // midnight.
  for (const auto& c : cases) {
    DateFormatter formatter(c.format);
    formatter.setTimeZoneOffset(c.offset);
    EXPECT_EQ(formatter.stringFromDate(Date{c.seconds}), c.expected) << c.format;
  }
}

TEST(DateFormatter, ParsesOrRefuses) {
  const struct {
    const char* format;
    const char* text;
    std::optional<double> expected;
  } cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "2014-06-01 12:00:00", kSundayNoonUtc},
      {"yyyyMMddHHmm", "201406011200", kSundayNoonUtc},
      {"EEE, d MMM yyyy h:mm a", "sun, 1 JUNE 2014 12:00 pm", kSundayNoonUtc},
      {"dd.MM.yy HH:mm:ss.SSS", "01.06.14 12:00:00.250", kSundayNoonUtc + 0.25},
      {"yyyy-MM-dd'T'HH:mm:ssZ", "2014-06-01T14:00:00+0200", kSundayNoonUtc},
      {"yyyy-MM-dd'T'HH:mm:ssZZZZZ", "2014-06-01T12:00:00Z", kSundayNoonUtc},
      {"yyyy-MM-dd", "2014-13-01", std::nullopt},
      {"yyyy-MM-dd", "2014-02-30", std::nullopt},
      {"yyyy-MM-dd", "2014-06-01 trailing", std::nullopt},
      {"yyyy-MM-dd", "2014/06/01", std::nullopt},
      {"HH:mm", "24:00", std::nullopt},
      {"yyyy-MM-dd", "", std::nullopt},
  };
  // Day names, month names and AM/PM match in any letter case, and a full month name is accepted
  // for MMM. A zone in the text overrides the formatter's offset: 14:00+0200 reads as noon UTC.
  // Out-of-range fields (month 13, 30 February, hour 24), trailing text, other separators and
  // empty text all give nullopt.
  for (const auto& c : cases) {
    DateFormatter formatter(c.format);
    formatter.setTimeZoneOffset(0);
    auto date = formatter.dateFromString(c.text);
    // ASSERT stops the test on a presence mismatch, so *c.expected is only read when both values
    // are present.
    ASSERT_EQ(date.has_value(), c.expected.has_value()) << c.format << " / " << c.text;
    if (date) {
      EXPECT_DOUBLE_EQ(date->secondsSince1970, *c.expected) << c.format << " / " << c.text;
    }
  }
}

// The same helper pair writes and reads the text, so the round trip holds in whatever zone it
// uses. The half second survives through SSS, and the weekday name must also be accepted when
// reading back.
TEST(DateString, LocalRoundTripAndBadText) {
  const char* format = "yyyy-MM-dd HH:mm:ss.SSS EEEE";
  const Date date{kSundayNoonUtc + 0.5};
  const std::string text = DateString::stringFromDateWithFormat(date, format);
  auto back = DateString::dataFromString(text, format);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_DOUBLE_EQ(back->secondsSince1970, date.secondsSince1970);

  // Text that does not fit the format gives nullopt.
  EXPECT_FALSE(DateString::dataFromString("not a date", "yyyy-MM-dd").has_value());
}

}  // namespace
