#pragma once
// What the calling thread is doing: the queues whose tasks it runs, its name, whether it is the
// main thread.

#include <functional>
#include <string>
#include <string_view>

namespace platform::dispatch {
class Queue;
}

namespace platform::dispatch::detail {

// Makes the calling thread the main thread.
void claimMainThread();

// Whether the calling thread runs a task of `queue` now (at any depth of nested sync calls).
bool isRunningTaskOf(const Queue* queue);

// While it lives, the calling thread runs a task of `queue` (may be null: only the name changes)
// and is named `threadName`; the previous state comes back when it ends.
class TaskScope {
 public:
  TaskScope(const Queue* queue, std::string_view threadName);
  ~TaskScope();
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

 private:
  const Queue* queue_;
  std::string savedName_;
  bool savedNamed_;
};

// Runs the task; what it throws is logged (with the thread's name) and goes no further, so that one
// faulty task never ends a pool thread or the main loop, nor holds up the tasks after it.
void runGuarded(const std::function<void()>& task) noexcept;

}  // namespace platform::dispatch::detail
