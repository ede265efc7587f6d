// The runner's care of the home screen, on the manual clock: restart pauses, the watchdog, ends in
// order told from ends nobody asked for, what the home screen says on its heartbeat socket, and
// the wallpaper plug-ins off after the home screen kept ending, until a respring.

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "device/home/HostProcess.h"
#include "device/runner/HostSupervisor.h"
#include "platform/dispatch/Dispatch.h"

namespace runner_test {
namespace {

using runner::HostSupervisor;
using Strings = std::vector<std::string>;

// An end as the runner sees it: the status waitpid gives, and whether the home screen said on its
// heartbeat socket, before it, that it ends in order.
struct End {
  int status = 0;
  bool saidInOrder = false;
};
constexpr End kCrashed{SIGSEGV};  // killed by SIGSEGV
constexpr End kKilled{SIGKILL};
constexpr End kExitedInOrder{0, true};  // a respring: said so, then exit status 0
constexpr End kExitedUnasked{0};        // exit status 0 that nobody asked for
constexpr End kExitedWithOne{1 << 8};   // exit status 1

std::string endingInOrder() { return std::string(home::kEndingInOrderMessage) + "\n"; }

class HostSupervisorTest : public testing::Test {
 protected:
  // Starts the home screen, lets it live `seconds` and ends it so.
  HostSupervisor::Restart liveAndEnd(double seconds, End end) {
    supervisor_.started();
    clock_.advance(seconds);
    if (end.saidInOrder) {
      EXPECT_TRUE(supervisor_.received(endingInOrder()).empty());
    }
    return supervisor_.ended(end.status);
  }

  platform::dispatch::ManualClock clock_;
  HostSupervisor supervisor_;
};

TEST_F(HostSupervisorTest, AHomeScreenThatEndsSoonIsStartedAgainAfterAGrowingPause) {
  const struct {
    double lived;
    End end;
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
    const auto restart = liveAndEnd(step.lived, step.end);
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
  const auto restart = supervisor_.ended(kKilled.status);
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
  EXPECT_EQ(supervisor_.ended(kKilled.status).arguments, (Strings{"--plugins-off", "--after-hang"}));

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
  EXPECT_EQ(supervisor_.ended(kKilled.status).arguments, (Strings{"--plugins-off", "--after-hang"}));
}

TEST_F(HostSupervisorTest, AnEndIsInOrderOnlyWhenTheHomeScreenSaidSoAndExitedWithZero) {
  constexpr const char* kUnasked = " without being asked to (a fault)";
  const struct {
    const char* what;
    End end;
    bool watched;
    const char* remark;
    bool fault;
  } cases[] = {
      {"said so, then status 0", kExitedInOrder, true, "", false},
      {"status 0 unsaid (_exit(0) in a plug-in)", kExitedUnasked, true, kUnasked, true},
      {"said so, then killed", {SIGSEGV, true}, true, "", true},
      {"said so, then status 1", {1 << 8, true}, true, "", true},
      {"no heartbeat socket to say it on: status 0", kExitedUnasked, false, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostSupervisor supervisor;
    // Two faults before: a third turns the plug-ins off; an end in order starts the count anew.
    for (int i = 0; i < 2; ++i) {
      supervisor.started();
      clock_.advance(30);
      supervisor.ended(kCrashed.status);
    }
    supervisor.started(c.watched);
    clock_.advance(10);
    if (c.end.saidInOrder) supervisor.received(endingInOrder());
    const auto restart = supervisor.ended(c.end.status);
    EXPECT_EQ(restart.remark, c.remark);
    EXPECT_EQ(supervisor.pluginsOff(), c.fault);
    EXPECT_EQ(restart.arguments, c.fault ? Strings{"--plugins-off"} : Strings{});
  }
}

TEST_F(HostSupervisorTest, AnExitNobodyAskedForCountsAsAFaultAtAnyPause) {
  // Each after 30 s of drawing: never a quick exit, and never the respring it was taken for.
  EXPECT_EQ(liveAndEnd(30, kExitedUnasked).arguments, Strings{});
  EXPECT_EQ(liveAndEnd(20, kExitedUnasked).arguments, Strings{});
  const auto restart = liveAndEnd(5, kExitedUnasked);
  EXPECT_EQ(restart.arguments, Strings{"--plugins-off"});
  EXPECT_EQ(restart.next,
            "it ended 3 times within 60 s: starting it with the wallpaper plug-ins off until the next respring");
  // What the home screen before said does not count for the next one.
  EXPECT_EQ(liveAndEnd(30, kExitedInOrder).remark, "");
  EXPECT_EQ(liveAndEnd(30, kExitedUnasked).remark, " without being asked to (a fault)");
}

TEST_F(HostSupervisorTest, WhatComesOnTheHeartbeatSocketIsBeatsAndLinesToSay) {
  const double timeout = supervisor_.settings().watchdogSeconds;
  supervisor_.started();
  clock_.advance(timeout - 1);
  // A line in pieces, between beats; its full stops are its own.
  EXPECT_EQ(supervisor_.received(".."), Strings{});
  const std::string prefix = home::kRunnerLinePrefix;
  EXPECT_EQ(supervisor_.received(prefix + "Safe mode: A.bundle took the home"), Strings{});
  clock_.advance(timeout - 1);
  EXPECT_FALSE(supervisor_.silent());  // a piece of a message is a beat too
  EXPECT_EQ(supervisor_.received(" screen down while it was drawing. Then...\n." + prefix + "second\n."),
            (Strings{"Safe mode: A.bundle took the home screen down while it was drawing. Then...", "second"}));
  // Lines of no known kind are dropped; an endless one is cut.
  EXPECT_EQ(supervisor_.received("something else\n"), Strings{});
  const std::string endless(3 * home::kLongestRunnerMessage, 'x');
  const auto cut = supervisor_.received(prefix + endless + "\n");
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].size(), home::kLongestRunnerMessage - prefix.size());
  // The word that it ends in order is no line to say.
  EXPECT_EQ(supervisor_.received(endingInOrder()), Strings{});
  EXPECT_EQ(supervisor_.ended(0).remark, "");
}

}  // namespace
}  // namespace runner_test
