// Touch delivery through windows, views and gesture recognizers; tap and pan; shake.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace {

using platform::AffineTransform;
using platform::Point;
using platform::Rect;
using ui::GestureState;
using ui::View;
using ui::Window;
using Log = std::vector<std::string>;

// Logs each touch phase under its name without calling View's handlers, so a touch it takes does
// not travel further up the chain.
class Recorder : public View {
 public:
  Recorder(Rect frame, std::string name, Log* log) : View(frame), name_(std::move(name)), log_(log) {}
  void touchesBegan(const ui::TouchSet&, const ui::Event&) override { log_->push_back(name_ + ".began"); }
  void touchesMoved(const ui::TouchSet&, const ui::Event&) override { log_->push_back(name_ + ".moved"); }
  void touchesEnded(const ui::TouchSet&, const ui::Event&) override { log_->push_back(name_ + ".ended"); }
  void touchesCancelled(const ui::TouchSet&, const ui::Event&) override { log_->push_back(name_ + ".cancelled"); }

 private:
  std::string name_;
  // Not owned: it points at the fixture's log, which is declared before the views and so outlives
  // them.
  Log* log_;
};

// A tap recognizer that notes the touches it sees before handling them.
class ProbeTap : public ui::TapGestureRecognizer {
 public:
  // The action logs tap.action, and each override logs before calling the base handler, so the log
  // shows the order of delivery.
  explicit ProbeTap(Log* log)
      : TapGestureRecognizer([log](ui::GestureRecognizer&) { log->push_back("tap.action"); }), log_(log) {}
  void touchesBegan(const ui::TouchSet& t, const ui::Event& e) override {
    log_->push_back("tap.began");
    TapGestureRecognizer::touchesBegan(t, e);
  }
  void touchesEnded(const ui::TouchSet& t, const ui::Event& e) override {
    log_->push_back("tap.ended");
    TapGestureRecognizer::touchesEnded(t, e);
  }

 private:
  Log* log_;
};

// The parent covers 0…200 in the window and the child covers 50…100. The window is made key and
// visible so that sent touches are delivered.
class Touches : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_shared<Window>(Rect{0, 0, 320, 480});
    parent = std::make_shared<Recorder>(Rect{0, 0, 200, 200}, "parent", &log);
    child = std::make_shared<Recorder>(Rect{50, 50, 50, 50}, "child", &log);
    window->addSubview(parent);
    parent->addSubview(child);
    window->makeKeyAndVisible();
  }
  // A touch with id 1 that goes down and lifts at the same point, with no movement in between.
  void tap(Point p) {
    window->sendTouchBegan(1, p);
    window->sendTouchEnded(1, p);
  }
  // Tap timing and pan velocity read this clock, so the time between touches is set only by
  // advance().
  platform::dispatch::ManualClock clock;
  Log log;
  std::shared_ptr<Window> window;
  std::shared_ptr<Recorder> parent, child;
};

// Every phase of touch 1 goes to the child hit at the start. Touch 2 at (10, 10) hits only the
// parent and is cancelled without a location.
TEST_F(Touches, TheHitViewGetsThePhases) {
  window->sendTouchBegan(1, {60, 60});
  window->sendTouchMoved(1, {70, 70});
  window->sendTouchEnded(1, {70, 70});
  window->sendTouchBegan(2, {10, 10});
  window->sendTouchCancelled(2);
  EXPECT_EQ(log, (Log{"child.began", "child.moved", "child.ended", "parent.began", "parent.cancelled"}));
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_EQ(Window::keyWindow(), window.get());
}

// The plain view covers 50…60 in the window, so (55, 55) hits it. Because it does not handle
// touches, its superview, the child, logs them.
TEST_F(Touches, PlainViewsPassTouchesUpTheResponderChain) {
  auto plain = std::make_shared<View>(Rect{0, 0, 10, 10});
  child->addSubview(plain);
  window->sendTouchBegan(1, {55, 55});
  window->sendTouchEnded(1, {55, 55});
  EXPECT_EQ(log, (Log{"child.began", "child.ended"}));
}

TEST_F(Touches, TouchLocationsAreInTheAskingViewsCoordinates) {
  struct Probe : View {
    using View::View;
    Point inSelf, inWindow;
    void touchesBegan(const ui::TouchSet& touches, const ui::Event&) override {
      inSelf = touches.front()->locationInView(this);
      inWindow = touches.front()->locationInView(nullptr);
    }
  };
  auto probe = std::make_shared<Probe>(Rect{100, 300, 40, 40});
  window->addSubview(probe);
  window->sendTouchBegan(1, {110, 320});
  // The probe's origin is (100, 300), so the window point (110, 320) is (10, 20) in the probe.
  EXPECT_EQ(probe->inSelf, (Point{10, 20}));
  EXPECT_EQ(probe->inWindow, (Point{110, 320}));
}

// The recognizer gets each phase before the view. When the tap is recognized, its action runs and
// only then is the view told: cancelled if the recognizer cancels touches in the view, otherwise
// ended.
TEST_F(Touches, RecognizersSeeTouchesFirstAndCancelTheView) {
  struct Case {
    bool cancels;
    Log expected;
  } cases[] = {
      {true, {"tap.began", "child.began", "tap.ended", "tap.action", "child.cancelled"}},
      {false, {"tap.began", "child.began", "tap.ended", "tap.action", "child.ended"}},
  };
  for (const auto& c : cases) {
    // Rebuilds the window and views so the first case's recognizer is not attached during the
    // second case.
    SetUp();
    auto recognizer = std::make_shared<ProbeTap>(&log);
    recognizer->setCancelsTouchesInView(c.cancels);
    parent->addGestureRecognizer(recognizer);  // an ancestor's recognizer sees the child's touches
    tap({60, 60});
    EXPECT_EQ(log, c.expected) << "cancels " << c.cancels;
    EXPECT_EQ(recognizer->state(), GestureState::Possible) << "reset after delivery";
    log.clear();
  }
}

// A disabled recognizer gets no touches, and the view sees the plain sequence.
TEST_F(Touches, DisabledRecognizersAreLeftOut) {
  auto recognizer = std::make_shared<ProbeTap>(&log);
  recognizer->setEnabled(false);
  child->addGestureRecognizer(recognizer);
  tap({60, 60});
  EXPECT_EQ(log, (Log{"child.began", "child.ended"}));
}

TEST_F(Touches, APanCancelsTheViewOnceItBegins) {
  std::vector<GestureState> states;
  auto pan = std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer& r) { states.push_back(r.state()); });
  parent->addGestureRecognizer(pan);
  window->sendTouchBegan(1, {60, 60});
  window->sendTouchMoved(1, {63, 60});  // under the 10 points: still the view's
  window->sendTouchMoved(1, {75, 60});  // the pan begins
  window->sendTouchMoved(1, {90, 60});
  window->sendTouchEnded(1, {90, 60});
  // The first move, 3 points, still reaches the child. The 15-point move begins the pan and
  // cancels the child, so the later moves and the end never reach it.
  EXPECT_EQ(log, (Log{"child.began", "child.moved", "child.cancelled"}));
  EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
  EXPECT_EQ(pan->state(), GestureState::Possible);
}

// Both the child's tap and the parent's pan see the touch. On a plain tap only the tap fires. On
// the 20-point drag the tap fails and the pan fires twice: once for Began and once for Ended,
// since there is just one move.
TEST_F(Touches, TheFirstRecognizerToRecognizeShutsOutTheOthers) {
  int taps = 0, pans = 0;
  auto tapRecognizer = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; });
  auto panRecognizer = std::make_shared<ui::PanGestureRecognizer>([&](ui::GestureRecognizer&) { ++pans; });
  child->addGestureRecognizer(tapRecognizer);
  parent->addGestureRecognizer(panRecognizer);
  tap({60, 60});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(pans, 0);
  window->sendTouchBegan(1, {60, 60});
  window->sendTouchMoved(1, {80, 60});
  window->sendTouchEnded(1, {60, 60});  // back within the tap's reach: the tap failed already
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(pans, 2);  // Began, Ended
}

TEST_F(Touches, AWindowAboveTakesTouchesOverItsViews) {
  auto upper = std::make_shared<Window>(Rect{0, 0, 100, 100});
  upper->setWindowLevel(1);
  auto cover = std::make_shared<Recorder>(Rect{0, 0, 100, 100}, "cover", &log);
  upper->addSubview(cover);
  upper->makeKeyAndVisible();
  window->makeKeyWindow();  // the touches come in through the key window all the same

  // The windows list holds the visible windows in order, the lower level first.
  EXPECT_EQ(Window::windows(), (std::vector<Window*>{window.get(), upper.get()}));
  tap({60, 60});
  tap({150, 150});
  upper->setHidden(true);
  tap({60, 60});
  // (60, 60) goes to the upper window's cover, even though the touches come in through the other
  // window. (150, 150) lies outside the upper window and hits the parent. Once the upper window is
  // hidden, it leaves the list and (60, 60) reaches the child.
  EXPECT_EQ(log, (Log{"cover.began", "cover.ended", "parent.began", "parent.ended", "child.began", "child.ended"}));
  EXPECT_EQ(Window::windows(), (std::vector<Window*>{window.get()}));
}

// Alpha 0.005 leaves the window out and 0.01 keeps it, so only alpha below 0.01 is skipped. At
// level 0, the later-shown window is in front of the other. When the upper window does not take
// the point, (250, 350) and (150, 350) both miss the parent's 0…200, so nothing is logged.
TEST_F(Touches, TheFrontmostVisibleWindowContainingThePointTakesTheTouch) {
  struct Case {
    const char* name;
    std::function<void(Window&)> setUp;  // of a window at level 1 over (200, 300, 100, 100)
    Point at;                            // on the screen
    bool upperTakesIt;
  };
  const Case cases[] = {
      {"over the upper window", [](Window&) {}, {250, 350}, true},
      {"beside it", [](Window&) {}, {150, 350}, false},
      {"hidden", [](Window& w) { w.setHidden(true); }, {250, 350}, false},
      {"nearly transparent", [](Window& w) { w.setAlpha(0.005); }, {250, 350}, false},
      {"faint but there", [](Window& w) { w.setAlpha(0.01); }, {250, 350}, true},
      {"taking no touches", [](Window& w) { w.setUserInteractionEnabled(false); }, {250, 350}, false},
      {"at the normal level, made visible later", [](Window& w) { w.setWindowLevel(0); }, {250, 350}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    auto upper = std::make_shared<Window>(Rect{200, 300, 100, 100});
    upper->setWindowLevel(1);
    upper->addSubview(std::make_shared<Recorder>(Rect{0, 0, 100, 100}, "upper", &log));
    upper->makeKeyAndVisible();
    window->makeKeyWindow();
    c.setUp(*upper);
    EXPECT_EQ(Window::windowAtScreenPoint(c.at), c.upperTakesIt ? upper.get() : window.get());
    // The same window takes it whichever window the touch comes in through.
    for (Window* through : {window.get(), upper.get()}) {
      // Converts the screen point into the window it is sent through, so both rounds name the same
      // screen location.
      through->sendTouchBegan(1, through->convertPointFromScreen(c.at));
      through->sendTouchEnded(1, through->convertPointFromScreen(c.at));
    }
    EXPECT_EQ(log, c.upperTakesIt ? (Log{"upper.began", "upper.ended", "upper.began", "upper.ended"}) : Log{});
  }
  // x 400 is beyond both windows, which are at most 320 wide.
  EXPECT_EQ(Window::windowAtScreenPoint({400, 100}), nullptr) << "on no window";
}

// The touch began on no view, so its later phases are dropped even over the child. Id 7 never
// began, so its move is ignored.
TEST_F(Touches, ATouchOnNothingGoesNowhere) {
  window->sendTouchBegan(1, {400, 400});
  window->sendTouchMoved(1, {60, 60});
  window->sendTouchEnded(1, {60, 60});
  window->sendTouchMoved(7, {60, 60});  // never began
  EXPECT_TRUE(log.empty());
}

// Once the child leaves the hierarchy during the touch, the end phase is not delivered to it.
TEST_F(Touches, TheHitViewMayGoAwayDuringTheTouch) {
  window->sendTouchBegan(1, {60, 60});
  child->removeFromSuperview();
  child.reset();
  window->sendTouchEnded(1, {60, 60});
  EXPECT_EQ(log, (Log{"child.began"}));
}

// Moves up to exactly 10 points still make a tap, but 15 points fail it, and going too far and
// coming back fails it too. The location is read in the child, whose origin is (50, 50), so it is
// the last point minus 50.
TEST_F(Touches, TapRecognizerStates) {
  struct Case {
    const char* name;
    std::vector<Point> moves;  // after touch-down at (60, 60); lift-off at the last
    bool recognized;
  } cases[] = {
      {"still", {}, true},
      {"small wobble", {{65, 65}, {68, 60}}, true},
      {"exactly 10 points", {{70, 60}}, true},
      {"too far", {{75, 60}}, false},
      {"away and back", {{80, 60}, {60, 60}}, false},
  };
  for (const auto& c : cases) {
    SetUp();
    std::vector<GestureState> seen;
    Point location;
    auto tapRecognizer = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer& r) {
      seen.push_back(r.state());
      location = r.locationInView(child.get());
    });
    child->addGestureRecognizer(tapRecognizer);
    window->sendTouchBegan(1, {60, 60});
    Point last{60, 60};
    for (Point p : c.moves) window->sendTouchMoved(1, last = p);
    window->sendTouchEnded(1, last);
    if (c.recognized) {
      EXPECT_EQ(seen, (std::vector<GestureState>{GestureState::Ended})) << c.name;
      EXPECT_EQ(location, (Point{last.x - 50, last.y - 50})) << c.name;
    } else {
      EXPECT_TRUE(seen.empty()) << c.name;
    }
    EXPECT_EQ(tapRecognizer->state(), GestureState::Possible) << c.name;
  }
}

// Two taps 1 s apart are too slow to count. The third tap, 0.2 s after the second and 2 points
// off, pairs with the second to make the one double tap.
TEST_F(Touches, DoubleTapNeedsTwoQuickTaps) {
  int doubles = 0;
  auto recognizer = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++doubles; });
  recognizer->numberOfTapsRequired = 2;
  child->addGestureRecognizer(recognizer);
  clock.advance(10);
  tap({60, 60});
  clock.advance(1);  // too slow
  tap({60, 60});
  EXPECT_EQ(doubles, 0);
  clock.advance(0.2);
  tap({62, 60});
  EXPECT_EQ(doubles, 1);
}

// When shouldBegin refuses, the action never runs and the view's touches are neither cancelled nor
// delayed.
TEST_F(Touches, ShouldBeginCanRefuse) {
  int taps = 0;
  auto recognizer = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; });
  recognizer->shouldBegin = [](ui::GestureRecognizer&) { return false; };
  child->addGestureRecognizer(recognizer);
  tap({60, 60});
  EXPECT_EQ(taps, 0);
  EXPECT_EQ(log, (Log{"child.began", "child.ended"}));
}

// 12 points after 0.1 s begins the pan at (12, 0); the next move gives (22, 5). That last step is
// (10, 5) in 0.1 s, so the velocity is (100, 50).
TEST_F(Touches, PanTranslationAndVelocity) {
  std::vector<Point> translations;
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  pan->addTarget([&](ui::GestureRecognizer& r) {
    translations.push_back(static_cast<ui::PanGestureRecognizer&>(r).translationInView(parent.get()));
  });
  parent->addGestureRecognizer(pan);
  window->sendTouchBegan(1, {60, 60});
  clock.advance(0.1);
  window->sendTouchMoved(1, {72, 60});
  EXPECT_EQ(pan->state(), GestureState::Began);
  clock.advance(0.1);
  window->sendTouchMoved(1, {82, 65});
  EXPECT_EQ(pan->state(), GestureState::Changed);
  const Point velocity = pan->velocityInView(parent.get());
  EXPECT_NEAR(velocity.x, 100, 1e-6);
  EXPECT_NEAR(velocity.y, 50, 1e-6);

  // Resets the base of the translation without firing the action. The next move of 5 points reads
  // (5, 0), and the end repeats (5, 0), giving four action calls in all.
  pan->setTranslation({0, 0}, parent.get());
  EXPECT_EQ(pan->translationInView(parent.get()), (Point{0, 0}));
  clock.advance(0.1);
  window->sendTouchMoved(1, {87, 65});
  window->sendTouchEnded(1, {87, 65});
  EXPECT_EQ(translations, (std::vector<Point>{{12, 0}, {22, 5}, {5, 0}, {5, 0}}));
  EXPECT_EQ(pan->state(), GestureState::Possible);
}

// The child's centre is (75, 75), so scaling by 2 makes it cover 25…125. A window movement of (20,
// 10) becomes (10, 5) in child points.
TEST_F(Touches, PanTranslationIsInTheViewsCoordinates) {
  auto pan = std::make_shared<ui::PanGestureRecognizer>();
  child->addGestureRecognizer(pan);
  child->setTransform(AffineTransform::scale(2, 2));  // child covers 25...125 now
  window->sendTouchBegan(1, {60, 60});
  window->sendTouchMoved(1, {80, 70});
  const Point inChild = pan->translationInView(child.get());
  EXPECT_NEAR(inChild.x, 10, 1e-9);
  EXPECT_NEAR(inChild.y, 5, 1e-9);
  EXPECT_EQ(pan->translationInView(nullptr), (Point{20, 10}));
  // (1, 1) in child points is (2, 2) in the window under the 2× scale.
  pan->setTranslation({1, 1}, child.get());
  const Point after = pan->translationInView(nullptr);
  EXPECT_NEAR(after.x, 2, 1e-9);
  EXPECT_NEAR(after.y, 2, 1e-9);
  window->sendTouchCancelled(1);
  EXPECT_EQ(pan->state(), GestureState::Possible);
}

// Each controller logs its name and then calls the base handler, which passes the shake on to the
// parent controller. The shake starts at the deepest controller whose view is on screen, so
// offscreen, which is loaded but not in any window, never hears it.
TEST_F(Touches, ShakeGoesToTheDeepestVisibleControllerThenUp) {
  struct Controller : ui::ViewController {
    Controller(std::string n, Log* l) : name(std::move(n)), log(l) {}
    void motionEnded(const ui::Event& event) override {
      log->push_back(name);
      ViewController::motionEnded(event);
    }
    std::string name;
    Log* log;
  };
  auto root = std::make_shared<Controller>("root", &log);
  auto shown = std::make_shared<Controller>("shown", &log);
  auto offscreen = std::make_shared<Controller>("offscreen", &log);
  root->addChildViewController(shown);
  root->addChildViewController(offscreen);
  auto other = std::make_shared<Window>(Rect{0, 0, 320, 480});
  other->setRootViewController(root);
  other->makeKeyAndVisible();
  // Putting shown's view inside root's view is what makes shown the on-screen controller that the
  // shake reaches first.
  root->view()->addSubview(shown->view());
  offscreen->view();  // loaded but not on screen
  other->sendShake();
  EXPECT_EQ(log, (Log{"shown", "root"}));
}

}  // namespace
