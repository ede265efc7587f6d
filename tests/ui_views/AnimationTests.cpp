// Timed animations on the manual clock: presentation values on the way, completions, interruption.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/View.h"

namespace {

using platform::AffineTransform;
using platform::Color;
using platform::Rect;
using ui::AnimationCurve;
using ui::View;

// Each test gets its own manual clock and a fresh 100 by 100 view at the origin. Animation timing
// is driven only through this clock, so every presentation value and completion below depends on
// the exact amounts passed to advance().
class Animations : public ::testing::Test {
 protected:
  void TearDown() override {
    clock.advance(100);  // lets every animation end before the next test
    // The enabled switch is a static setting on View, so a test that turns animations off would
    // otherwise leave them off for every later test.
    View::setAnimationsEnabled(true);
  }
  platform::dispatch::ManualClock clock;
  std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 100, 100});
  // Holds one entry per completion call, in call order: true when the animation ran to its end,
  // false when something interrupted it.
  std::vector<bool> completions;
  // The returned callback captures the fixture, so it must only run while the fixture is alive;
  // TearDown's advance runs any outstanding completions before members are destroyed.
  std::function<void(bool)> record() {
    return [this](bool finished) { completions.push_back(finished); };
  }
};

// The table's progress values fit t for Linear, t squared for EaseIn (0.5 gives 0.25), 1 − (1 − t)
// squared for EaseOut (0.5 gives 0.75) and 3t² − 2t³ for EaseInOut (0.25 gives 0.1875 − 0.03125 =
// 0.15625).
TEST_F(Animations, PresentationFollowsTheCurve) {
  struct Case {
    AnimationCurve curve;
    double at;        // seconds into a 1 s animation
    double progress;  // of the way from 1 to 0
  } cases[] = {
      {AnimationCurve::Linear, 0.5, 0.5},       {AnimationCurve::Linear, 0.25, 0.25},
      {AnimationCurve::EaseInOut, 0.5, 0.5},    {AnimationCurve::EaseInOut, 0.25, 0.15625},
      {AnimationCurve::EaseIn, 0.5, 0.25},      {AnimationCurve::EaseOut, 0.5, 0.75},
      {AnimationCurve::EaseInOut, 1.0, 1.0},
  };
  for (const auto& c : cases) {
    view->setAlpha(1);
    // The clock keeps running across iterations, because each case ends one second later, so the
    // case time is measured from this start rather than from zero.
    const double start = clock.now();
    View::animate(1.0, [&] { view->setAlpha(0); }, {}, 0, c.curve);
    EXPECT_EQ(view->alpha(), 0) << "the model value is final at once";
    // Advances by whatever is still missing to reach c.at. For example, at 0.25 with no time spent
    // since start, it moves exactly 0.25.
    clock.advance(c.at - (clock.now() - start));
    // Opacity runs from 1 to 0, so the shown value is 1 − progress. For example, EaseIn at 0.5
    // shows 0.75.
    EXPECT_NEAR(view->layer().presentation().opacity, 1 - c.progress, 1e-9) << "at " << c.at;
    // Lets this animation run out before the next case sets alpha again, so that assignment does
    // not interrupt a running animation.
    clock.advance(1);
  }
}

// The frame goes from {0, 0, 100, 100} to {100, 0, 200, 100} over 2 s on a linear curve, so at 1 s
// every property is halfway.
TEST_F(Animations, FrameTransformAndColourMoveTogether) {
  view->setBackgroundColor(Color::black());
  View::animate(2.0, [&] {
    view->setFrame({100, 0, 200, 100});
    view->setTransform(AffineTransform::scale(3, 3));
    view->setBackgroundColor(Color::white());
  }, {}, 0, AnimationCurve::Linear);
  clock.advance(1.0);
  const auto p = view->layer().presentation();
  // Position is the centre: from (50, 50) to (200, 50), halfway is (125, 50). The width goes from
  // 100 to 200, so it shows 150; the scale goes from 1 to 3, so it shows 2; black to white gives
  // 0.5 grey.
  EXPECT_EQ(p.position, (platform::Point{125, 50}));
  EXPECT_EQ(p.bounds, (Rect{0, 0, 150, 100}));
  EXPECT_EQ(p.transform, AffineTransform::scale(2, 2));
  EXPECT_EQ(p.backgroundColor, (Color{0.5, 0.5, 0.5, 1}));
  EXPECT_TRUE(ui::animationsRunning());
  clock.advance(1.0);
  // Once the full two seconds have passed, nothing is running and the presentation equals the
  // model values.
  EXPECT_FALSE(ui::animationsRunning());
  EXPECT_EQ(view->layer().presentation().position, (platform::Point{200, 50}));
}

TEST_F(Animations, CompletionComesAfterDelayAndDuration) {
  View::animate(0.5, [&] { view->setCenter({0, 0}); }, record(), 0.25);
  clock.advance(0.2);
  EXPECT_EQ(view->layer().presentation().position, (platform::Point{50, 50})) << "still waiting for the delay";
  clock.advance(0.54);
  EXPECT_TRUE(completions.empty());
  clock.advance(0.01);
  EXPECT_EQ(completions, (std::vector<bool>{true}));
  EXPECT_EQ(view->layer().presentation().position, (platform::Point{0, 0}));
}

// Even with no property changed, the completion waits for the whole duration: nothing at 0.29 s,
// then true at 0.3 s.
TEST_F(Animations, ABlockThatChangesNothingStillCompletesAfterTheDuration) {
  View::animate(0.3, [] {}, record());
  clock.advance(0.29);
  EXPECT_TRUE(completions.empty());
  clock.advance(0.01);
  EXPECT_EQ(completions, (std::vector<bool>{true}));
}

// Both cases interrupt a linear fade from 1 to 0 at its halfway point, where the presentation
// shows 0.5.
TEST_F(Animations, ALaterChangeOfThePropertyInterruptsTheAnimation) {
  struct Case {
    const char* name;
    bool animated;
  } cases[] = {{"a later animation", true}, {"a plain assignment", false}};
  for (const auto& c : cases) {
    completions.clear();
    view->setAlpha(1);
    View::animate(1.0, [&] { view->setAlpha(0); }, record(), 0, AnimationCurve::Linear);
    clock.advance(0.5);
    if (c.animated) {
      View::animate(1.0, [&] { view->setAlpha(1); }, record(), 0, AnimationCurve::Linear);
    } else {
      view->setAlpha(0.8);
    }
    EXPECT_TRUE(completions.empty()) << c.name << ": not called from inside the change";
    // Runs queued work without moving time. The false completion arrives only here, so
    // interruption queues its completion instead of calling it from inside the setter.
    clock.runPending();
    EXPECT_EQ(completions, (std::vector<bool>{false})) << c.name;
    if (c.animated) {
      // The new animation starts where the old one showed the property.
      clock.advance(0.5);
      // The new animation runs from the shown 0.5 up to 1 over 1 s, so at 0.5 s it is at 0.5 + 0.5
      // × 0.5 = 0.75.
      EXPECT_NEAR(view->layer().presentation().opacity, 0.75, 1e-9) << c.name;
      clock.advance(0.5);
      EXPECT_EQ(completions, (std::vector<bool>{false, true})) << c.name;
    } else {
      // A plain assignment shows at once, with no animation toward 0.8.
      EXPECT_EQ(view->layer().presentation().opacity, 0.8) << c.name;
      // The interrupted animation's remaining time passes here, and it must not report a second
      // time.
      clock.advance(1);
      EXPECT_EQ(completions, (std::vector<bool>{false})) << c.name << ": no second call";
    }
  }
}

// Only a real change to the same property of the same layer interrupts. A different property, a
// different view and an assignment of the value already set all leave the fade to complete with
// true.
TEST_F(Animations, OtherPropertiesAndLayersDoNotInterrupt) {
  auto other = std::make_shared<View>();
  View::animate(1.0, [&] { view->setAlpha(0); }, record());
  view->setCenter({10, 10});
  other->setAlpha(0.5);
  view->setAlpha(0);  // the same value again is no change
  clock.advance(1.0);
  EXPECT_EQ(completions, (std::vector<bool>{true}));
}

// With animations off, the block's changes apply to the presentation at once and nothing runs. The
// completion is still deferred to the queue rather than called inside animate.
TEST_F(Animations, DisabledAnimationsApplyAtOnceAndCompleteLater) {
  View::setAnimationsEnabled(false);
  EXPECT_FALSE(View::areAnimationsEnabled());
  View::animate(1.0, [&] { view->setAlpha(0.25); }, record());
  EXPECT_EQ(view->layer().presentation().opacity, 0.25);
  EXPECT_FALSE(ui::animationsRunning());
  EXPECT_TRUE(completions.empty());
  clock.runPending();
  EXPECT_EQ(completions, (std::vector<bool>{true}));
}

// A zero duration behaves like disabled animations: it shows the change at once and delivers a
// true completion through the queue.
TEST_F(Animations, ZeroDurationIsImmediate) {
  View::animate(0, [&] { view->setCenter({1, 2}); }, record());
  EXPECT_EQ(view->layer().presentation().position, (platform::Point{1, 2}));
  clock.runPending();
  EXPECT_EQ(completions, (std::vector<bool>{true}));
}

// The outer fade lasts 2 s and the inner one 1 s, both linear. At 0.5 s the outer shows 1 − 0.25 =
// 0.75 and the inner shows 1 − 0.5 = 0.5. The inner finishes at 1 s and the outer at 2 s, hence
// the order 1 then 2.
TEST_F(Animations, NestedBlocksUseTheirOwnParameters) {
  auto inner = std::make_shared<View>(Rect{0, 0, 10, 10});
  std::vector<int> order;
  View::animate(2.0, [&] {
    view->setAlpha(0);
    View::animate(1.0, [&] { inner->setAlpha(0); }, [&](bool) { order.push_back(1); }, 0, AnimationCurve::Linear);
  }, [&](bool) { order.push_back(2); }, 0, AnimationCurve::Linear);
  clock.advance(0.5);
  EXPECT_NEAR(view->layer().presentation().opacity, 0.75, 1e-9);
  EXPECT_NEAR(inner->layer().presentation().opacity, 0.5, 1e-9);
  clock.advance(1.5);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// A view constructed inside the block starts at its final geometry: the centre of {50, 50, 10, 10}
// is (55, 55) immediately, with no time advanced.
TEST_F(Animations, AViewBeingMadeIsNotAnimatedIntoPlace) {
  std::shared_ptr<View> made;
  View::animate(1.0, [&] { made = std::make_shared<View>(Rect{50, 50, 10, 10}); });
  EXPECT_EQ(made->layer().presentation().position, (platform::Point{55, 55}));
}

TEST_F(Animations, TheDisplayIsMarkedWhileAnimating) {
  // Consumes any earlier mark, so the check after animate sees only the mark this animation sets.
  ui::takeNeedsDisplay();
  View::animate(1.0, [&] { view->setAlpha(0); });
  EXPECT_TRUE(ui::takeNeedsDisplay());
  EXPECT_TRUE(ui::needsContinuousRedraw());
  clock.advance(1.0);
  EXPECT_FALSE(ui::animationsRunning());
}

}  // namespace
