#pragma once
// Calls with any number of arguments, at once or on a queue (the main thread's among them).
//
//   PerformWithMorePara::perform(fn, a, b, c)                    -> fn(a, b, c)
//   PerformWithMorePara::performOnMainThread(true, fn, a, b)     runs fn(a, b) on the main queue, waits
//   PerformWithMorePara::performOnQueue(queue, false, fn, a)     runs fn(a) on the queue later
//
// The queued forms keep copies of the callable and of the arguments until the call has run, and
// give no result. Waiting on the queue the caller is already running on (the main thread for the
// main queue) runs the call at once. The "WithObjects" forms hand an array of values to a callable
// that takes them as one vector.

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Value.h"

namespace PerformWithMorePara {

// Runs the task on the queue, waiting for it when asked. Nothing happens without a queue.
void runOnQueue(const platform::dispatch::QueuePtr& queue, bool waitUntilDone, platform::dispatch::Task task);

namespace detail {
// A task that owns copies of the callable and its arguments (move-only ones included).
template <class F, class... Args>
platform::dispatch::Task boundTask(F&& fn, Args&&... args) {
  auto call = std::make_shared<std::tuple<std::decay_t<F>, std::decay_t<Args>...>>(std::forward<F>(fn),
                                                                                     std::forward<Args>(args)...);
  return [call] { std::apply([](auto& f, auto&... a) { static_cast<void>(std::invoke(f, a...)); }, *call); };
}
}  // namespace detail

template <class F, class... Args>
decltype(auto) perform(F&& fn, Args&&... args) {
  return std::invoke(std::forward<F>(fn), std::forward<Args>(args)...);
}

template <class F, class... Args>
void performOnQueue(const platform::dispatch::QueuePtr& queue, bool waitUntilDone, F&& fn, Args&&... args) {
  runOnQueue(queue, waitUntilDone, detail::boundTask(std::forward<F>(fn), std::forward<Args>(args)...));
}

template <class F, class... Args>
void performOnMainThread(bool waitUntilDone, F&& fn, Args&&... args) {
  performOnQueue(platform::dispatch::mainQueue(), waitUntilDone, std::forward<F>(fn), std::forward<Args>(args)...);
}

template <class F>
decltype(auto) performWithObjects(F&& fn, const std::vector<platform::Value>& objects) {
  return std::invoke(std::forward<F>(fn), objects);
}

template <class F>
void performOnQueueWithObjects(const platform::dispatch::QueuePtr& queue, F&& fn, std::vector<platform::Value> objects,
                               bool waitUntilDone) {
  performOnQueue(queue, waitUntilDone, std::forward<F>(fn), std::move(objects));
}

template <class F>
void performOnMainThreadWithObjects(F&& fn, std::vector<platform::Value> objects, bool waitUntilDone) {
  performOnQueueWithObjects(platform::dispatch::mainQueue(), std::forward<F>(fn), std::move(objects), waitUntilDone);
}

}  // namespace PerformWithMorePara
