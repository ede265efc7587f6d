// NSDate(helpers): how long ago a moment was, on the manual clock.
#include <gtest/gtest.h>

#include "engine/Engine/NSDate+helpers.h"
#include "platform/dispatch/Dispatch.h"

namespace {

constexpr int kNow = 1401624000;  // 2014-06-01 12:00:00 UTC
constexpr int kMinute = 60, kHour = 3600, kDay = 86400;

TEST(RelativeTime, TextsByElapsedTime) {
  // The manual clock holds "now" at kNow for the whole test, so each expected text is exact rather
  // than following the wall clock.
  platform::dispatch::ManualClock clock(kNow);
  const struct {
    int secondsAgo;
    const char* fuzzyTime;
    const char* fuzzyTimeInt;
  } cases[] = {
      {0, "0秒钟前", "0秒钟"},
      {30, "30秒钟前", "30秒钟"},
      {59, "59秒钟前", "59秒钟"},
      {kMinute, "1分钟前", "1分钟"},
      {59 * kMinute + 59, "59分钟前", "59分钟"},
      {90 * kMinute, "1小时前", "1小时"},
      {23 * kHour + 59 * kMinute, "23小时前", "23小时"},
      {kDay, "1天前", "1天"},
      {6 * kDay, "6天前", "6天"},
      {7 * kDay, "7天前", "1周"},
      {29 * kDay + kHour, "29天前", "4周"},
      {30 * kDay, "4周前", "1个月"},
      {45 * kDay, "6周前", "1个月"},
      {364 * kDay, "52周前", "12个月"},
      {365 * kDay, "1年前", "1年"},
      {800 * kDay, "2年前", "2年"},
      {-100, "100秒钟前", "100秒钟"},  // a moment to come reads as seconds
      {-3 * kDay, "259200秒钟前", "259200秒钟"},
  };
  // Units are cut down to whole numbers: 90 minutes reads as 1 hour. At 29 days plus an hour,
  // fuzzyTime still counts days while fuzzyTimeInt already gives 4 weeks. At 30 days, fuzzyTime
  // switches to weeks (30 / 7 gives 4) and fuzzyTimeInt to months. A moment 3 days ahead reads as
  // 259200 seconds, the size of the gap.
  for (const auto& c : cases) {
    // Streaming secondsAgo names the case that failed.
    EXPECT_EQ(helpers::fuzzyTime(kNow - c.secondsAgo), c.fuzzyTime) << c.secondsAgo;
    EXPECT_EQ(helpers::fuzzyTimeInt(kNow - c.secondsAgo), c.fuzzyTimeInt) << c.secondsAgo;
  }
}

TEST(RelativeTime, FollowsTheClockAndReadsTexts) {
  platform::dispatch::ManualClock clock(kNow);
  EXPECT_EQ(helpers::fuzzyTime(std::to_string(kNow - 45 * kDay)), "6周前");
  // 30.7 seconds ago gives 31, so the gap is rounded, not cut down.
  EXPECT_EQ(helpers::fuzzyTime(static_cast<double>(kNow) - 30.7), "31秒钟前");  // read as a whole number of seconds
  // Moving the clock forward makes kNow itself 90 minutes old.
  clock.advance(90 * kMinute);
  EXPECT_EQ(helpers::fuzzyTime(kNow), "1小时前");
  EXPECT_EQ(helpers::fuzzyTimeInt(kNow), "1小时");
}

}  // namespace
