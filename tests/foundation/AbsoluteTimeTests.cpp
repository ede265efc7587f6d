// Absolute time on the wall clock in force, and the system time zone's offset at an instant,
// summer time included.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AbsoluteTime.h"

namespace {

// Sets TZ for the life of the object (and the C library's idea of it).
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) previous_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (previous_) {
      ::setenv("TZ", previous_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(AbsoluteTimeTest, CountsFromTheFirstOf2001OnTheClockInForce) {
  platform::dispatch::ManualClock clock(platform::kAbsoluteTimeIntervalSince1970 + 100.25);
  EXPECT_DOUBLE_EQ(platform::absoluteTimeGetCurrent(), 100.25);
  clock.advance(3);
  EXPECT_DOUBLE_EQ(platform::absoluteTimeGetCurrent(), 103.25);
}

TEST(AbsoluteTimeTest, SystemZoneOffsetFollowsSummerTime) {
  constexpr double kJanuary15 = 1421280000.0 - platform::kAbsoluteTimeIntervalSince1970;  // 2015-01-15 00:00 GMT
  constexpr double kJuly15 = 1436918400.0 - platform::kAbsoluteTimeIntervalSince1970;     // 2015-07-15 00:00 GMT
  {
    const ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(platform::systemTimeZoneSecondsFromGMT(kJanuary15), 3600);
    EXPECT_EQ(platform::systemTimeZoneSecondsFromGMT(kJuly15), 7200);
  }
  {
    const ZoneScope zone("UTC0");
    EXPECT_EQ(platform::systemTimeZoneSecondsFromGMT(kJuly15), 0);
  }
  {
    const ZoneScope zone("<-0330>3:30");
    EXPECT_EQ(platform::systemTimeZoneSecondsFromGMT(kJuly15), -12600);
  }
}

}  // namespace
