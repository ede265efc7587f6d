/*
 * Keeps the process-wide clock in whole nanoseconds: the steady clock normally, or a manual
 * counter while the manual clock is on. All of it lives in one set of atomics, so any thread may
 * read the time without a lock. startManualClock resets the counter and records the wall start
 * before raising the flag, setManualNanos only moves the counter forward, and wallNow adds manual
 * seconds to the recorded wall start.
 */
#include "platform/dispatch/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "platform/dispatch/Dispatch.h"

namespace platform::dispatch {
namespace detail {
namespace {

struct ClockState {
  std::atomic<bool> manual{false};
  std::atomic<std::int64_t> manualNanos{0};
  std::atomic<double> wallStart{0.0};
};

ClockState& clockState() {
  static ClockState state;  // atomics only: nothing to destroy at exit
  return state;
}

}  // namespace

std::int64_t toNanos(double seconds) {
  constexpr double kLongest = 1e9;  // about 31 years: far enough for any delay
  // The negated test sends NaN as well as zero and negatives to 0, since every comparison with NaN
  // is false.
  if (!(seconds > 0.0)) return 0;
  // The clamp keeps the product at most 1e18, below the int64 limit of about 9.2e18; 0.1 s gives
  // 100000000.
  if (seconds > kLongest) seconds = kLongest;
  return std::llround(seconds * 1e9);
}

double toSeconds(std::int64_t nanos) { return static_cast<double>(nanos) / 1e9; }

std::int64_t nowNanos() {
  ClockState& state = clockState();
  if (state.manual.load()) return state.manualNanos.load();
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool manualClockActive() { return clockState().manual.load(); }

void startManualClock(double wallStart) {
  ClockState& state = clockState();
  if (state.manual.load()) throw std::logic_error("a manual clock is in force already");
  state.manualNanos.store(0);
  state.wallStart.store(wallStart);
  // The flag goes up last, so a reader that sees the manual clock also sees the counter already at
  // 0.
  state.manual.store(true);
}

void stopManualClock() { clockState().manual.store(false); }

void setManualNanos(std::int64_t nanos) {
  std::atomic<std::int64_t>& current = clockState().manualNanos;
  std::int64_t seen = current.load();
  // A failed exchange reloads `seen`; the loop ends once the store succeeds or the value already
  // reaches `nanos`, so at 5 a call with 3 leaves 5.
  while (seen < nanos && !current.compare_exchange_weak(seen, nanos)) {
  }
}

}  // namespace detail

double now() { return detail::toSeconds(detail::nowNanos()); }

double wallNow() {
  if (detail::manualClockActive()) {
    // With wallStart 1000 and the manual counter at 2500000000, this gives 1002.5.
    return detail::clockState().wallStart.load() + detail::toSeconds(detail::nowNanos());
  }
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace platform::dispatch
