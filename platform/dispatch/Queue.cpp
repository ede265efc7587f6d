#include <exception>
#include <future>

#include "platform/dispatch/Dispatch.h"

namespace platform::dispatch {

void Queue::sync(Task task) {
  if (isCurrent()) {
    task();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  async([&task, &done] {
    try {
      task();
      done.set_value();
    } catch (...) {
      done.set_exception(std::current_exception());
    }
  });
  finished.get();  // rethrows what the task threw
}

}  // namespace platform::dispatch
