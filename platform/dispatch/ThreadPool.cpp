#include "platform/dispatch/ThreadPool.h"

#include <algorithm>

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
    }
    runGuarded(task);
  }
}

}  // namespace platform::dispatch::detail
