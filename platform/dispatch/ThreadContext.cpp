/*
 * Keeps per-thread facts for the dispatch code: a stack of the queues whose tasks the thread is
 * running, a name with a flag saying whether one was set, and which thread counts as main.
 * TaskScope pushes a queue and swaps in a name on entry, then restores both on exit, so nested
 * sync calls unwind in order. isRunningTaskOf reads that stack, and runGuarded stops whatever a
 * task throws and logs it under the current name.
 */
#include "platform/dispatch/ThreadContext.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Log.h"

namespace platform::dispatch {
namespace detail {
namespace {

// named separates "set to an empty name" from "never set": on a thread other than main,
// currentThreadNameIfSet returns an empty string for the first and nullopt for the second.
struct ThreadState {
  std::string name;
  bool named = false;
  std::vector<const Queue*> queues;  // innermost last
};

ThreadState& threadState() {
  thread_local ThreadState state;
  return state;
}

std::atomic<std::thread::id>& mainThreadId() {
  // Atomic because claimMainThread may store on one thread while others call isMainThread.
  static std::atomic<std::thread::id> id;  // trivially destructible
  return id;
}

// The thread that loads the library (the process's first thread) is the main thread until another
// thread runs the main run loop.
[[maybe_unused]] const bool mainClaimedAtLoad = (claimMainThread(), true);

}  // namespace

void claimMainThread() { mainThreadId().store(std::this_thread::get_id()); }

// Searches the whole stack, not just its top, so a thread inside a sync call into another queue
// still counts as running the outer queue's task.
bool isRunningTaskOf(const Queue* queue) {
  const std::vector<const Queue*>& queues = threadState().queues;
  return std::find(queues.begin(), queues.end(), queue) != queues.end();
}

TaskScope::TaskScope(const Queue* queue, std::string_view threadName) : queue_(queue) {
  ThreadState& state = threadState();
  // Moved out here and restored by the destructor, so a name set with setCurrentThreadName inside
  // the task lasts only until the scope ends.
  savedName_ = std::move(state.name);
  savedNamed_ = state.named;
  state.name.assign(threadName);
  state.named = true;
  if (queue_) state.queues.push_back(queue_);
}

TaskScope::~TaskScope() {
  ThreadState& state = threadState();
  state.name = std::move(savedName_);
  state.named = savedNamed_;
  if (queue_) state.queues.pop_back();
}

void runGuarded(const std::function<void()>& task) noexcept {
  // Example: a thread named "io" logs 'dispatch: a task on "io" threw: ...'; an unnamed thread
  // other than main leaves out the ' on' part.
  const auto report = [](const char* what) {
    const std::string name = currentThreadName();
    const std::string where = name.empty() ? std::string() : " on \"" + name + "\"";
    platform::log("dispatch: a task" + where + " threw: " + what);
  };
  try {
    task();
  } catch (const std::exception& error) {
    report(error.what());
  } catch (...) {
    report("an exception of unknown type");
  }
}

}  // namespace detail

bool isMainThread() { return detail::mainThreadId().load() == std::this_thread::get_id(); }

void setCurrentThreadName(std::string name) {
  detail::ThreadState& state = detail::threadState();
  state.name = std::move(name);
  state.named = true;
}

std::string currentThreadName() {
  const detail::ThreadState& state = detail::threadState();
  if (state.named) return state.name;
  return isMainThread() ? "main" : "";
}

std::optional<std::string> currentThreadNameIfSet() {
  const detail::ThreadState& state = detail::threadState();
  if (state.named) return state.name;
  if (isMainThread()) return std::string("main");
  return std::nullopt;
}

}  // namespace platform::dispatch
