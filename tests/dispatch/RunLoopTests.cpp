/*
 * Tests for the main run loop as an outside event loop drives it: a wake handler told when work
 * arrives, drain running what is due and returning the delay to the next timer or a negative value
 * when none is left, and run, stop and runUntil on the real clock. WakeHandlerTest clears the
 * handler in TearDown so later tests do not call into a destroyed fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"

namespace dispatch = platform::dispatch;

namespace {

// The run loop as an outside event loop sees it: wake-ups and drain().
class WakeHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dispatch::RunLoop::main().setWakeHandler([this] { ++wakes; });
  }
  void TearDown() override { dispatch::RunLoop::main().setWakeHandler({}); }

  dispatch::ManualClock clock;
  std::atomic<int> wakes{0};
};

TEST_F(WakeHandlerTest, WorkArrivingWakesOnceUntilDrained) {
  std::thread background([] {
    dispatch::mainQueue()->async([] {});
    dispatch::mainQueue()->async([] {});
  });
  background.join();
  // Two tasks queued before any drain give one wake; after a drain, the new timer wakes again.
  EXPECT_EQ(wakes, 1);

  EXPECT_LT(dispatch::RunLoop::main().drain(), 0.0);  // no timer left
  dispatch::after(2.0, [] {});
  EXPECT_EQ(wakes, 2);
}

TEST_F(WakeHandlerTest, DrainRunsWhatIsDueAndAnswersTheDelayToTheNextTimer) {
  int ran = 0;
  dispatch::after(1.0, [&] { ++ran; });
  dispatch::after(3.0, [&] { ++ran; });
  dispatch::RunLoop& loop = dispatch::RunLoop::main();
  // Nothing is due yet; the first timer is 1.0 away.
  EXPECT_DOUBLE_EQ(loop.drain(), 1.0);
  EXPECT_EQ(ran, 0);

  clock.advance(1.5);
  EXPECT_EQ(ran, 1);
  // The first timer ran at 1.0; at 1.5 the timer due at 3.0 is 1.5 away.
  EXPECT_DOUBLE_EQ(loop.drain(), 1.5);
}

TEST(RunLoopTest, RunsOnTheRealClockUntilStopped) {
  std::vector<int> order;
  dispatch::after(0.0, [&] {
    order.push_back(2);
    dispatch::RunLoop::main().stop();
  });
  dispatch::mainQueue()->async([&] { order.push_back(1); });
  dispatch::RunLoop::main().run();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(RunLoopTest, RunUntilAnswersWhetherThePredicateHeld) {
  dispatch::RunLoop& loop = dispatch::RunLoop::main();
  // With a time-out of 0 and a predicate that never holds, runUntil answers false.
  EXPECT_FALSE(loop.runUntil([] { return false; }, 0.0));

  std::atomic<bool> done{false};
  std::thread background([&] { dispatch::mainQueue()->async([&] { done = true; }); });
  EXPECT_TRUE(loop.runUntil([&] { return done.load(); }, 10.0));
  background.join();
}

TEST(RunLoopTest, RealClockMovesForward) {
  const double start = dispatch::now();
  EXPECT_GE(dispatch::now(), start);
  EXPECT_GT(dispatch::wallNow(), 1401624000.0);
}

}  // namespace
