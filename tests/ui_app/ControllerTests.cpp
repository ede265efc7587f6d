// View controllers: the lazily loaded view, appearance calls, containment, modal presentation.

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "platform/ui/NavigationController.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ControllerTest = AppTest;

// Nothing is loaded and nothing is logged before the first view() call. That call loads the view
// and logs "A:load" once. A second view() returns the same view without loading again.
TEST_F(ControllerTest, ViewLoadsOnFirstUseAndViewDidLoadRunsOnce) {
  auto controller = probe("A");
  EXPECT_FALSE(controller->isViewLoaded());
  EXPECT_THAT(*calls_, IsEmpty());

  const auto view = controller->view();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(controller->isViewLoaded());
  EXPECT_EQ(controller->view(), view);
  EXPECT_THAT(takeCalls(), ElementsAre("A:load"));

  // By default the loaded view takes the main screen's bounds and has no background colour. It
  // points back to its controller both as its owner and as its next responder.
  EXPECT_EQ(view->frame(), ui::Screen::main().bounds());
  EXPECT_FALSE(view->backgroundColor().has_value());
  EXPECT_EQ(view->viewController(), controller.get());
  EXPECT_EQ(view->nextResponder(), controller.get());
  EXPECT_EQ(controller->className(), "UIViewController");
}

// setView clears the old view's back-pointer and sets the new view's one, so only the current view
// names the controller.
TEST_F(ControllerTest, ReplacedViewLosesItsController) {
  auto controller = probe("A");
  auto first = controller->view();
  controller->setView(std::make_shared<ui::View>());
  EXPECT_EQ(first->viewController(), nullptr);
  EXPECT_EQ(controller->view()->viewController(), controller.get());
}

// Only children whose views sit inside the parent's view appear. "D" is a child with a loaded view
// but is never added as a subview, so it gets no appearance calls.
TEST_F(ControllerTest, RootAndOnScreenChildrenAppearOnceWhenTheWindowShows) {
  auto parent = probe("P");
  auto shown = probe("C");
  auto offScreen = probe("D");
  parent->addChildViewController(shown);
  parent->addChildViewController(offScreen);
  parent->view()->addSubview(shown->view());
  // Loading D's view and draining the log here leaves only the appearance calls of the launch to
  // check.
  offScreen->view();
  takeCalls();

  launch(parent);
  // All will-calls come first, parent before child, then all did-calls in the same order.
  EXPECT_THAT(takeCalls(), ElementsAre("P:willAppear", "C:willAppear", "P:didAppear", "C:didAppear"));

  // A second begin in the same direction is not sent again.
  parent->beginAppearanceTransition(true, false);
  parent->endAppearanceTransition();
  EXPECT_THAT(takeCalls(), IsEmpty());

  // Because end is called straight away, both the will-calls and the did-calls are logged even
  // though animated is true. They mirror the appearing order.
  parent->beginAppearanceTransition(false, true);
  parent->endAppearanceTransition();
  EXPECT_THAT(takeCalls(), ElementsAre("P:willDisappear", "C:willDisappear", "P:didDisappear", "C:didDisappear"));
}

// Adding a child to a second parent moves it there: the first parent's list empties and the
// back-pointer follows.
TEST_F(ControllerTest, ContainmentKeepsBackPointersAndMovesBetweenParents) {
  auto first = probe("P1");
  auto second = probe("P2");
  auto child = probe("C");
  first->addChildViewController(child);
  EXPECT_EQ(child->parentViewController(), first.get());
  second->addChildViewController(child);
  EXPECT_EQ(child->parentViewController(), second.get());
  EXPECT_THAT(first->childViewControllers(), IsEmpty());
  ASSERT_EQ(second->childViewControllers().size(), 1u);

  // A controller inside the stack returns the navigation controller from navigationController().
  // The navigation controller itself, with none around it, returns null.
  auto navigation = std::make_shared<ui::NavigationController>(probe("R"));
  auto inner = navigation->topViewController();
  EXPECT_EQ(inner->navigationController(), navigation.get());
  EXPECT_EQ(navigation->navigationController(), nullptr);

  // removeFromParentViewController clears both sides of the link.
  child->removeFromParentViewController();
  EXPECT_EQ(child->parentViewController(), nullptr);
  EXPECT_THAT(second->childViewControllers(), IsEmpty());
}

TEST_F(ControllerTest, AnimatedPresentationSlidesUpAndDismissalReverses) {
  auto host = probe("H");
  launch(host);
  takeCalls();
  auto modal = probe("M");
  bool presented = false;
  // Presentation sets both links at once and loads the modal's view straight into the window at
  // full window size. The will-calls are logged before any time passes. The did-calls and the
  // completion wait for the slide to end.
  host->presentViewController(modal, true, [&] { presented = true; });

  EXPECT_EQ(host->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), host.get());
  ASSERT_EQ(modal->view()->superview(), &window());
  EXPECT_EQ(modal->view()->frame(), window().bounds());
  EXPECT_THAT(takeCalls(), ElementsAre("M:load", "H:willDisappear", "M:willAppear"));

  clock_.advance(0.15);  // half way: both on screen, the new one on its way up
  EXPECT_FALSE(presented);
  EXPECT_EQ(host->view()->superview(), &window());
  // The presentation layer gives the in-flight position. At rest a full-height view has its centre
  // at half the height, so a centre between 0.5 and 1.5 heights means it is still below its place
  // and moving up.
  const double y = modal->view()->layer().presentation().position.y;
  EXPECT_GT(y, window().bounds().height() / 2);
  EXPECT_LT(y, window().bounds().height() * 1.5);

  // At 0.35 seconds in total the slide is over. The completion has run, the host's view has left
  // the window, and the modal's did-call is logged before the host's.
  clock_.advance(0.2);
  EXPECT_TRUE(presented);
  EXPECT_EQ(host->view()->superview(), nullptr);
  EXPECT_THAT(takeCalls(), ElementsAre("M:didAppear", "H:didDisappear"));

  // A child of the presented controller dismisses through its presenter.
  bool dismissed = false;
  modal->dismissViewController(true, [&] { dismissed = true; });
  // Dismissal clears presentedViewController and puts the host's view back at once, under the
  // leaving modal view. The will-calls come in the reverse order of presentation.
  EXPECT_EQ(host->view()->superview(), &window());
  EXPECT_EQ(host->presentedViewController(), nullptr);
  EXPECT_THAT(takeCalls(), ElementsAre("M:willDisappear", "H:willAppear"));
  // At 0.29 seconds the modal view is still in the window, and by 0.31 it is gone and the
  // completion has run. The dismissal slide therefore ends between those two times.
  clock_.advance(0.29);
  EXPECT_EQ(modal->view()->superview(), &window());
  clock_.advance(0.02);
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_THAT(takeCalls(), ElementsAre("H:didAppear", "M:didDisappear"));
}

// A never-launched presenter ignores presentViewController. A second presentation while one is
// showing leaves the first in place and logs a line containing "Attempt to present".
TEST_F(ControllerTest, PresentingTwiceOrOffScreenIsRefused) {
  testing_support::ConsoleCapture console;
  auto offScreen = probe("O");
  offScreen->presentViewController(probe("X"), false);
  EXPECT_EQ(offScreen->presentedViewController(), nullptr);

  auto host = probe("H");
  launch(host);
  auto first = probe("M1");
  host->presentViewController(first, false);
  EXPECT_EQ(host->presentedViewController(), first);
  EXPECT_EQ(first->view()->frame(), window().bounds());
  host->presentViewController(probe("M2"), false);
  EXPECT_EQ(host->presentedViewController(), first);
  EXPECT_TRUE(console.contains("Attempt to present"));

  // Without animation the dismissal swaps the views immediately, with no clock advance.
  host->dismissViewController(false);
  EXPECT_EQ(first->view()->superview(), nullptr);
  EXPECT_EQ(host->view()->superview(), &window());
}

}  // namespace
}  // namespace app_test
