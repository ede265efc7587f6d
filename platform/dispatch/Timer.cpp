#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/MainLoop.h"

namespace platform::dispatch {

TimerHandle after(double seconds, QueuePtr queue, Task task) {
  auto cancelled = std::make_shared<bool>(false);
  detail::MainLoop::shared().addTimer(detail::toNanos(seconds), std::move(queue), std::move(task),
                                      cancelled);
  return TimerHandle(cancelled);
}

void TimerHandle::cancel() {
  if (cancelled_) detail::MainLoop::shared().cancelTimer(cancelled_.get());
}

}  // namespace platform::dispatch
