#pragma once
// The clock in force, in whole nanoseconds: the steady clock, or the manual clock while a
// ManualClock exists. Whole nanoseconds keep repeated small steps exact (ten steps of 0.1 s make
// exactly one second).

#include <cstdint>

namespace platform::dispatch::detail {

std::int64_t toNanos(double seconds);  // negative or not-a-number gives 0
double toSeconds(std::int64_t nanos);

std::int64_t nowNanos();
bool manualClockActive();

// Switches to the manual clock at 0 (throws std::logic_error when one is in force already).
void startManualClock(double wallStart);
void stopManualClock();
// Moves the manual clock forward to `nanos` (never backward).
void setManualNanos(std::int64_t nanos);

}  // namespace platform::dispatch::detail
