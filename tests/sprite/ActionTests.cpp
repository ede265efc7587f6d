// Actions on the manual clock: turns spread over their duration and brought up to the time of each
// frame, repeats without drift, instant actions at the next frame, completions, removal.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/sprite/Scene.h"
#include "platform/sprite/SpriteNode.h"

namespace {

using sprite::Action;
using sprite::Node;
using sprite::Scene;
constexpr double kPi = std::numbers::pi;

// Each test starts with one node already in the scene, so processFrame reaches it. Time moves only
// through clock.advance, starting from the clock's initial now().
class ActionTest : public ::testing::Test {
 protected:
  ActionTest() { scene->addChild(node); }
  // Moves the clock and processes a frame at the new time.
  void frameAfter(double seconds) {
    clock.advance(seconds);
    scene->processFrame(clock.now());
  }

  platform::dispatch::ManualClock clock;
  std::shared_ptr<Scene> scene = Scene::sceneWithSize({100, 100});
  std::shared_ptr<Node> node = Node::node();
};

// A turn of π over 2 s goes π·0.5/2 = π/4 after 0.5 s and π/2 after 1 s. At 6 s it stays at π; the
// completion runs exactly once and the action is dropped.
TEST_F(ActionTest, RotateBySpreadsTheTurnOverItsDurationAndEndsWithTheCompletion) {
  int completions = 0;
  node->runAction(Action::rotateByAngle(kPi, 2), [&] { ++completions; });
  EXPECT_TRUE(node->hasActions());
  frameAfter(0.5);
  EXPECT_NEAR(node->zRotation(), kPi / 4, 1e-12);
  frameAfter(0.5);
  EXPECT_NEAR(node->zRotation(), kPi / 2, 1e-12);
  EXPECT_EQ(completions, 0);
  frameAfter(5);
  EXPECT_NEAR(node->zRotation(), kPi, 1e-12);  // never beyond the angle
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(node->hasActions());
  frameAfter(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(clock.pendingTimers(), 0u);  // actions need no timers
}

TEST_F(ActionTest, NothingMovesBetweenFrames) {
  node->runAction(Action::rotateByAngle(1, 1));
  clock.advance(0.5);
  EXPECT_EQ(node->zRotation(), 0);  // not until a frame is processed
  scene->processFrame(clock.now());
  EXPECT_NEAR(node->zRotation(), 0.5, 1e-12);
}

// A zero-duration action applies its whole angle at the first frame: 0.25 − 1 = −0.75.
TEST_F(ActionTest, AnInstantActionTakesEffectAtTheNextFrame) {
  node->setZRotation(0.25);
  node->runAction(Action::rotateByAngle(-1, 0));
  EXPECT_EQ(node->zRotation(), 0.25);
  scene->processFrame(clock.now());
  EXPECT_NEAR(node->zRotation(), -0.75, 1e-12);
  EXPECT_FALSE(node->hasActions());
}

// Both runs add to the same rotation. After 15 s the endless turn gives −2π·15/60 = −π/2, and the
// instant one adds −π/2, for −π in all.
TEST_F(ActionTest, RunsOnOneNodeAddUp) {
  node->runAction(Action::repeatActionForever(Action::rotateByAngle(-2 * kPi, 60)));
  node->runAction(Action::rotateByAngle(-kPi / 2, 0));
  frameAfter(15);
  EXPECT_NEAR(node->zRotation(), -kPi, 1e-12);
}

// One action object runs on two nodes with separate progress. The first node is evaluated 400
// times at uneven steps, the second only once at the end. Both must reach −2π·75/60 = −2.5π within
// 1e-9, so the angle must follow the elapsed time, not a sum of per-frame steps.
TEST_F(ActionTest, RepeatForeverTurnsOnWithoutDriftWhateverTheFrameTimes) {
  const auto turn = Action::repeatActionForever(Action::rotateByAngle(-2 * kPi, 60));
  EXPECT_TRUE(std::isinf(turn->duration()));
  node->runAction(turn);
  auto other = Node::node();
  scene->addChild(other);
  other->runAction(turn);  // one action, two runs
  // Uneven frames for one node, then one frame at the end for both.
  std::vector<Node::FinishedAction> finished;
  for (int i = 0; i < 400; ++i) {
    // The steps cycle through 0.0167, 0.0297 and 0.0427 s. The 400 steps add up to 400·0.0167 +
    // 0.013·399 ≈ 11.867 s.
    clock.advance(0.0167 + 0.013 * (i % 3));
    node->evaluateActions(clock.now(), finished);
  }
  // Advances from about 11.867 s to exactly 75 s, so both nodes are compared at the same time.
  frameAfter(75 - clock.now());
  const double expected = -2 * kPi * 75 / 60;
  EXPECT_NEAR(node->zRotation(), expected, 1e-9);
  EXPECT_NEAR(other->zRotation(), expected, 1e-9);
  EXPECT_TRUE(node->hasActions());
}

// Three runs of a 1 s turn last 3 s. At 2.5 s the node has turned 2.5; at 12.5 s it is held at 3,
// and the completion has run once.
TEST_F(ActionTest, RepeatCountRunsTheActionThatManyTimesThenEnds) {
  int completions = 0;
  const auto repeat = Action::repeatAction(Action::rotateByAngle(1, 1), 3);
  EXPECT_EQ(repeat->duration(), 3);
  node->runAction(repeat, [&] { ++completions; });
  frameAfter(2.5);
  EXPECT_NEAR(node->zRotation(), 2.5, 1e-12);
  frameAfter(10);
  EXPECT_NEAR(node->zRotation(), 3, 1e-12);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(node->hasActions());
}

// Four repeats of an instant turn add 4 in one frame. A repeat count of 0 ends at once without
// turning.
TEST_F(ActionTest, RepeatsOfAnInstantAction) {
  node->runAction(Action::repeatAction(Action::rotateByAngle(1, 0), 4));
  node->runAction(Action::repeatAction(Action::rotateByAngle(100, 1), 0));  // ends at once, turns nothing
  scene->processFrame(clock.now());
  EXPECT_NEAR(node->zRotation(), 4, 1e-12);
  EXPECT_FALSE(node->hasActions());

  // The three frames that follow (two of them after 1 s steps) add one turn each: 4 + 3 = 7.
  node->runAction(Action::repeatActionForever(Action::rotateByAngle(1, 0)));  // once a frame
  scene->processFrame(clock.now());
  frameAfter(1);
  frameAfter(1);
  EXPECT_NEAR(node->zRotation(), 7, 1e-12);
}

// Removal at 1 s leaves the turn at 1 of 2. Later frames change nothing, and the completion is
// never called.
TEST_F(ActionTest, RemovedActionsStopAndNeverComplete) {
  bool completed = false;
  node->runAction(Action::rotateByAngle(2, 2), [&] { completed = true; });
  frameAfter(1);
  node->removeAllActions();
  frameAfter(5);
  EXPECT_NEAR(node->zRotation(), 1, 1e-12);
  EXPECT_FALSE(completed);
}

// The first completion takes its node out of the scene and drops the test's pointer to it while
// the completion is still running. The second node's completion must still run afterwards, in
// order 1 then 2, leaving one child.
TEST_F(ActionTest, ACompletionMayRemoveItsNodeAndTheNextOneStillRuns) {
  auto second = Node::node();
  scene->addChild(second);
  std::vector<int> order;
  node->runAction(Action::rotateByAngle(1, 1), [&] {
    order.push_back(1);
    node->removeFromParent();
    node.reset();  // the last outside owner goes while the completion runs
  });
  second->runAction(Action::rotateByAngle(1, 1), [&] { order.push_back(2); });
  frameAfter(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(scene->children().size(), 1u);
}

// A frame reaches the grandchild's actions as well as the scene's own, since the scene is a node
// too.
TEST_F(ActionTest, ActionsOfEveryNodeDownTheTreeRun) {
  auto child = Node::node();
  node->addChild(child);
  child->runAction(Action::rotateByAngle(1, 1));
  scene->runAction(Action::rotateByAngle(2, 1));
  frameAfter(1);
  EXPECT_NEAR(child->zRotation(), 1, 1e-12);
  EXPECT_NEAR(scene->zRotation(), 2, 1e-12);
}

}  // namespace
