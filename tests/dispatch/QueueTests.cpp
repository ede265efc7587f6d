/*
 * Tests for dispatch queues: a serial queue runs tasks one at a time in order, a global queue per
 * priority runs them at once, and sync waits its turn, runs at once when called from the queue
 * itself and passes on what the task throws. Sync runs the task on the caller's thread while
 * lending it the queue's name, and thread names are checked on the main thread and on threads
 * dispatch did not make.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Gate.h"
#include "platform/dispatch/Dispatch.h"

namespace dispatch = platform::dispatch;
using dispatch_test::Gate;
using dispatch_test::kPatience;

namespace {

TEST(SerialQueueTest, RunsTasksInOrderUnderItsLabel) {
  dispatch::QueuePtr queue = dispatch::createSerialQueue("io");
  EXPECT_EQ(queue->label(), "io");
  // Outside its own tasks the queue is not current.
  EXPECT_FALSE(queue->isCurrent());

  std::vector<int> order;
  std::vector<std::string> names;
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  constexpr int kTasks = 200;
  for (int i = 0; i < kTasks; ++i) {
    queue->async([&, i] {
      // fetch_add returns the count before this task entered, so any value but 0 means another
      // task was still inside.
      if (running.fetch_add(1) != 0) ++overlaps;
      order.push_back(i);
      if (!queue->isCurrent()) names.push_back("not current");
      names.push_back(dispatch::currentThreadName());
      running.fetch_sub(1);
    });
  }
  // Queued behind all 200 tasks, the sync returns only once they have run, so reading order and
  // names afterwards needs no lock.
  queue->sync([&] { order.push_back(kTasks); });  // waits for its turn behind every task

  ASSERT_EQ(order.size(), static_cast<std::size_t>(kTasks + 1));
  for (int i = 0; i <= kTasks; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(names, std::vector<std::string>(kTasks, "io"));
  EXPECT_EQ(overlaps, 0);
}

TEST(SerialQueueTest, SyncRunsOnTheCallerAfterTheRunningTask) {
  dispatch::QueuePtr queue = dispatch::createSerialQueue("worker");
  Gate gate;
  std::vector<std::string> events;
  queue->async([&] {
    gate.wait();
    events.push_back("async");
  });
  auto caller = std::async(std::launch::async, [&] {
    queue->sync([&] { events.push_back("sync as " + dispatch::currentThreadName()); });
  });
  gate.open();
  // The async task runs first; the sync task's name shows the queue's label, though it ran on the
  // caller's thread.
  ASSERT_EQ(caller.wait_for(kPatience), std::future_status::ready);
  EXPECT_EQ(events, (std::vector<std::string>{"async", "sync as worker"}));
}

// Calling sync on the queue the caller is running on runs the task at once.
TEST(QueueTest, SyncOnTheCurrentQueueDoesNotDeadlock) {
  const dispatch::QueuePtr queues[] = {dispatch::createSerialQueue("nested"),
                                       dispatch::globalQueue()};
  for (const dispatch::QueuePtr& queue : queues) {
    SCOPED_TRACE(std::string(queue->label()));
    std::promise<std::vector<int>> result;
    queue->async([&] {
      std::vector<int> order{1};
      // The task holds its queue here, so a sync that waited for its turn would never get it.
      queue->sync([&] { order.push_back(2); });
      order.push_back(3);
      result.set_value(order);
    });
    std::future<std::vector<int>> finished = result.get_future();
    ASSERT_EQ(finished.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(finished.get(), (std::vector<int>{1, 2, 3}));
  }

  bool ran = false;
  // mainQueue counts as current on the main thread, so this sync also runs at once.
  dispatch::mainQueue()->sync([&] { ran = true; });  // the test runs on the main thread
  EXPECT_TRUE(ran);
}

TEST(QueueTest, SyncPassesOnWhatTheTaskThrows) {
  dispatch::QueuePtr queue = dispatch::createSerialQueue("throwing");
  EXPECT_THROW(queue->sync([] { throw std::runtime_error("task failed"); }), std::runtime_error);
  bool ran = false;
  // The second sync runs, so the exception did not leave the queue marked busy.
  queue->sync([&] { ran = true; });  // the queue is free again
  EXPECT_TRUE(ran);
}

TEST(GlobalQueueTest, RunsTasksConcurrentlyUnderItsLabel) {
  dispatch::QueuePtr queue = dispatch::globalQueue(dispatch::Priority::High);
  // globalQueue hands out the same queue for a priority each time and a different one for each
  // priority.
  EXPECT_EQ(dispatch::globalQueue(dispatch::Priority::High), queue);
  EXPECT_NE(dispatch::globalQueue(dispatch::Priority::Low), queue);

  // Each task waits for the other: they can only both finish when they run at the same time.
  constexpr int kTasks = 2;
  std::atomic<int> arrived{0};
  std::promise<void> done[kTasks];
  std::string names[kTasks];
  for (int i = 0; i < kTasks; ++i) {
    queue->async([&, i] {
      ++arrived;
      // Each task waits for the other; run one at a time, the first would wait out the patience,
      // get false and leave its promise unset, failing the wait below.
      const bool met = dispatch_test::eventually([&] { return arrived.load() == kTasks; });
      names[i] = queue->isCurrent() ? dispatch::currentThreadName() : "not current";
      if (met) done[i].set_value();
    });
  }
  for (auto& promise : done) {
    ASSERT_EQ(promise.get_future().wait_for(kPatience), std::future_status::ready);
  }
  for (const std::string& name : names) EXPECT_EQ(name, queue->label());
}

TEST(ThreadNameTest, MainIsNamedAndOtherThreadsAreNotUntilNamed) {
  EXPECT_TRUE(dispatch::isMainThread());
  EXPECT_EQ(dispatch::currentThreadName(), "main");

  std::string unnamed = "?";
  std::string named;
  bool mainThere = true;
  std::thread other([&] {
    mainThere = dispatch::isMainThread();
    unnamed = dispatch::currentThreadName();
    dispatch::setCurrentThreadName("loader");
    named = dispatch::currentThreadName();
  });
  other.join();
  EXPECT_FALSE(mainThere);
  // A thread dispatch did not make has an empty name until setCurrentThreadName is called, and
  // naming it leaves the main thread's name alone.
  EXPECT_EQ(unnamed, "");
  EXPECT_EQ(named, "loader");
  EXPECT_EQ(dispatch::currentThreadName(), "main");
}

TEST(ThreadNameTest, SyncLendsTheQueueNameToTheCallerForTheTaskOnly) {
  dispatch::QueuePtr queue = dispatch::createSerialQueue("lender");
  std::string inside;
  bool mainInside = false;
  queue->sync([&] {
    inside = dispatch::currentThreadName();
    mainInside = dispatch::mainQueue()->isCurrent();
  });
  EXPECT_EQ(inside, "lender");
  // The task runs on the main thread, so mainQueue reports current there, while the thread name
  // reads as the queue's label for the task only.
  EXPECT_TRUE(mainInside);
  EXPECT_EQ(dispatch::currentThreadName(), "main");
  EXPECT_FALSE(queue->isCurrent());
}

}  // namespace
