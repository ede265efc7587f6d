/*
 * Tests for the manual clock: while a ManualClock exists, dispatch::now and wallNow move only when
 * the test advances them, and timers made with dispatch::after run in order of due time during
 * advance or runPending. The fixture owns the clock for each test and collects "name@time" strings
 * through record, so each test compares one vector against strings built with at. The tests also
 * cover main-queue tasks that fall between timers, cancelling through TimerHandle, timers that
 * hand their task to another queue, and main-queue work posted from other threads, which runs only
 * when the main thread drives the loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"

namespace dispatch = platform::dispatch;

namespace {

// Each test gets a fresh clock member, so it starts at time 0 with no timers; a second ManualClock
// made inside a test throws, as OnlyOneManualClockAtATime shows.
class ManualClockTest : public ::testing::Test {
 protected:
  // Records `name` with the time it ran at.
  dispatch::Task record(std::string name) {
    return [this, name] { fired.push_back(name + "@" + std::to_string(dispatch::now())); };
  }
  // Formats exactly as record does, so expected and recorded strings agree only when the times
  // agree to six decimals.
  static std::string at(const std::string& name, double seconds) {
    return name + "@" + std::to_string(seconds);
  }

  dispatch::ManualClock clock;
  std::vector<std::string> fired;
};

TEST_F(ManualClockTest, RunsTimersInTimeOrderAndNothingEarly) {
  dispatch::after(2.0, record("c"));
  dispatch::after(0.5, record("a"));
  dispatch::after(1.5, record("b1"));
  dispatch::after(1.5, record("b2"));

  struct Step {
    double advance;
    std::vector<std::string> firedSoFar;
    std::size_t pending;
  };
  // Tracing the steps: at 1.0 only a (due 0.5) has run and b1, b2 and c remain; 1.499 is still
  // short of 1.5, so nothing new runs; 1.5 runs b1 and b2 in the order they were made; 2.0 runs c
  // and empties the list.
  const Step steps[] = {
      {1.0, {at("a", 0.5)}, 3},
      {0.499, {at("a", 0.5)}, 3},
      {0.001, {at("a", 0.5), at("b1", 1.5), at("b2", 1.5)}, 1},
      {0.5, {at("a", 0.5), at("b1", 1.5), at("b2", 1.5), at("c", 2.0)}, 0},
  };
  // Sums the steps the same way as the clock, so EXPECT_DOUBLE_EQ checks that advance adds each
  // step exactly.
  double expectedNow = 0.0;
  for (const Step& step : steps) {
    clock.advance(step.advance);
    expectedNow += step.advance;
    EXPECT_EQ(fired, step.firedSoFar) << "after advancing to " << expectedNow;
    EXPECT_EQ(clock.pendingTimers(), step.pending);
    EXPECT_DOUBLE_EQ(clock.now(), expectedNow);
  }
}

TEST_F(ManualClockTest, SmallStepsAddUpExactly) {
  dispatch::after(1.0, record("due"));
  // Added naively in doubles, ten steps of 0.1 come to just under 1.0, so firing on the tenth
  // step, and not before, requires the clock to reach the due time exactly.
  for (int i = 0; i < 9; ++i) clock.advance(0.1);
  EXPECT_TRUE(fired.empty());
  clock.advance(0.1);
  EXPECT_EQ(fired, std::vector<std::string>{at("due", 1.0)});
}

TEST_F(ManualClockTest, TimersMadeWhileAdvancingRunInOrderWithinTheSpan) {
  dispatch::after(1.0, [this] {
    record("outer")();
    dispatch::after(0.5, record("nested"));
    dispatch::after(5.0, record("later"));
  });
  dispatch::after(1.2, record("second"));

  // outer runs at 1.0 and adds nested (due 1.5) and later (due 6.0); second at 1.2 and nested at
  // 1.5 fall within the span and run in due order, while later stays pending.
  clock.advance(2.0);
  EXPECT_EQ(fired, (std::vector<std::string>{at("outer", 1.0), at("second", 1.2), at("nested", 1.5)}));
  EXPECT_EQ(clock.pendingTimers(), 1u);
}

TEST_F(ManualClockTest, MainQueueTasksRunBeforeTheNextTimer) {
  dispatch::after(1.0, [this] {
    record("timer1")();
    dispatch::mainQueue()->async(record("task"));
  });
  dispatch::after(2.0, record("timer2"));
  dispatch::mainQueue()->async(record("early"));

  clock.advance(3.0);
  // early was queued before any advance, so it runs at 0; the task timer1 queues runs at 1.0,
  // before the clock moves on to timer2.
  EXPECT_EQ(fired, (std::vector<std::string>{at("early", 0.0), at("timer1", 1.0), at("task", 1.0),
                                             at("timer2", 2.0)}));
}

TEST_F(ManualClockTest, CancelledTimersNeverRun) {
  dispatch::TimerHandle first = dispatch::after(1.0, record("first"));
  dispatch::TimerHandle second;
  // second is assigned before the advance, so when this timer runs at 0.5 it cancels a timer due
  // at 0.8 within the same advance.
  dispatch::after(0.5, [&] { second.cancel(); });  // cancels a timer of the same span
  second = dispatch::after(0.8, record("second"));
  dispatch::after(1.0, record("kept"));
  EXPECT_TRUE(first.valid());
  EXPECT_FALSE(dispatch::TimerHandle().valid());

  first.cancel();
  // first no longer counts once cancelled: the three left are the cancelling timer, second and
  // kept.
  EXPECT_EQ(clock.pendingTimers(), 3u);
  clock.advance(2.0);
  EXPECT_EQ(fired, std::vector<std::string>{at("kept", 1.0)});
  EXPECT_EQ(clock.pendingTimers(), 0u);

  first.cancel();  // cancelling again, or after the time has passed, changes nothing
  dispatch::TimerHandle().cancel();
}

TEST_F(ManualClockTest, TimeStandsStillUnlessAdvanced) {
  const double wallStart = dispatch::wallNow();
  // Under the manual clock wall time starts from a fixed value, so wall times in tests are
  // reproducible.
  EXPECT_DOUBLE_EQ(wallStart, 1401624000.0);
  EXPECT_DOUBLE_EQ(dispatch::now(), 0.0);
  dispatch::after(0.0, record("zero"));
  clock.runPending();  // due now: runs without moving time
  EXPECT_EQ(fired, std::vector<std::string>{at("zero", 0.0)});

  clock.advance(2.5);
  EXPECT_DOUBLE_EQ(dispatch::wallNow(), wallStart + 2.5);
  EXPECT_DOUBLE_EQ(dispatch::now(), 2.5);
  // A negative step leaves the time where it was.
  clock.advance(-1.0);
  EXPECT_DOUBLE_EQ(dispatch::now(), 2.5);
}

TEST_F(ManualClockTest, OnlyOneManualClockAtATime) {
  EXPECT_THROW(dispatch::ManualClock second, std::logic_error);
}

TEST_F(ManualClockTest, TimerOnAnotherQueueHandsItsTaskOverWhenDue) {
  dispatch::QueuePtr queue = dispatch::createSerialQueue("timers");
  std::atomic<bool> ran{false};
  std::string threadName;
  dispatch::after(1.0, queue, [&] {
    threadName = dispatch::currentThreadName();
    ran = true;
  });

  clock.advance(0.9);
  // A sync on a serial queue returns only after every task queued before it, so it shows whether
  // the timer's task was handed over yet.
  queue->sync([] {});  // anything handed over would have run before this
  EXPECT_FALSE(ran);
  clock.advance(0.1);
  queue->sync([] {});
  EXPECT_TRUE(ran);
  EXPECT_EQ(threadName, "timers");
}

TEST_F(ManualClockTest, MainQueueWorkFromAnotherThreadRunsOnTheMainThread) {
  std::vector<std::string> seen;
  std::thread background([&] {
    EXPECT_FALSE(dispatch::isMainThread());
    dispatch::mainQueue()->async([&] {
      seen.push_back(dispatch::isMainThread() ? dispatch::currentThreadName() : "not main");
    });
  });
  background.join();
  // The background thread has been joined, so the task is queued but still waiting for the main
  // thread.
  EXPECT_TRUE(seen.empty());  // nothing runs by itself under the manual clock

  clock.runPending();
  EXPECT_EQ(seen, std::vector<std::string>{"main"});
}

TEST_F(ManualClockTest, MainQueueSyncFromAnotherThreadWaitsForTheMainThread) {
  std::atomic<bool> returned{false};
  bool ranOnMain = false;
  std::thread background([&] {
    dispatch::mainQueue()->sync([&] { ranOnMain = dispatch::isMainThread(); });
    returned = true;
  });
  // runUntil drives the main loop on this thread so the background thread's sync task can run;
  // without it that thread would stay blocked and the join would hang.
  EXPECT_TRUE(dispatch::RunLoop::main().runUntil([&] { return returned.load(); }, 10.0));
  background.join();
  EXPECT_TRUE(ranOnMain);
}

}  // namespace
