/*
 * Timers are kept by the main loop; after gives the loop and the handle one shared atomic flag,
 * which cancel sets before asking the loop to drop the timer.
 */
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainLoop.h"

namespace platform::dispatch {

TimerHandle after(double seconds, QueuePtr queue, Task task) {
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  detail::MainLoop::shared().addTimer(detail::toNanos(seconds), std::move(queue), std::move(task),
                                      cancelled);
  return TimerHandle(cancelled);
}

void TimerHandle::cancel() {
  // A default handle has no flag, so cancelling it does nothing.
  if (!cancelled_) return;
  cancelled_->store(true);
  detail::MainLoop::shared().cancelTimer(cancelled_.get());
}

void OwnedTimer::start(double seconds, Task task) {
  stop();
  handle_ = after(seconds, std::move(task));
}

void OwnedTimer::stop() {
  handle_.cancel();
  handle_ = {};
}

}  // namespace platform::dispatch
