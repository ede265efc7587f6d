/*
 * Tests the error banner that a view controller's view shows at its top, driving every step with
 * the fixture's clock. Each banner slides in, stays for kDisplaySeconds, slides out over
 * kSlideSeconds and then leaves its superview. A tap hides it early, a newer banner takes its
 * place, and a banner that goes away early leaves no timer behind. The fixture puts a fresh
 * controller's view into the app window before each test, so `showInViewController` has a live
 * view to add to.
 */
#include "FacilitiesFixture.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/facilities/ErrorBanner.h"

namespace facilities_test {
namespace {

using ui::ErrorBanner;

class ErrorBannerTest : public FacilitiesTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first because it sets up `app`, the window that the controller's view
    // joins.
    FacilitiesTest::SetUp();
    controller = std::make_shared<ui::ViewController>();
    app->addSubview(controller->view());
  }
  std::shared_ptr<ui::ViewController> controller;
};

TEST_F(ErrorBannerTest, SlidesInAtTheTopAndHidesAfterThreeSeconds) {
  auto banner = ErrorBanner::showInViewController(*controller, "Network Error", "Try again later");
  ASSERT_EQ(banner->superview(), controller->view().get());
  EXPECT_EQ(banner->title(), "Network Error");
  EXPECT_EQ(banner->subtitle(), "Try again later");
  const Rect frame = banner->frame();
  EXPECT_EQ(frame.origin, (Point{0, 0}));
  EXPECT_EQ(frame.width(), controller->view()->bounds().width());
  EXPECT_GT(frame.height(), 0);
  // The presentation layer's y still lies above the model frame's middle, which shows the slide-in
  // animation has not finished.
  EXPECT_LT(banner->layer().presentation().position.y, frame.midY());  // still sliding in from above

  // The hide falls between 0.01 s before and 0.01 s after kDisplaySeconds. Removal from the
  // superview comes only once the slide-out time has also passed.
  clock.advance(ErrorBanner::kDisplaySeconds - 0.01);
  EXPECT_TRUE(banner->isShowing());
  EXPECT_EQ(banner->superview(), controller->view().get());
  clock.advance(0.02);
  EXPECT_FALSE(banner->isShowing());
  clock.advance(ErrorBanner::kSlideSeconds + 0.05);
  EXPECT_EQ(banner->superview(), nullptr);
}

TEST_F(ErrorBannerTest, TapHidesItAtOnce) {
  auto banner = ErrorBanner::showInViewController(*controller, "Error", "");
  clock.advance(0.5);
  // The tap lands on the banner's centre in window points. `appView->began` stays 0, so the banner
  // took the touch and the app's view got nothing.
  tap(banner->convertRectToView(banner->bounds(), nullptr).center());
  EXPECT_FALSE(banner->isShowing());
  clock.advance(ErrorBanner::kSlideSeconds + 0.05);
  EXPECT_EQ(banner->superview(), nullptr);
  EXPECT_EQ(appView->began, 0);
}

TEST_F(ErrorBannerTest, NewBannerReplacesTheOneShowing) {
  auto first = ErrorBanner::showInViewController(*controller, "First", "");
  clock.advance(1);
  auto second = ErrorBanner::showInViewController(*controller, "Second", "");
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(second->superview(), controller->view().get());
  // The second banner hides between 2.5 s and 3.5 s after it was shown, measured on its own time.
  clock.advance(2.5);  // the first one's time has no hold on the second
  EXPECT_TRUE(second->isShowing());
  clock.advance(1.0);
  EXPECT_FALSE(second->isShowing());
}

TEST_F(ErrorBannerTest, ABannerThatGoesWhileShowingLeavesNoTimer) {
  auto banner = ErrorBanner::showInViewController(*controller, "Error", "");
  clock.advance(ErrorBanner::kSlideSeconds + 0.05);  // in place; its time to hide still waits
  // The single pending timer is the banner's wait before it hides.
  EXPECT_EQ(clock.pendingTimers(), 1u);
  banner->removeFromSuperview();
  banner.reset();
  EXPECT_EQ(clock.pendingTimers(), 0u);
  clock.advance(ErrorBanner::kDisplaySeconds);  // nothing fires into the banner that went
}

}  // namespace
}  // namespace facilities_test
