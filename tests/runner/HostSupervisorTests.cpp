// The runner's care of the home screen, on the manual clock: restart pauses, the watchdog, and
// the wallpaper plug-ins off after the home screen kept ending, until a respring.

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "device/runner/HostSupervisor.h"
#include "platform/dispatch/Dispatch.h"

namespace runner_test {
namespace {

using runner::HostSupervisor;
using Strings = std::vector<std::string>;

constexpr int kCrashed = SIGSEGV;           // waitpid's status of a process killed by SIGSEGV
constexpr int kKilled = SIGKILL;
constexpr int kExitedInOrder = 0;           // exit status 0
constexpr int kExitedWithOne = 1 << 8;      // exit status 1

class HostSupervisorTest : public testing::Test {
 protected:
  // Starts the home screen, lets it live `seconds` and ends it with `status`.
  HostSupervisor::Restart liveAndEnd(double seconds, int status) {
    supervisor_.started();
    clock_.advance(seconds);
    return supervisor_.ended(status);
  }

  platform::dispatch::ManualClock clock_;
  HostSupervisor supervisor_;
};

TEST_F(HostSupervisorTest, AHomeScreenThatEndsSoonIsStartedAgainAfterAGrowingPause) {
  const struct {
    double lived;
    int status;
    double pause;
    const char* next;
  } steps[] = {
      {0.5, kExitedInOrder, 1, "starting it again in 1 s"},
      {0.5, kExitedInOrder, 2, "starting it again in 2 s"},
      {0.5, kExitedInOrder, 4, "starting it again in 4 s"},
      {0.5, kExitedInOrder, 8, "starting it again in 8 s"},
      {0.5, kExitedInOrder, 8, "starting it again in 8 s"},
      {30, kExitedInOrder, 0, "starting it again"},  // it ran a while: at once
      {0.5, kExitedInOrder, 1, "starting it again in 1 s"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.next);
    const auto restart = liveAndEnd(step.lived, step.status);
    EXPECT_EQ(restart.pause, step.pause);
    EXPECT_EQ(restart.next, step.next);
    EXPECT_EQ(restart.arguments, Strings{});
    clock_.advance(restart.pause);
  }
}

TEST_F(HostSupervisorTest, AHomeScreenSilentForTheWatchdogsTimeIsEndedAndTheNextOneToldSo) {
  const double timeout = supervisor_.settings().watchdogSeconds;
  EXPECT_FALSE(supervisor_.secondsUntilSilent());  // none runs
  supervisor_.started();
  EXPECT_EQ(supervisor_.secondsUntilSilent(), timeout);  // counted from the start: a hang at dlopen
  for (int i = 0; i < 20; ++i) {  // beating twice a second: never silent
    clock_.advance(0.5);
    supervisor_.beat();
    EXPECT_FALSE(supervisor_.silent());
  }
  clock_.advance(timeout - 0.01);
  EXPECT_FALSE(supervisor_.silent());
  EXPECT_NEAR(*supervisor_.secondsUntilSilent(), 0.01, 1e-9);
  clock_.advance(0.01);
  EXPECT_TRUE(supervisor_.silent());

  supervisor_.endingForSilence();
  EXPECT_FALSE(supervisor_.silent());  // asked once
  EXPECT_FALSE(supervisor_.secondsUntilSilent());
  clock_.advance(0.05);
  const auto restart = supervisor_.ended(kKilled);
  EXPECT_EQ(restart.arguments, Strings{"--after-hang"});
  EXPECT_EQ(restart.pause, 0);  // it lived longer than a quick exit

  // The next one, told so, lives on; the one after is told nothing.
  clock_.advance(restart.pause);
  EXPECT_EQ(liveAndEnd(30, kExitedInOrder).arguments, Strings{});

  // One without a heartbeat socket (none could be made) is never taken for silent.
  supervisor_.started(false);
  clock_.advance(10 * timeout);
  EXPECT_FALSE(supervisor_.silent());
  EXPECT_FALSE(supervisor_.secondsUntilSilent());
}

TEST_F(HostSupervisorTest, AHomeScreenThatKeepsEndingGetsThePlugInsOffUntilARespring) {
  // Two faults, then a long quiet: the window has passed, so two more do not reach three in it.
  liveAndEnd(0.5, kCrashed);
  liveAndEnd(0.5, kExitedWithOne);
  clock_.advance(61);
  EXPECT_EQ(liveAndEnd(0.5, kCrashed).arguments, Strings{});
  auto restart = liveAndEnd(0.5, kCrashed);
  EXPECT_EQ(restart.arguments, Strings{});

  // The third within 60 s.
  restart = liveAndEnd(0.5, kCrashed);
  EXPECT_EQ(restart.arguments, Strings{"--plugins-off"});
  EXPECT_EQ(restart.pause, 0);
  EXPECT_EQ(restart.next, "it ended 3 times within 60 s: starting it with the wallpaper plug-ins off until the next respring");
  EXPECT_TRUE(supervisor_.pluginsOff());

  // Ending again, by a fault or a hang, keeps them off.
  restart = liveAndEnd(0.5, kCrashed);
  EXPECT_EQ(restart.arguments, Strings{"--plugins-off"});
  EXPECT_EQ(restart.next, "starting it again in 1 s");
  supervisor_.started();
  clock_.advance(10);
  ASSERT_TRUE(supervisor_.silent());
  supervisor_.endingForSilence();
  EXPECT_EQ(supervisor_.ended(kKilled).arguments, (Strings{"--plugins-off", "--after-hang"}));

  // A respring (ended in order) switches them on again, and the count starts anew.
  restart = liveAndEnd(30, kExitedInOrder);
  EXPECT_EQ(restart.arguments, Strings{});
  EXPECT_EQ(restart.next, "starting it again with the wallpaper plug-ins on");
  EXPECT_FALSE(supervisor_.pluginsOff());
  EXPECT_EQ(liveAndEnd(0.5, kCrashed).arguments, Strings{});
  EXPECT_EQ(liveAndEnd(0.5, kCrashed).arguments, Strings{});
  EXPECT_EQ(liveAndEnd(0.5, kCrashed).arguments, Strings{"--plugins-off"});
}

TEST_F(HostSupervisorTest, AHangThatMakesTheThirdFaultTurnsThePlugInsOffAndTellsOfTheHang) {
  liveAndEnd(7, kCrashed);
  liveAndEnd(7, kCrashed);
  supervisor_.started();
  clock_.advance(supervisor_.settings().watchdogSeconds);
  ASSERT_TRUE(supervisor_.silent());
  supervisor_.endingForSilence();
  EXPECT_EQ(supervisor_.ended(kKilled).arguments, (Strings{"--plugins-off", "--after-hang"}));
}

}  // namespace
}  // namespace runner_test
