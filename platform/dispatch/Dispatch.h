#pragma once
// Queues, timers and the main run loop.
//
// One main run loop per process runs the main queue's tasks and the timers made with `after`, on
// the thread that runs it (the main thread). Global queues run tasks concurrently on a pool of
// threads; serial queues run their tasks one at a time, in order, on pool threads; operation
// queues add a limit on concurrency, waiting and cancelling. Nothing a task throws leaves its
// queue: it is logged ("dispatch: a task on "<queue>" threw: <what>") and the queue goes on (only
// `sync` hands its task's exception to its caller).
//
// Time comes from a clock. The real clock is the steady clock; in tests a ManualClock replaces it:
// nothing runs by itself on the main queue any more, and `advance(seconds)` runs exactly what falls
// due, timers in time order (equal times in the order they were made), each main-queue task queued
// meanwhile before the next timer fires.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::dispatch {

using Task = std::function<void()>;

// Seconds on the clock in force (monotonic; an arbitrary origin).
double now();
// Seconds since 1970 UTC on the clock in force. The manual clock starts it at a fixed date it is
// given and moves it with `advance`.
double wallNow();

class Queue {
 public:
  virtual ~Queue() = default;
  virtual void async(Task task) = 0;
  // Runs the task and returns when it has run, passing on what it threw. Calling sync on the queue
  // the caller is running on runs the task at once (instead of dead-locking). Should the queue drop
  // the task unrun (the main queue's tasks go when a manual clock ends), sync logs it and returns.
  virtual void sync(Task task);
  virtual std::string_view label() const = 0;
  // Whether the calling thread is running a task of this queue now.
  virtual bool isCurrent() const = 0;
};

using QueuePtr = std::shared_ptr<Queue>;

QueuePtr mainQueue();
enum class Priority { High, Default, Low, Background };
QueuePtr globalQueue(Priority priority = Priority::Default);
QueuePtr createSerialQueue(std::string label);

// Runs work(i) for every i in [0, iterations) and returns when all have run (dispatch_apply): on
// the calling thread and on up to `threads` - 1 threads of the global queues' pool at the given
// priority (`threads` 0: one per core the process may run on). Iterations run in no set order and
// at the same time, so each must write only what is its own. The calling thread takes part and
// never waits for a pool thread that has not started, so the call ends even when the pool is busy;
// a pool thread that starts after the last iteration was handed out does nothing. The first
// exception an iteration throws is passed to the caller once the others have run (those not
// begun by then are skipped).
void apply(std::size_t iterations, const std::function<void(std::size_t)>& work, unsigned threads = 0,
           Priority priority = Priority::High);
// The processors the calling process may run on (its affinity), at least 1.
unsigned availableCores();

// Lets background work end before a program's static objects are destroyed under it: first asks
// every StoppableWork alive to stop and waits, however long it takes, until all have gone; then
// waits until no task of a global, serial or operation queue is queued or running, up to
// `timeoutSeconds` of real time (false when some still are). Program mains call it on their way
// out.
bool finishBackgroundWork(double timeoutSeconds = 5.0);

// Background work that a program's end must not cut off midway but that can stop at a safe point
// (an install, which leaves the old plug-in or the new one whole). Made where the work is queued
// and kept by the work until it ends, so that finishBackgroundWork, which waits for every one
// alive, never finds it queued but not yet counted. The work asks stopRequested() at its safe
// points, often enough to end soon after a stop is asked, and never waits for the main queue
// (the main thread waits for it). Any thread.
class StoppableWork {
 public:
  StoppableWork();
  ~StoppableWork();
  StoppableWork(const StoppableWork&) = delete;
  StoppableWork& operator=(const StoppableWork&) = delete;

  bool stopRequested() const { return stopRequested_.load(); }
  // Asks every StoppableWork alive to stop and returns once all have gone.
  static void stopAll();

 private:
  std::atomic<bool> stopRequested_{false};
};

// Whether the calling thread is the main thread (the one that first touched the main queue, or that
// runs the main run loop).
bool isMainThread();

// A timer: runs the task on the queue once `seconds` have passed on the clock. The timer itself
// lives on the main run loop; on another queue the task is handed to it when due. A handle does
// not stop its timer when it goes (see OwnedTimer).
class TimerHandle {
 public:
  TimerHandle() = default;
  explicit TimerHandle(std::shared_ptr<std::atomic<bool>> cancelled) : cancelled_(std::move(cancelled)) {}
  // Stops the timer if its task has not started: a waiting timer is removed, and the task of a
  // timer on another queue that is due but still waits in that queue is skipped.
  void cancel();
  bool valid() const { return cancelled_ != nullptr; }

 private:
  std::shared_ptr<std::atomic<bool>> cancelled_;
};
TimerHandle after(double seconds, QueuePtr queue, Task task);
inline TimerHandle after(double seconds, Task task) { return after(seconds, mainQueue(), std::move(task)); }

// A main-queue timer that belongs to its object: starting it again replaces the waiting one, and
// it stops when stopped or destroyed, so a late fire never reaches an object that has gone. Its
// owner keeps it as a member and, when a step calls out, pins itself while it runs.
class OwnedTimer {
 public:
  OwnedTimer() = default;
  ~OwnedTimer() { stop(); }
  OwnedTimer(const OwnedTimer&) = delete;
  OwnedTimer& operator=(const OwnedTimer&) = delete;

  void start(double seconds, Task task);
  void stop();

 private:
  TimerHandle handle_;
};

// The main run loop.
class RunLoop {
 public:
  static RunLoop& main();

  // Runs tasks and timers until stop() is called (real clock). Makes the caller the main thread.
  void run();
  // Runs until the predicate holds or `timeoutSeconds` pass (real clock); true when it held.
  bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);
  void stop();

  // Runs every main-queue task queued now and every timer due now, once; returns the seconds until
  // the next timer (negative when none). An outside event loop (the window system's) calls this
  // when woken and again after the returned delay.
  double drain();
  // Called (on any thread) whenever main-queue work arrives or a new timer is made, so that an
  // outside event loop can wake up and call drain(). Only one handler; empty removes it.
  void setWakeHandler(std::function<void()> handler);
};

// The manual clock for tests. While one exists, time stands still unless advanced.
class ManualClock {
 public:
  // `wallStart`: seconds since 1970 that wallNow() answers at first (default 2014-06-01 12:00 UTC).
  explicit ManualClock(double wallStart = 1401624000.0);
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  // Moves time forward, stopping at each due timer in time order to run it and then every
  // main-queue task queued so far; finally runs the main-queue tasks queued at the end time.
  void advance(double seconds);
  // Runs the main-queue tasks queued so far (and those they queue) without moving time.
  void runPending();
  double now() const;
  // Number of timers that have not fired (and are not cancelled).
  std::size_t pendingTimers() const;

  // The manual clock in force, or nullptr while time is real.
  static ManualClock* current();
};

// Operation queues: tasks run on pool threads, at most `maxConcurrentOperationCount` at once
// (default: one per core); `waitUntilAllOperationsAreFinished` blocks until all have run.
class OperationQueue {
 public:
  explicit OperationQueue(std::string name = {});
  // Waits for running operations; queued ones are dropped. Destroyed from inside one of its own
  // operations, it waits for the others and lets that one finish after it.
  ~OperationQueue();
  OperationQueue(const OperationQueue&) = delete;
  OperationQueue& operator=(const OperationQueue&) = delete;

  void addOperation(Task task);
  void setMaxConcurrentOperationCount(int count);
  int maxConcurrentOperationCount() const;
  // Drops the operations that have not started.
  void cancelAllOperations();
  void waitUntilAllOperationsAreFinished();
  std::size_t operationCount() const;  // queued + running
  const std::string& name() const;
  // The operation queue whose operation the calling thread runs, or nullptr.
  static OperationQueue* current();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

// Names the calling thread for logs ("main" for the main thread). Pool threads are named after
// their queue while they run its task. The name of a thread that was never named is "".
void setCurrentThreadName(std::string name);
std::string currentThreadName();
// The calling thread's name as currentThreadName() gives it, or nullopt for a thread that was never
// named (so that a thread named "" can be told from one without a name).
std::optional<std::string> currentThreadNameIfSet();

}  // namespace platform::dispatch
