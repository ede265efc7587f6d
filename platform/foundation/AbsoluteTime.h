#pragma once
// Absolute time, as the platform's core foundation counts it: seconds since 1 January 2001
// 00:00:00 GMT, and the system time zone's offset from GMT at an instant.

namespace platform {

// Seconds from 1970-01-01 to 2001-01-01, both at 00:00:00 GMT.
inline constexpr double kAbsoluteTimeIntervalSince1970 = 978307200.0;

// CFAbsoluteTimeGetCurrent: now, on the wall clock in force (the manual clock's in tests).
double absoluteTimeGetCurrent();

// CFTimeZoneGetSecondsFromGMT of the system time zone (the process's local zone, TZ) at an
// absolute time; 0 when the zone cannot tell.
int systemTimeZoneSecondsFromGMT(double absoluteTime);

}  // namespace platform
