#include <exception>
#include <future>
#include <memory>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"

namespace platform::dispatch {

void Queue::sync(Task task) {
  if (isCurrent()) {
    task();
    return;
  }
  // The queued task owns the promise: should the queue drop it unrun (the main loop discards its
  // tasks when a manual clock ends), the promise goes with it and the wait below ends.
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  async([&task, done = std::move(done)] {
    try {
      task();
      done->set_value();
    } catch (...) {
      done->set_exception(std::current_exception());
    }
  });
  try {
    finished.get();  // rethrows what the task threw
  } catch (const std::future_error& error) {
    if (error.code() != std::future_errc::broken_promise) throw;
    platform::log("dispatch: a sync task on \"" + std::string(label()) + "\" was dropped before it ran");
  }
}

}  // namespace platform::dispatch
