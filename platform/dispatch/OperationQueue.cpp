#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/ThreadContext.h"
#include "platform/dispatch/ThreadPool.h"

namespace platform::dispatch {
namespace {

thread_local OperationQueue* currentOperationQueue = nullptr;

int defaultConcurrency() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

}  // namespace

// Shared with the pool jobs, so that a job finishing after its queue is gone finds valid state.
struct OperationQueue::State : std::enable_shared_from_this<State> {
  OperationQueue* owner = nullptr;  // valid while operations run: the destructor waits for them
                                    // (all but the one that destroys it, which runs on unharmed)
  std::string name;
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<Task> waiting;
  int running = 0;
  int maxCount = defaultConcurrency();
  bool closed = false;

  // Starts waiting operations up to the limit. Called with the lock held.
  void startReady() {
    while (!closed && running < maxCount && !waiting.empty()) {
      ++running;
      detail::ThreadPool::shared().submit(
          Priority::Default, [self = shared_from_this(), task = std::move(waiting.front())]() mutable {
            self->runOperation(task);
          });
      waiting.pop_front();
    }
  }

  void runOperation(Task& task) {
    {
      OperationQueue* const saved = currentOperationQueue;
      currentOperationQueue = owner;
      detail::TaskScope scope(nullptr, name);
      detail::runGuarded(task);
      task = nullptr;  // what the operation holds goes before it counts as finished (it may hold the queue)
      currentOperationQueue = saved;
    }
    std::lock_guard lock(mutex);
    --running;
    startReady();
    changed.notify_all();
  }
};

OperationQueue::OperationQueue(std::string name) : state_(std::make_shared<State>()) {
  state_->owner = this;
  state_->name = std::move(name);
}

OperationQueue::~OperationQueue() {
  // Destroyed by one of its own operations (which dropped the last owner of the queue), the
  // queue waits for the others only: that one ends after this returns.
  const int ownOperation = currentOperationQueue == this ? 1 : 0;
  if (ownOperation) currentOperationQueue = nullptr;
  std::deque<Task> dropped;
  std::unique_lock lock(state_->mutex);
  state_->closed = true;
  dropped.swap(state_->waiting);
  lock.unlock();
  dropped.clear();  // what the dropped operations hold goes now, not after the wait
  lock.lock();
  state_->changed.wait(lock, [this, ownOperation] { return state_->running == ownOperation; });
}

void OperationQueue::addOperation(Task task) {
  std::lock_guard lock(state_->mutex);
  state_->waiting.push_back(std::move(task));
  state_->startReady();
}

void OperationQueue::setMaxConcurrentOperationCount(int count) {
  std::lock_guard lock(state_->mutex);
  state_->maxCount = count > 0 ? count : defaultConcurrency();
  state_->startReady();
}

int OperationQueue::maxConcurrentOperationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->maxCount;
}

void OperationQueue::cancelAllOperations() {
  std::deque<Task> dropped;
  {
    std::lock_guard lock(state_->mutex);
    dropped.swap(state_->waiting);
    state_->changed.notify_all();
  }
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [this] { return state_->waiting.empty() && state_->running == 0; });
}

std::size_t OperationQueue::operationCount() const {
  std::lock_guard lock(state_->mutex);
  return state_->waiting.size() + static_cast<std::size_t>(state_->running);
}

const std::string& OperationQueue::name() const { return state_->name; }

OperationQueue* OperationQueue::current() { return currentOperationQueue; }

}  // namespace platform::dispatch
