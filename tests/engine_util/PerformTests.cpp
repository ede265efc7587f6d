// Calls with several arguments, at once and on the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine/PerformWithMorePara.h"

namespace {

using platform::Value;
namespace dispatch = platform::dispatch;

TEST(PerformWithMorePara, PerformPassesArgumentsAndReturnsTheResult) {
  // Calls the callable at once and returns its result: 1 + 2 gives 3, appended to "n" to make
  // "n3".
  EXPECT_EQ(PerformWithMorePara::perform([](int a, const std::string& b, double c) { return b + std::to_string(a + static_cast<int>(c)); },
                                         1, std::string("n"), 2.0),
            "n3");
  int calls = 0;
  // Also works with no arguments and no result.
  PerformWithMorePara::perform([&calls] { ++calls; });
  EXPECT_EQ(calls, 1);
  // The whole list reaches the callable as one vector.
  EXPECT_EQ(PerformWithMorePara::performWithObjects([](const std::vector<Value>& objects) { return objects.size(); },
                                                    {Value(1), Value("two"), Value(3.0)}),
            3u);
}

TEST(PerformWithMorePara, WaitingFromAnotherThreadRunsOnTheMainThread) {
  dispatch::mainQueue();  // this thread is the main thread
  // Later tests repeat the mainQueue call so that this thread stays the main thread.
  ASSERT_TRUE(dispatch::isMainThread());

  std::atomic<bool> done{false};
  bool ranOnMainThread = false;
  std::string received;
  std::string seenAfterReturn;
  std::thread background([&] {
    // With waiting on, this background thread blocks until the main run loop has run the call.
    PerformWithMorePara::performOnMainThread(
        true,
        [&](const std::string& text, int count) {
          ranOnMainThread = dispatch::isMainThread();
          received = text + std::to_string(count);
        },
        std::string("page"), 2);
    seenAfterReturn = received;  // the call has run by now
    done = true;
  });
  // The main thread must pump its run loop, or the waiting background call never runs. runUntil
  // returns false if the limit passes first.
  const bool finished = dispatch::RunLoop::main().runUntil([&] { return done.load(); }, 10);
  background.join();
  ASSERT_TRUE(finished);
  EXPECT_TRUE(ranOnMainThread);
  EXPECT_EQ(seenAfterReturn, "page2");
}

TEST(PerformWithMorePara, WaitingOnTheMainThreadRunsAtOnce) {
  dispatch::mainQueue();
  int value = 0;
  // Called on the main thread with waiting on, the call runs before performOnMainThread returns,
  // with no run-loop pumping.
  PerformWithMorePara::performOnMainThread(true, [&value](int v) { value = v; }, 7);
  EXPECT_EQ(value, 7);
}

TEST(PerformWithMorePara, QueuedCallKeepsCopiesOfItsArguments) {
  dispatch::mainQueue();
  std::string argument = "before";
  std::string received;
  auto owned = std::make_unique<int>(5);  // move-only arguments are held too
  // Without waiting, the call is queued. The string is captured by value when queued, and the
  // unique_ptr is moved into the queued call.
  PerformWithMorePara::performOnMainThread(
      false, [&received](const std::string& text, const std::unique_ptr<int>& number) { received = text + std::to_string(*number); },
      argument, std::move(owned));
  argument = "after";
  // Nothing queued runs until the main run loop is pumped.
  EXPECT_EQ(received, "");

  std::vector<Value> seen;
  PerformWithMorePara::performOnMainThreadWithObjects([&seen](const std::vector<Value>& objects) { seen = objects; },
                                                      {Value("a"), Value(1)}, false);
  // Pumps until both queued calls have run; the check after this shows the string as it was when
  // queued.
  dispatch::RunLoop::main().runUntil([&] { return !received.empty() && !seen.empty(); }, 10);
  EXPECT_EQ(received, "before5");
  EXPECT_EQ(seen, (std::vector<Value>{Value("a"), Value(1)}));
}

TEST(PerformWithMorePara, WaitingOnASerialQueue) {
  auto queue = dispatch::createSerialQueue("perform.test");
  std::atomic<bool> onQueue{false};
  int sum = 0;
  // With waiting on, the call runs on the serial queue and returns only afterwards, so sum can be
  // read right away.
  PerformWithMorePara::performOnQueue(queue, true, [&](int a, int b) {
    onQueue = queue->isCurrent();
    sum = a + b;
  }, 2, 3);
  EXPECT_EQ(sum, 5);
  EXPECT_TRUE(onQueue);
}

}  // namespace
