/*
 * Converts the dispatch wall clock to seconds since 2001 and asks the C library for the local
 * zone's offset at such an instant.
 */
#include "platform/foundation/AbsoluteTime.h"

#include <cmath>
#include <ctime>

#include "platform/dispatch/Dispatch.h"

namespace platform {

double absoluteTimeGetCurrent() { return dispatch::wallNow() - kAbsoluteTimeIntervalSince1970; }

int systemTimeZoneSecondsFromGMT(double absoluteTime) {
  // Absolute time 0 becomes Unix time 978307200.
  const auto t = static_cast<std::time_t>(std::floor(absoluteTime + kAbsoluteTimeIntervalSince1970));
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return static_cast<int>(tm.tm_gmtoff);
}

}  // namespace platform
