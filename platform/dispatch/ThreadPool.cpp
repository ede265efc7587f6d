/*
 * Runs every submitted task on a fixed set of worker threads that loop for ever. submit appends to
 * the deque of the task's priority, and each worker takes the front of the first non-empty deque.
 * A count of running tasks, kept under the same mutex, lets waitUntilIdle tell when all are done.
 */
#include "platform/dispatch/ThreadPool.h"

#include <algorithm>
#include <chrono>

#include "platform/dispatch/ThreadContext.h"

namespace platform::dispatch::detail {

ThreadPool& ThreadPool::shared() {
  // Leaked on purpose: worker threads outlive static destruction without touching freed memory.
  static ThreadPool* pool = new ThreadPool(std::max(8u, std::thread::hardware_concurrency()));
  return *pool;
}

ThreadPool::ThreadPool(unsigned threadCount) {
  threads_.reserve(threadCount);
  for (unsigned i = 0; i < threadCount; ++i) threads_.emplace_back([this] { work(); });
}

void ThreadPool::submit(Priority priority, Task task) {
  {
    std::lock_guard lock(mutex_);
    queues_[static_cast<std::size_t>(priority)].push_back(std::move(task));
  }
  ready_.notify_one();
}

bool ThreadPool::waitUntilIdle(double timeoutSeconds) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
    return running_ == 0 && std::all_of(queues_.begin(), queues_.end(), [](const auto& q) { return q.empty(); });
  });
}

void ThreadPool::work() {
  for (;;) {
    Task task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] {
        return std::any_of(queues_.begin(), queues_.end(), [](const auto& q) { return !q.empty(); });
      });
      for (auto& queue : queues_) {
        if (queue.empty()) continue;
        task = std::move(queue.front());
        queue.pop_front();
        break;
      }
      // Counted under the same lock that took the task, so waitUntilIdle never sees empty queues
      // and zero running while a task sits between the two.
      ++running_;
    }
    runGuarded(task);
    task = nullptr;  // what the task holds goes before it counts as done
    {
      std::lock_guard lock(mutex_);
      --running_;
    }
    idle_.notify_all();
  }
}

}  // namespace platform::dispatch::detail

namespace platform::dispatch {

bool finishBackgroundWork(double timeoutSeconds) {
  StoppableWork::stopAll();
  // stopAll returns only once every StoppableWork object is destroyed; the pool wait then covers
  // whatever else is queued or running.
  return detail::ThreadPool::shared().waitUntilIdle(timeoutSeconds);
}

}  // namespace platform::dispatch
