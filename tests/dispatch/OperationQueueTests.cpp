/*
 * Tests for OperationQueue: the limit on operations running at once, first-in order under a limit
 * of one, cancelling what has not started, and what destruction does with queued and running
 * operations. Operations block on a Gate to hold the queue in a known state, and Concurrency
 * records the peak number running at once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Gate.h"
#include "platform/dispatch/Dispatch.h"

namespace dispatch = platform::dispatch;
using dispatch_test::eventually;
using dispatch_test::Gate;

namespace {

// Counts the operations running at once and the most seen.
struct Concurrency {
  std::atomic<int> running{0};
  std::atomic<int> most{0};
  // Raises most to the new count: if another thread changed most in between, compare_exchange_weak
  // reloads seen and the loop ends once seen is at least now, so most never goes down.
  void enter() {
    const int now = ++running;
    int seen = most.load();
    while (seen < now && !most.compare_exchange_weak(seen, now)) {
    }
  }
  void leave() { --running; }
};

TEST(OperationQueueTest, OneAtATimeRunsInOrder) {
  dispatch::OperationQueue queue("decoder");
  queue.setMaxConcurrentOperationCount(1);
  EXPECT_EQ(queue.maxConcurrentOperationCount(), 1);
  EXPECT_EQ(queue.name(), "decoder");

  Concurrency concurrency;
  std::vector<int> order;
  std::atomic<int> strangers{0};
  constexpr int kOperations = 100;
  for (int i = 0; i < kOperations; ++i) {
    queue.addOperation([&, i] {
      concurrency.enter();
      // strangers counts any operation that does not see this queue as current or runs under a
      // thread name other than the queue's name.
      if (dispatch::OperationQueue::current() != &queue) ++strangers;
      if (dispatch::currentThreadName() != "decoder") ++strangers;
      // order is pushed to without a lock, which holds only because the limit of one keeps
      // operations from overlapping.
      order.push_back(i);
      concurrency.leave();
    });
  }
  queue.waitUntilAllOperationsAreFinished();

  EXPECT_EQ(queue.operationCount(), 0u);
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kOperations));
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(concurrency.most, 1);
  EXPECT_EQ(strangers, 0);
  EXPECT_EQ(dispatch::OperationQueue::current(), nullptr);
}

TEST(OperationQueueTest, NeverRunsMoreThanTheLimit) {
  // A queue made without a name or limit starts with a limit of at least one.
  EXPECT_GE(dispatch::OperationQueue().maxConcurrentOperationCount(), 1);  // one per core
  for (int limit : {1, 2, 3}) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    dispatch::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(limit);
    Concurrency concurrency;
    Gate gate;
    constexpr int kOperations = 6;
    for (int i = 0; i < kOperations; ++i) {
      queue.addOperation([&] {
        concurrency.enter();
        gate.wait();
        concurrency.leave();
      });
    }
    // Waits until limit operations block at the gate; the others cannot start while those hold
    // their slots.
    EXPECT_TRUE(eventually([&] { return concurrency.running.load() >= limit; }));
    // operationCount counts running and waiting operations alike: all 6 while the gate is shut.
    EXPECT_EQ(queue.operationCount(), static_cast<std::size_t>(kOperations));
    gate.open();
    queue.waitUntilAllOperationsAreFinished();
    // The peak must reach the limit and never pass it.
    EXPECT_EQ(concurrency.most, limit);
  }
}

TEST(OperationQueueTest, CancelAllDropsOnlyWhatHasNotStarted) {
  dispatch::OperationQueue queue;
  queue.setMaxConcurrentOperationCount(1);
  Gate gate;
  std::atomic<bool> started{false};
  std::atomic<int> ran{0};
  queue.addOperation([&] {
    started = true;
    gate.wait();
    ++ran;
  });
  for (int i = 0; i < 5; ++i) queue.addOperation([&] { ++ran; });
  ASSERT_TRUE(eventually([&] { return started.load(); }));

  // Only the five queued operations are dropped; the running one still counts.
  queue.cancelAllOperations();
  EXPECT_EQ(queue.operationCount(), 1u);
  gate.open();
  queue.waitUntilAllOperationsAreFinished();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueueTest, DestroyingDropsQueuedAndWaitsForRunning) {
  Gate gate;
  std::atomic<bool> started{false};
  std::atomic<int> ran{0};
  // held's use count is 2 while the queued operation still holds its copy and 1 once that
  // operation is dropped.
  auto held = std::make_shared<int>(0);  // held by the queued operation only
  std::thread opener;
  {
    dispatch::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    queue.addOperation([&] {
      started = true;
      gate.wait();
      ++ran;
    });
    queue.addOperation([&ran, held] { ++ran; });
    ASSERT_TRUE(eventually([&] { return started.load(); }));
    // Lets the running operation finish once the destructor has dropped the queued one.
    opener = std::thread([&] {
      if (eventually([&] { return held.use_count() == 1; })) gate.open();
    });
  }
  // The destructor has returned, so it waited for the running operation: ran is 1 and the dropped
  // operation never ran.
  EXPECT_EQ(ran, 1);
  opener.join();
  EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
