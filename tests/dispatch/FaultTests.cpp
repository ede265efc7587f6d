// Faults inside dispatched work: tasks that throw, a queue destroyed by its own operation, a sync
// task the main loop drops, a timer cancelled after it was handed to its queue; and the end of a
// program while background tasks run.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Gate.h"
#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"

namespace dispatch = platform::dispatch;
using dispatch_test::eventually;
using dispatch_test::Gate;

namespace {

// A task that throws is logged with its queue's name; the queue runs what comes after it.
TEST(ThrowingTaskTest, IsLoggedAndTheQueueGoesOn) {
  testing_support::ConsoleCapture console;
  dispatch::OperationQueue operations("operations");
  operations.setMaxConcurrentOperationCount(1);
  const dispatch::QueuePtr serial = dispatch::createSerialQueue("serial");
  const struct {
    const char* name;
    std::function<void(dispatch::Task)> submit;
  } cases[] = {
      {"global.default", [](dispatch::Task task) { dispatch::globalQueue()->async(std::move(task)); }},
      {"serial", [&](dispatch::Task task) { serial->async(std::move(task)); }},
      {"operations", [&](dispatch::Task task) { operations.addOperation(std::move(task)); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> after{false};
    c.submit([name = std::string(c.name)] { throw std::runtime_error("fault in " + name); });
    c.submit([] { throw 42; });
    c.submit([&] { after = true; });
    EXPECT_TRUE(eventually([&] { return after.load(); }));
    EXPECT_TRUE(eventually([&] {
      return console.contains(std::string("dispatch: a task on \"") + c.name + "\" threw: fault in " + c.name) &&
             console.contains(std::string("dispatch: a task on \"") + c.name +
                              "\" threw: an exception of unknown type");
    }));
  }
  operations.waitUntilAllOperationsAreFinished();  // returns: the throwing operations count as finished
  EXPECT_EQ(operations.operationCount(), 0u);
}

TEST(ThrowingTaskTest, OnTheMainLoopTheRestOfTheBatchAndLaterTimersRun) {
  testing_support::ConsoleCapture console;
  dispatch::ManualClock clock;
  std::vector<std::string> ran;
  dispatch::mainQueue()->async([] { throw std::runtime_error("first task"); });
  dispatch::mainQueue()->async([&] { ran.push_back("second task"); });
  dispatch::after(1, [] { throw std::runtime_error("first timer"); });
  dispatch::after(2, [&] { ran.push_back("second timer"); });

  clock.advance(3);
  EXPECT_EQ(ran, (std::vector<std::string>{"second task", "second timer"}));
  EXPECT_TRUE(console.contains("dispatch: a task on \"main\" threw: first task"));
  EXPECT_TRUE(console.contains("dispatch: a task on \"main\" threw: first timer"));
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

// The last owner of an operation queue goes inside one of its operations: from the operation's
// body, or when the finished operation lets go of the queue it held. Neither may dead-lock.
TEST(OperationQueueFaultTest, AnOperationMayDestroyItsOwnQueue) {
  {
    SCOPED_TRACE("dropped by the body");
    auto owner = std::make_shared<dispatch::OperationQueue>("self");
    const std::weak_ptr<dispatch::OperationQueue> watched = owner;
    std::atomic<bool> finished{false};
    dispatch::OperationQueue* const queue = owner.get();
    queue->addOperation([&] {
      owner.reset();
      EXPECT_EQ(dispatch::OperationQueue::current(), nullptr);
      finished = true;
    });
    EXPECT_TRUE(eventually([&] { return finished.load(); }));
    EXPECT_TRUE(watched.expired());
  }
  {
    SCOPED_TRACE("held by the operation");
    auto queue = std::make_shared<dispatch::OperationQueue>("held");
    const std::weak_ptr<dispatch::OperationQueue> watched = queue;
    Gate gate;
    queue->addOperation([queue, &gate] { gate.wait(); });
    queue.reset();  // only the operation holds the queue now
    gate.open();
    EXPECT_TRUE(eventually([&] { return watched.expired(); }));
  }
}

// A main-queue sync from another thread whose task the main loop drops (a manual clock ending
// discards the queued tasks) returns instead of waiting for ever.
TEST(SyncFaultTest, ReturnsWhenTheMainLoopDropsTheTask) {
  testing_support::ConsoleCapture console;
  std::atomic<bool> ran{false};
  std::atomic<bool> returned{false};
  std::thread caller;
  {
    dispatch::ManualClock clock;
    std::atomic<bool> queued{false};
    dispatch::RunLoop::main().setWakeHandler([&] { queued = true; });
    caller = std::thread([&] {
      dispatch::mainQueue()->sync([&] { ran = true; });
      returned = true;
    });
    ASSERT_TRUE(eventually([&] { return queued.load(); }));
    dispatch::RunLoop::main().setWakeHandler({});
  }
  const bool ended = eventually([&] { return returned.load(); });
  EXPECT_TRUE(ended);
  if (ended) {
    caller.join();
  } else {
    caller.detach();
  }
  EXPECT_FALSE(ran);
  EXPECT_TRUE(console.contains("dispatch: a sync task on \"main\" was dropped before it ran"));
}

// Cancelling a timer on another queue after it fell due, while its task still waits in that
// queue, keeps the task from running.
TEST(TimerFaultTest, CancelAfterTheHandOverStillStopsTheTask) {
  dispatch::ManualClock clock;
  const dispatch::QueuePtr queue = dispatch::createSerialQueue("busy");
  Gate gate;
  std::atomic<bool> blocked{false};
  queue->async([&] {
    blocked = true;
    gate.wait();
  });
  ASSERT_TRUE(eventually([&] { return blocked.load(); }));
  std::atomic<bool> ran{false};
  dispatch::TimerHandle timer = dispatch::after(1, queue, [&] { ran = true; });
  clock.advance(1);  // due: handed over, waits behind the blocked task
  EXPECT_EQ(clock.pendingTimers(), 0u);
  timer.cancel();
  gate.open();
  queue->sync([] {});
  EXPECT_FALSE(ran);
}

// An owned timer stops when started again, stopped, or destroyed.
TEST(TimerFaultTest, OwnedTimerStopsWithItsOwner) {
  dispatch::ManualClock clock;
  std::vector<std::string> fired;
  {
    dispatch::OwnedTimer timer;
    timer.start(1, [&] { fired.push_back("replaced"); });
    timer.start(2, [&] { fired.push_back("second"); });
    EXPECT_EQ(clock.pendingTimers(), 1u);
    clock.advance(2);
    timer.start(1, [&] { fired.push_back("stopped"); });
    timer.stop();
    EXPECT_EQ(clock.pendingTimers(), 0u);
    timer.start(1, [&] { fired.push_back("destroyed"); });
  }
  EXPECT_EQ(clock.pendingTimers(), 0u);
  clock.advance(5);
  EXPECT_EQ(fired, std::vector<std::string>{"second"});
}

}  // namespace

// A program's way out waits for the background tasks still running, so none of them runs while the
// program's static objects are destroyed; it gives up after its time-out.
TEST(FinishBackgroundWorkTest, WaitsForRunningTasksUpToItsTimeOut) {
  Gate release;
  std::atomic<bool> started{false}, done{false};
  dispatch::globalQueue()->async([&] {
    started = true;
    release.wait();
    done = true;
  });
  ASSERT_TRUE(eventually([&] { return started.load(); }));
  EXPECT_FALSE(dispatch::finishBackgroundWork(0.01));  // still running
  std::thread opener([&] { release.open(); });
  EXPECT_TRUE(dispatch::finishBackgroundWork(10));
  EXPECT_TRUE(done);
  opener.join();
}

// Work that must not be cut off midway is asked to stop and waited for, however long it would run
// on its own; work made while the way out waits starts stopped.
TEST(FinishBackgroundWorkTest, StopsStoppableWorkAndWaitsUntilItHasGone) {
  auto work = std::make_shared<dispatch::StoppableWork>();  // made where the task is queued
  std::atomic<bool> sawStop{false}, madeMeanwhileStopped{false}, done{false};
  dispatch::globalQueue()->async([work, &sawStop, &madeMeanwhileStopped, &done]() mutable {
    // Safe points until asked to stop (bounded, so that a fault fails the test instead of hanging it).
    const auto deadline = std::chrono::steady_clock::now() + dispatch_test::kPatience;
    while (!work->stopRequested() && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sawStop = work->stopRequested();
    madeMeanwhileStopped = dispatch::StoppableWork().stopRequested();
    work.reset();
    done = true;
  });
  work.reset();  // the task holds it now
  EXPECT_TRUE(dispatch::finishBackgroundWork(0.5));
  EXPECT_TRUE(sawStop);
  EXPECT_TRUE(madeMeanwhileStopped);
  EXPECT_TRUE(eventually([&] { return done.load(); }));
  // Once the way out is over, new work runs on.
  EXPECT_FALSE(dispatch::StoppableWork().stopRequested());
}
