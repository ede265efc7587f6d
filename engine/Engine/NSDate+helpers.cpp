/*
 * Turns a past Unix time into short Chinese elapsed-time texts. It measures the interval to the
 * current wall clock and picks the largest unit that reaches one. Each helper tests its units from
 * years down to seconds.
 */
#include "engine/Engine/NSDate+helpers.h"

#include <cstdint>
#include <cstdlib>

#include "engine/Engine/ValueNumbers.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"

namespace helpers {
namespace {

struct Elapsed {
  int days, hours, minutes, seconds;
};

// Each field is a total, not a remainder: 90,000 seconds gives 1 day, 25 hours and 1500 minutes,
// which is why the callers test days first.
Elapsed elapsedSince(int secondsSince1970) {
  const auto interval = static_cast<std::int64_t>(platform::dispatch::wallNow() - secondsSince1970);
  return {static_cast<int>(interval / 86400), static_cast<int>(interval / 3600), static_cast<int>(interval / 60),
          static_cast<int>(std::llabs(interval))};
}

}  // namespace

std::string fuzzyTimeInt(int secondsSince1970) {
  const Elapsed e = elapsedSince(secondsSince1970);
  if (e.days >= 365) return platform::format("%d年", e.days / 365);
  if (e.days >= 30) return platform::format("%d个月", e.days / 30);
  if (e.days >= 7) return platform::format("%d周", e.days / 7);
  if (e.days >= 1) return platform::format("%d天", e.days);
  if (e.hours >= 1) return platform::format("%d小时", e.hours);
  if (e.minutes >= 1) return platform::format("%d分钟", e.minutes);
  // A moment 120 seconds ahead gives minutes of -120 / 60 = -2, so it falls through every test to
  // here and prints 120.
  return platform::format("%d秒钟", e.seconds);
}

std::string fuzzyTime(const platform::Value& secondsSince1970) {
  const Elapsed e = elapsedSince(ValueNumbers::intValue(secondsSince1970));
  if (e.days >= 365) return platform::format("%d年前", e.days / 365);
  // From 30 days the count is in weeks: 45 days gives 45 / 7 = 6.
  if (e.days >= 30) return platform::format("%d周前", e.days / 7);
  if (e.days >= 1) return platform::format("%d天前", e.days);
  if (e.hours >= 1) return platform::format("%d小时前", e.hours);
  if (e.minutes >= 1) return platform::format("%d分钟前", e.minutes);
  return platform::format("%d秒钟前", e.seconds);
}

}  // namespace helpers
