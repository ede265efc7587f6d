#include <atomic>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainLoop.h"

namespace platform::dispatch {

namespace {
std::atomic<ManualClock*> currentClock{nullptr};
}  // namespace

// Timers made on another clock mean nothing on this one: they are dropped when the manual clock
// starts, and whatever is left when it ends is dropped too, so one test leaves nothing to the next.
ManualClock::ManualClock(double wallStart) {
  detail::startManualClock(wallStart);
  detail::MainLoop::shared().discardTimers();
  currentClock.store(this);
}

ManualClock::~ManualClock() {
  currentClock.store(nullptr);
  detail::MainLoop::shared().discardTimers();
  detail::MainLoop::shared().discardTasks();
  detail::stopManualClock();
}

void ManualClock::advance(double seconds) {
  detail::MainLoop::shared().advanceTo(detail::nowNanos() + detail::toNanos(seconds));
}

void ManualClock::runPending() { detail::MainLoop::shared().runPending(); }

double ManualClock::now() const { return dispatch::now(); }

ManualClock* ManualClock::current() { return currentClock.load(); }

std::size_t ManualClock::pendingTimers() const { return detail::MainLoop::shared().pendingTimers(); }

}  // namespace platform::dispatch
