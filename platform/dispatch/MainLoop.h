#pragma once
// The state behind the main queue, `after` timers and RunLoop::main(): the queued main-queue tasks
// and the timers ordered by due time (equal times by creation order). Tasks and timers run on the
// thread that drains the loop, never under its lock.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/dispatch/Dispatch.h"

namespace platform::dispatch::detail {

class MainLoop {
 public:
  static MainLoop& shared();

  void post(Task task);
  // `cancelled` is the timer's flag: once set, the task does not start (see TimerHandle::cancel).
  void addTimer(std::int64_t delayNanos, QueuePtr queue, Task task, std::shared_ptr<std::atomic<bool>> cancelled);
  // Forgets the timer of that flag while it waits.
  void cancelTimer(const std::atomic<bool>* cancelled);
  std::size_t pendingTimers() const;

  double drain();
  // Runs queued tasks, and the tasks they queue, until none is left.
  void runTasks();
  // Runs queued tasks and the timers due now (manual clock), until none is left.
  void runPending();
  // Moves the manual clock to `end`, running each timer at its due time followed by the tasks.
  void advanceTo(std::int64_t end);
  void discardTimers();
  void discardTasks();

  void run();
  bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);
  void stop();
  void setWakeHandler(std::function<void()> handler);

 private:
  struct Timer {
    QueuePtr queue;
    Task task;
    std::shared_ptr<std::atomic<bool>> cancelled;
  };
  using TimerKey = std::pair<std::int64_t, std::uint64_t>;  // due time, creation number
  using Clock = std::chrono::steady_clock;

  MainLoop() = default;
  std::deque<Task> takeTasks();
  void runBatch(std::deque<Task>& batch);
  // Takes the first timer due by `dueBy` made before creation number `madeBefore`.
  bool takeDueTimer(std::int64_t dueBy, std::uint64_t madeBefore, bool moveClock, Timer& out);
  void fire(Timer& timer);
  void wake();
  // Waits (lock held) until tasks are queued, the first timer is due (real clock), stop() or
  // `deadline`.
  void waitForWork(std::unique_lock<std::mutex>& lock, Clock::time_point deadline);

  mutable std::mutex mutex_;
  std::condition_variable workArrived_;
  std::deque<Task> tasks_;
  std::map<TimerKey, Timer> timers_;
  std::uint64_t nextTimerNumber_ = 0;
  bool stopRequested_ = false;

  std::atomic<bool> wakePending_{false};
  std::mutex handlerMutex_;
  std::shared_ptr<const std::function<void()>> wakeHandler_;
};

}  // namespace platform::dispatch::detail
