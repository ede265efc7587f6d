// The navigation controller: push and pop with their slides and appearance calls, and its bars.

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "platform/ui/NavigationController.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Fixture that launches a navigation controller with probe "A" as its root. It then drains the
// launch calls, so each test sees only the calls of its own pushes and pops.
class NavigationTest : public AppTest {
 protected:
  void launchNavigation() {
    rootProbe_ = probe("A");
    navigation_ = std::make_shared<ui::NavigationController>(rootProbe_);
    launch(navigation_);
    takeCalls();
  }
  // A controller counts as shown only if its view is loaded and is a direct subview of the
  // navigation view. isViewLoaded short-circuits first, so the check itself never loads a view.
  bool inTree(const std::shared_ptr<Probe>& controller) const {
    return controller->isViewLoaded() && controller->view()->superview() == navigation_->view().get();
  }

  std::shared_ptr<Probe> rootProbe_;
  std::shared_ptr<ui::NavigationController> navigation_;
};

TEST_F(NavigationTest, PushAndPopSendAppearanceCallsInOrder) {
  // Both modes run in one test. Each pass launches a fresh stack and resets the application at its
  // end before the next pass.
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "animated" : "not animated");
    launchNavigation();
    auto pushed = probe("B");
    navigation_->pushViewController(pushed, animated);
    // Advancing by kPushDuration finishes the slide, so both modes end with the same log. Without
    // animation all five calls are sent during the push itself.
    if (animated) clock_.advance(ui::NavigationController::kPushDuration);
    EXPECT_THAT(takeCalls(), ElementsAre("B:load", "A:willDisappear", "B:willAppear", "A:didDisappear", "B:didAppear"));
    EXPECT_EQ(navigation_->topViewController(), pushed);
    EXPECT_EQ(pushed->navigationController(), navigation_.get());
    EXPECT_FALSE(inTree(rootProbe_));
    // The pushed view is sized to the navigation view's bounds.
    EXPECT_EQ(pushed->view()->frame(), navigation_->view()->bounds());

    // pop returns the controller it removed and unparents it. Popping when only the root is left
    // returns null and changes nothing.
    EXPECT_EQ(navigation_->popViewControllerAnimated(animated), pushed);
    if (animated) clock_.advance(ui::NavigationController::kPushDuration);
    EXPECT_THAT(takeCalls(), ElementsAre("B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"));
    EXPECT_EQ(pushed->parentViewController(), nullptr);
    EXPECT_FALSE(inTree(pushed));
    EXPECT_TRUE(inTree(rootProbe_));
    EXPECT_EQ(navigation_->popViewControllerAnimated(animated), nullptr);  // the root stays
    ui::Application::resetForTesting();
  }
}

// 0.2 seconds is partway through the slide: both views are in the tree and no did-call is logged
// yet. A further 0.16 seconds finishes it.
TEST_F(NavigationTest, AnimatedPushAndPopKeepBothViewsUntilTheSlideEnds) {
  launchNavigation();
  auto pushed = probe("B");
  navigation_->pushViewController(pushed, true);
  clock_.advance(0.2);
  EXPECT_TRUE(inTree(rootProbe_));
  EXPECT_TRUE(inTree(pushed));
  const double width = navigation_->view()->bounds().width();
  const double x = pushed->view()->layer().presentation().position.x;  // sliding in from the right
  // A centre x between 0.5 and 1.5 widths puts the incoming view to the right of its resting
  // place, still on its way in.
  EXPECT_GT(x, width / 2);
  EXPECT_LT(x, width * 1.5);
  EXPECT_THAT(takeCalls(), ElementsAre("B:load", "A:willDisappear", "B:willAppear"));
  clock_.advance(0.16);
  EXPECT_FALSE(inTree(rootProbe_));
  // Once off the tree, the root's view keeps the full-bounds frame rather than a slid-away
  // position.
  EXPECT_EQ(rootProbe_->view()->frame(), navigation_->view()->bounds());
  takeCalls();

  navigation_->popViewControllerAnimated(true);
  EXPECT_TRUE(inTree(rootProbe_));  // back under the leaving view at once
  clock_.advance(0.2);
  // Partway through the pop the leaving view is still in the tree, with its centre right of the
  // middle.
  EXPECT_TRUE(inTree(pushed));
  EXPECT_GT(pushed->view()->layer().presentation().position.x, width / 2);  // leaving to the right
  clock_.advance(0.16);
  EXPECT_FALSE(inTree(pushed));
  EXPECT_THAT(takeCalls(), ElementsAre("B:willDisappear", "A:willAppear", "B:didDisappear", "A:didAppear"));
}

// popToRoot returns the removed controllers from bottom to top and unparents the middle one at
// once. Only the outgoing top "C" and the root get appearance calls; "B", never on screen, gets
// none.
TEST_F(NavigationTest, PopToRootSkipsTheControllersBetween) {
  launchNavigation();
  auto middle = probe("B");
  auto top = probe("C");
  navigation_->pushViewController(middle, false);
  navigation_->pushViewController(top, false);
  takeCalls();

  const auto popped = navigation_->popToRootViewControllerAnimated(true);
  EXPECT_THAT(popped, ElementsAre(middle, top));
  ASSERT_EQ(navigation_->viewControllers().size(), 1u);
  EXPECT_EQ(middle->parentViewController(), nullptr);
  clock_.advance(ui::NavigationController::kPushDuration);
  EXPECT_THAT(takeCalls(), ElementsAre("C:willDisappear", "A:willAppear", "C:didDisappear", "A:didAppear"));
  EXPECT_EQ(top->parentViewController(), nullptr);
  // With only the root left, popToRoot returns an empty list.
  EXPECT_THAT(navigation_->popToRootViewControllerAnimated(false), IsEmpty());
}

// Before the navigation view is loaded, push and pop only change the stack and log nothing.
// Building the navigation view loads and inserts only the top's view. After the pop the root's
// view is loaded then, which is why "A:load" follows "B:load".
TEST_F(NavigationTest, OffScreenStackChangesSendNoAppearanceCalls) {
  auto root = probe("A");
  auto navigation = std::make_shared<ui::NavigationController>(root);
  auto pushed = probe("B");
  navigation->pushViewController(pushed, true);  // before the view is loaded
  EXPECT_THAT(takeCalls(), IsEmpty());
  navigation->view();
  EXPECT_EQ(pushed->view()->superview(), navigation->view().get());
  EXPECT_FALSE(root->isViewLoaded());
  navigation->popViewControllerAnimated(true);
  EXPECT_EQ(root->view()->superview(), navigation->view().get());
  EXPECT_EQ(pushed->view()->superview(), nullptr);
  EXPECT_THAT(takeCalls(), ElementsAre("B:load", "A:load"));
}

// Pushing a controller already in the stack leaves the count at one and logs a line containing
// "more than once".
TEST_F(NavigationTest, PushingTheSameControllerTwiceIsRefused) {
  testing_support::ConsoleCapture console;
  launchNavigation();
  navigation_->pushViewController(rootProbe_, false);
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
  EXPECT_TRUE(console.contains("more than once"));
}

// SystemVersion in the profile decides the layout. For 7.0.4 and 10.1 the bar sits below a
// 20-point strip and the content fills the screen behind it. For 6.1.3 the bar is at the top and
// the content starts under it, 568 - 44 = 524 high.
TEST_F(NavigationTest, BarsFollowTheSystemVersion) {
  struct Case {
    const char* version;
    ui::Rect bar;
    ui::Rect contentWithBar;
  } cases[] = {
      {"7.0.4", {0, 20, 320, 44}, {0, 0, 320, 568}},
      {"10.1", {0, 20, 320, 44}, {0, 0, 320, 568}},
      {"6.1.3", {0, 0, 320, 44}, {0, 44, 320, 524}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    root_.writeProfile({{"SystemVersion", c.version}});
    launchNavigation();
    ui::View& bar = navigation_->navigationBar();
    EXPECT_EQ(bar.className(), "UINavigationBar");
    EXPECT_FALSE(bar.isHidden());
    EXPECT_EQ(bar.frame(), c.bar);
    EXPECT_EQ(rootProbe_->view()->frame(), c.contentWithBar);
    EXPECT_TRUE(navigation_->toolbar().isHidden());

    // Animated hiding sets the flag at once, but the bar stays visible until kBarDuration has
    // passed. The content then fills the whole screen in every version.
    navigation_->setNavigationBarHidden(true, true);
    EXPECT_TRUE(navigation_->isNavigationBarHidden());
    EXPECT_FALSE(bar.isHidden());  // still sliding away
    clock_.advance(ui::NavigationController::kBarDuration);
    EXPECT_TRUE(bar.isHidden());
    EXPECT_EQ(rootProbe_->view()->frame(), (ui::Rect{0, 0, 320, 568}));

    // The toolbar shows without animation at the bottom edge, at y = 568 - 44 = 524.
    navigation_->setToolbarHidden(false, false);
    EXPECT_FALSE(navigation_->toolbar().isHidden());
    EXPECT_EQ(navigation_->toolbar().frame(), (ui::Rect{0, 524, 320, 44}));
    ui::Application::resetForTesting();
  }
}

}  // namespace
}  // namespace app_test
