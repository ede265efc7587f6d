// Scroll view: dragging by touches, limits and bouncing, paging snap, animated offsets.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::ScrollView;

// Logs named delegate events in order, and counts didScroll on its own because it fires on every
// step of a drag.
struct Recorder : ui::ScrollViewDelegate {
  std::vector<std::string> calls;
  int scrolls = 0;
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("willBeginDragging"); }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    calls.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
  }
  void scrollViewDidEndDecelerating(ScrollView&) override { calls.push_back("didEndDecelerating"); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { calls.push_back("didEndScrollingAnimation"); }
};

// Shows 320x1000 content through a 320x480 view, so the vertical offset runs from 0 to 1000 − 480
// = 520.
class ScrollViewTest : public controls_test::WindowTest {
 protected:
  ScrollViewTest() {
    scroll->setContentSize({320, 1000});
    scroll->setDelegate(&recorder);
    window->addSubview(scroll);
  }
  Recorder recorder;
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
};

TEST_F(ScrollViewTest, TheContentFollowsTheFingerAndStaysWhereItWasLeft) {
  // The finger goes 100 up and 10 right. y follows to 100, and x stays 0 because the content is no
  // wider than the view.
  drag({160, 300}, {170, 200});
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 100})) << "only the vertical axis scrolls";
  EXPECT_EQ(scroll->bounds().origin, scroll->contentOffset());
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
  EXPECT_GT(recorder.scrolls, 0);
  // The release starts no movement: a second later the offset is still 100.
  clock.advance(1);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 100}));
}

TEST_F(ScrollViewTest, PullingBeyondTheEdgeBouncesBackOrStops) {
  struct Case {
    bool bounces;
    Point from, to;
    double whileHeld, settled;
  };
  // With bouncing, a pull past the edge moves the content half as far as the finger. From the top,
  // 100 down gives −50, then it springs back to 0. From the bottom limit 520, 300 up gives 520 +
  // 150 = 670, then it settles at 520.
  const Case cases[] = {
      {true, {160, 100}, {160, 200}, -50, 0},       // top: half the finger's way, then back
      {false, {160, 100}, {160, 200}, 0, 0},        // top: held at the limit
      {true, {160, 400}, {160, 100}, 520 + 150, 520},  // from the bottom limit (1000 - 480) on
  };
  for (const Case& c : cases) {
    scroll->setBounces(c.bounces);
    // A start point at y 400 marks the bottom case, which begins at the lower limit of 520; the
    // others begin at 0.
    scroll->setContentOffset({0, c.from.y == 400 ? 520.0 : 0.0});
    window->sendTouchBegan(1, c.from);
    // Ten moves, one frame apart, each a tenth of the way from start to end.
    for (int i = 1; i <= 10; ++i) {
      clock.advance(controls_test::kFrame);
      window->sendTouchMoved(1, {c.from.x, c.from.y + (c.to.y - c.from.y) * i / 10});
    }
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.whileHeld) << "bounces " << c.bounces;
    // The finger stays still for 0.2 s before lifting, so the settled values come from the edge
    // alone.
    clock.advance(0.2);
    window->sendTouchEnded(1, c.to);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, c.settled) << "bounces " << c.bounces;
    EXPECT_FALSE(scroll->isDecelerating());
  }
}

TEST_F(ScrollViewTest, AFlickDeceleratesInsideTheLimits) {
  // Three quick steps with no rest before release leave speed, so the view keeps moving after the
  // finger lifts.
  drag({160, 400}, {160, 250}, 3, false);
  EXPECT_TRUE(scroll->isDecelerating());
  const double atRelease = scroll->contentOffset().y;
  clock.advance(5);
  EXPECT_GT(scroll->contentOffset().y, atRelease);
  EXPECT_LE(scroll->contentOffset().y, 520);
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_EQ(recorder.calls.back(), "didEndDecelerating");
  // Once the deceleration ends, no timer is left on the fixture clock.
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

// The delegate drops the last owner of the scroll view from inside a step of its movement (a
// flick's deceleration, the spring back from beyond the edge): the step ends unharmed (run under
// AddressSanitizer, a use after free would show here) and nothing fires into the view afterwards.
TEST_F(ScrollViewTest, TheDelegateMayReleaseTheViewWhileItMoves) {
  // Once deceleration has begun, the next didScroll takes the view out of the window and resets
  // the test's pointer, which is its last owner. The view is destroyed inside its own step.
  struct Releaser : ui::ScrollViewDelegate {
    std::shared_ptr<ScrollView>* owner = nullptr;
    bool moving = false;
    void scrollViewWillBeginDecelerating(ScrollView&) override { moving = true; }
    void scrollViewDidScroll(ScrollView& view) override {
      if (!moving) return;
      view.removeFromSuperview();
      owner->reset();
    }
  };
  const struct {
    const char* name;
    Point from, to;
    int steps;
    bool rest;
  } cases[] = {
      {"flick", {160, 400}, {160, 250}, 3, false},
      {"spring back", {160, 100}, {160, 300}, 10, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a new view, because the one before was destroyed.
    scroll = std::make_shared<ScrollView>(Rect{0, 0, 320, 480});
    scroll->setContentSize({320, 1000});
    window->addSubview(scroll);
    Releaser releaser;
    releaser.owner = &scroll;
    scroll->setDelegate(&releaser);
    // Watches for destruction without keeping the view alive.
    const std::weak_ptr<ScrollView> watched = scroll;

    drag(c.from, c.to, c.steps, c.rest);
    ASSERT_TRUE(releaser.moving);
    // The drag alone must not trigger the release: the view still exists and is moving.
    ASSERT_TRUE(scroll && scroll->isDecelerating());
    // One frame runs one step, and that step's didScroll drops the last owner.
    clock.advance(controls_test::kFrame);
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1);
  }
}

TEST_F(ScrollViewTest, PagingSnapsToTheNearestOrFlickedPage) {
  // Three pages of 320 side by side. The cases run in order, each starting from the page the last
  // one left.
  scroll->setContentSize({960, 480});
  scroll->setPagingEnabled(true);
  struct Case {
    const char* name;
    double fingerDx;
    bool rest;
    double page;
  };
  // −100 is under half a page (160), so it snaps back. −200 is past half, so the page turns. A
  // short −40 flick still turns the page. At page 2, the last, a −200 drag stays put. A +40 flick
  // goes back one page.
  const Case cases[] = {
      {"short drag snaps back", -100, true, 0},
      {"past half turns the page", -200, true, 1},
      {"a flick turns the page", -40, false, 2},
      {"no page past the last", -200, true, 2},
      {"back by a flick", 40, false, 1},
  };
  for (const Case& c : cases) {
    drag({200, 200}, {200 + c.fingerDx, 200}, 5, c.rest);
    clock.advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x, c.page * 320) << c.name;
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 0) << c.name;
  }
}

TEST_F(ScrollViewTest, AnimatedOffsetArrivesOnTheClock) {
  // The offset does not move at once. It is partway at 0.15 s and arrives by 0.35 s, and the only
  // delegate call is the end of the scrolling animation.
  scroll->setContentOffset({0, 300}, true);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  clock.advance(0.15);
  EXPECT_GT(scroll->contentOffset().y, 0);
  EXPECT_LT(scroll->contentOffset().y, 300);
  clock.advance(0.2);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"didEndScrollingAnimation"}));
}

TEST_F(ScrollViewTest, DisabledScrollingAndButtonsInside) {
  auto button = ui::Button::buttonWithType();
  button->setFrame({0, 100, 320, 60});
  scroll->addSubview(button);
  int taps = 0;
  button->addTarget([&taps](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);

  // The button spans y 100–160 in the content. Dragging 100 up from y 130 scrolls the offset to
  // 100 instead of tapping the button.
  drag({160, 130}, {160, 30});  // a drag that starts on the button scrolls and taps nothing
  EXPECT_EQ(taps, 0);
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 100);
  tap({160, 30});  // the button is now at 0...60 on screen
  EXPECT_EQ(taps, 1);

  // With scrolling off, a 200-point drag leaves the offset at 100.
  scroll->setScrollEnabled(false);
  drag({160, 300}, {160, 100});
  EXPECT_DOUBLE_EQ(scroll->contentOffset().y, 100);
}

}  // namespace
