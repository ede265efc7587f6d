/*
 * Holds the main queue's tasks in a deque and its timers in a map keyed by due nanoseconds and
 * creation number, all under one mutex, with a condition variable for a waiting loop and an
 * optional wake handler for an outside one. post and addTimer queue work, notify and wake; drain,
 * runTasks, runPending and advanceTo take work out under the lock and run it after releasing it.
 * run and runUntil alternate drain with waitForWork.
 */
#include "platform/dispatch/MainLoop.h"

#include <algorithm>
#include <limits>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/ThreadContext.h"

namespace platform::dispatch::detail {

namespace {
// A creation-number bound no timer reaches, so takeDueTimer skips none.
constexpr std::uint64_t kAnyTimer = std::numeric_limits<std::uint64_t>::max();
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr double kLongestWait = 1e7;  // seconds
}  // namespace

MainLoop& MainLoop::shared() {
  // Leaked on purpose: tasks posted during static destruction still find a valid loop.
  static MainLoop* loop = new MainLoop();
  return *loop;
}

void MainLoop::post(Task task) {
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  workArrived_.notify_one();
  wake();
}

void MainLoop::addTimer(std::int64_t delayNanos, QueuePtr queue, Task task,
                        std::shared_ptr<std::atomic<bool>> cancelled) {
  {
    std::lock_guard lock(mutex_);
    // Two timers due at 500 get keys (500, 0) and (500, 1), so equal times fire in the order they
    // were made.
    TimerKey key{nowNanos() + delayNanos, nextTimerNumber_++};
    timers_.emplace(key, Timer{std::move(queue), std::move(task), std::move(cancelled)});
  }
  workArrived_.notify_one();
  wake();
}

void MainLoop::cancelTimer(const std::atomic<bool>* cancelled) {
  Timer removed;  // destroyed after the lock is released: its task may hold anything
  std::lock_guard lock(mutex_);
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->second.cancelled.get() != cancelled) continue;
    removed = std::move(it->second);
    timers_.erase(it);
    break;
  }
}

std::size_t MainLoop::pendingTimers() const {
  std::lock_guard lock(mutex_);
  return timers_.size();
}

std::deque<Task> MainLoop::takeTasks() {
  // Cleared before the swap so that a post landing after it calls the handler again instead of
  // finding a wake still pending.
  wakePending_.store(false);
  std::deque<Task> batch;
  std::lock_guard lock(mutex_);
  batch.swap(tasks_);
  return batch;
}

void MainLoop::runBatch(std::deque<Task>& batch) {
  // A task that throws is logged; the rest of the batch runs as if nothing happened.
  while (!batch.empty()) {
    Task task = std::move(batch.front());
    batch.pop_front();
    runGuarded(task);
  }
}

bool MainLoop::takeDueTimer(std::int64_t dueBy, std::uint64_t madeBefore, bool moveClock,
                            Timer& out) {
  std::lock_guard lock(mutex_);
  for (auto it = timers_.begin(); it != timers_.end() && it->first.first <= dueBy; ++it) {
    // In drain, timers made by the timers it fires wait for the next drain, so a zero-delay timer
    // that re-adds itself cannot keep the loop here.
    if (it->first.second >= madeBefore) continue;
    // The manual clock is set to the timer's due time first, so its task sees now() equal to that
    // time.
    if (moveClock) setManualNanos(it->first.first);
    out = std::move(it->second);
    timers_.erase(it);
    return true;
  }
  return false;
}

void MainLoop::fire(Timer& timer) {
  Task task = std::move(timer.task);
  QueuePtr queue = std::move(timer.queue);
  std::shared_ptr<std::atomic<bool>> cancelled = std::move(timer.cancelled);
  if (!queue || queue == mainQueue()) {
    // The flag is read without a null check, so every timer needs one.
    if (!cancelled->load()) runGuarded(task);
  } else {
    // Handed over; a cancel that comes before the queue runs it still stops it.
    queue->async([cancelled = std::move(cancelled), task = std::move(task)] {
      if (!cancelled->load()) task();
    });
  }
}

double MainLoop::drain() {
  claimMainThread();
  std::deque<Task> batch = takeTasks();
  runBatch(batch);

  // Due times are fixed once, after the tasks ran; timers falling due later wait for the next
  // drain.
  const std::int64_t dueBy = nowNanos();
  std::uint64_t madeBefore;
  {
    std::lock_guard lock(mutex_);
    madeBefore = nextTimerNumber_;
  }
  Timer timer;
  while (takeDueTimer(dueBy, madeBefore, false, timer)) fire(timer);

  std::lock_guard lock(mutex_);
  if (timers_.empty()) return -1.0;
  // With the first timer due at 3000000000 and now at 2500000000 this returns 0.5; an overdue
  // timer gives 0.
  return toSeconds(std::max<std::int64_t>(0, timers_.begin()->first.first - nowNanos()));
}

void MainLoop::runTasks() {
  for (;;) {
    std::deque<Task> batch = takeTasks();
    // Repeats because running tasks may post more.
    if (batch.empty()) return;
    runBatch(batch);
  }
}

void MainLoop::runPending() {
  claimMainThread();
  runTasks();
  Timer timer;
  // Timers that fired tasks add, if already due, fire in this same loop.
  while (takeDueTimer(nowNanos(), kAnyTimer, false, timer)) {
    fire(timer);
    runTasks();
  }
}

void MainLoop::advanceTo(std::int64_t end) {
  claimMainThread();
  runTasks();
  Timer timer;
  while (takeDueTimer(end, kAnyTimer, true, timer)) {
    fire(timer);
    runTasks();
  }
  // After the last due timer the clock reaches `end`, then the tasks queued at that time run.
  setManualNanos(end);
  runTasks();
}

void MainLoop::discardTimers() {
  // Declared before the lock, so the timers are destroyed after it is released; their tasks may
  // hold anything.
  std::map<TimerKey, Timer> discarded;
  std::lock_guard lock(mutex_);
  discarded.swap(timers_);
}

void MainLoop::discardTasks() {
  std::deque<Task> discarded;
  std::lock_guard lock(mutex_);
  discarded.swap(tasks_);
}

void MainLoop::waitForWork(std::unique_lock<std::mutex>& lock, Clock::time_point deadline) {
  if (!tasks_.empty()) return;
  Clock::time_point until = deadline;
  // Under the manual clock timers fire only through advanceTo or runPending, so they set no
  // deadline; otherwise due nanos convert directly because nowNanos then counts from the steady
  // clock's epoch.
  if (!manualClockActive() && !timers_.empty()) {
    until = std::min(until, Clock::time_point(std::chrono::nanoseconds(timers_.begin()->first.first)));
  }
  if (until == Clock::time_point::max()) {
    workArrived_.wait(lock);
  } else {
    workArrived_.wait_until(lock, until);
  }
}

void MainLoop::run() {
  claimMainThread();
  {
    std::lock_guard lock(mutex_);
    // A stop() made before run() began is forgotten here.
    stopRequested_ = false;
  }
  for (;;) {
    drain();
    std::unique_lock lock(mutex_);
    // Checked under the same lock stop() takes before it notifies, so a stop between this check
    // and the wait is not missed.
    if (stopRequested_) {
      stopRequested_ = false;
      return;
    }
    waitForWork(lock, Clock::time_point::max());
  }
}

bool MainLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
  claimMainThread();
  // Clamped so the conversion to a clock duration cannot overflow; a negative timeout gives one
  // drain and one predicate check.
  const double timeout = std::clamp(timeoutSeconds, 0.0, kLongestWait);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeout));
  for (;;) {
    drain();
    if (predicate()) return true;
    const Clock::time_point current = Clock::now();
    if (current >= deadline) return false;
    std::unique_lock lock(mutex_);
    // Polls as well: the predicate may change without any main-queue work arriving.
    waitForWork(lock, std::min(deadline, current + kPollInterval));
  }
}

void MainLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
  }
  workArrived_.notify_all();
}

void MainLoop::setWakeHandler(std::function<void()> handler) {
  {
    std::lock_guard lock(handlerMutex_);
    // Held through a shared pointer so wake() can copy it under the lock and call it outside,
    // unharmed by a replacement meanwhile.
    wakeHandler_ = handler ? std::make_shared<const std::function<void()>>(std::move(handler)) : nullptr;
  }
  wakePending_.store(false);
  bool pending;
  {
    std::lock_guard lock(mutex_);
    pending = !tasks_.empty() || !timers_.empty();
  }
  // A newly set handler learns of work queued before it existed.
  if (pending) wake();
}

void MainLoop::wake() {
  // One call per wake-up: later work waits for the drain the first call asked for.
  if (wakePending_.exchange(true)) return;
  std::shared_ptr<const std::function<void()>> handler;
  {
    std::lock_guard lock(handlerMutex_);
    handler = wakeHandler_;
  }
  if (handler) (*handler)();
}

}  // namespace platform::dispatch::detail
