// dispatch::apply: every iteration once, on several threads when there are helpers to be had, a
// caller that finishes alone when the pool is busy, loops inside loops, and an iteration that
// throws.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Gate.h"
#include "platform/dispatch/Dispatch.h"

namespace dispatch = platform::dispatch;
using dispatch_test::Gate;

namespace {

TEST(ApplyTest, RunsEveryIterationOnceAndReturnsWhenAllHaveRun) {
  const struct {
    std::size_t iterations;
    unsigned threads;
  } cases[] = {{0, 0}, {1, 0}, {7, 1}, {1000, 0}, {1000, 3}, {5, 64}};
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> runs(c.iterations);
    dispatch::apply(c.iterations, [&](std::size_t i) { runs[i].fetch_add(1); }, c.threads);
    for (std::size_t i = 0; i < c.iterations; ++i) {
      ASSERT_EQ(runs[i].load(), 1) << "iteration " << i << " of " << c.iterations << " on " << c.threads;
    }
  }
}

TEST(ApplyTest, SpreadsOverThreadsAndOneThreadKeepsItOnTheCaller) {
  // Each iteration waits until two threads are inside at once (or gives up), so that two threads
  // are seen whenever the pool has a thread to lend.
  std::mutex mutex;
  std::set<std::thread::id> seen;
  std::atomic<int> inside{0};
  dispatch::apply(
      8,
      [&](std::size_t) {
        {
          std::lock_guard lock(mutex);
          seen.insert(std::this_thread::get_id());
        }
        inside.fetch_add(1);
        dispatch_test::eventually([&] { return inside.load() >= 2; });
      },
      2);
  EXPECT_EQ(seen.size(), 2u);

  seen.clear();
  dispatch::apply(
      100,
      [&](std::size_t) {
        std::lock_guard lock(mutex);
        seen.insert(std::this_thread::get_id());
      },
      1);
  EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(ApplyTest, TheCallerFinishesAloneWhileThePoolIsBusyAndLateHelpersDoNothing) {
  // Every pool thread held: the loop runs on the caller; the helpers it asked for start only when
  // the pool is let go, long after the loop (and its work function) has gone.
  Gate release;
  std::atomic<int> held{0};
  const unsigned poolThreads = std::max(8u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < poolThreads; ++i) {
    dispatch::globalQueue(dispatch::Priority::Low)->async([&] {
      held.fetch_add(1);
      release.wait();
    });
  }
  ASSERT_TRUE(dispatch_test::eventually([&] { return held.load() == static_cast<int>(poolThreads); }));
  std::atomic<int> sum{0};
  {
    std::vector<int> values(50, 2);
    dispatch::apply(values.size(), [&](std::size_t i) { sum.fetch_add(values[i]); }, 8);
  }
  EXPECT_EQ(sum.load(), 100);
  release.open();
  EXPECT_TRUE(dispatch::finishBackgroundWork(10));
  EXPECT_EQ(sum.load(), 100);
}

TEST(ApplyTest, LoopsInsideLoopsEnd) {
  std::atomic<int> count{0};
  dispatch::apply(16, [&](std::size_t) { dispatch::apply(16, [&](std::size_t) { count.fetch_add(1); }, 8); }, 8);
  EXPECT_EQ(count.load(), 256);
}

TEST(ApplyTest, AnIterationThatThrowsReachesTheCallerAfterTheOthers) {
  std::atomic<int> finished{0};
  EXPECT_THROW(dispatch::apply(
                   64,
                   [&](std::size_t i) {
                     if (i == 3) throw std::runtime_error("iteration 3");
                     finished.fetch_add(1);
                   },
                   4),
               std::runtime_error);
  EXPECT_LE(finished.load(), 63);  // those not begun once it threw are skipped
  // The loop is over: nothing runs later.
  const int after = finished.load();
  EXPECT_TRUE(dispatch::finishBackgroundWork(10));
  EXPECT_EQ(finished.load(), after);
}

TEST(ApplyTest, AvailableCoresFollowTheAffinity) {
  EXPECT_GE(dispatch::availableCores(), 1u);
  EXPECT_LE(dispatch::availableCores(), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
