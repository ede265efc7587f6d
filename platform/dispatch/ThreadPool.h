#pragma once
// The threads behind global, serial and operation queues. One pool for the process; work of a
// higher priority is taken first. The pool is never destroyed, so its idle threads cannot get in the
// way of the process's exit; `waitUntilIdle` lets a program end its background work before its static
// objects (the window system's fonts among them) are destroyed under a running task.

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"

namespace platform::dispatch::detail {

class ThreadPool {
 public:
  static ThreadPool& shared();

  void submit(Priority priority, Task task);
  // Waits up to `timeoutSeconds` (real time) until no task is queued or running; false when some
  // still are after that.
  bool waitUntilIdle(double timeoutSeconds);

 private:
  explicit ThreadPool(unsigned threadCount);
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable idle_;
  int running_ = 0;
  std::array<std::deque<Task>, 4> queues_;  // by Priority, highest first
  std::vector<std::thread> threads_;
};

}  // namespace platform::dispatch::detail
