// The tab bar controller: items and their images, selection, the hidden bar, and the bar hidden
// by a pushed controller.

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/host/ScriptDriver.h"

namespace app_test {
namespace {

using ::testing::ElementsAre;

// Builds a blank image tagged with a resource name, so an item's described facts can be checked by
// name rather than by pixels.
std::shared_ptr<platform::Image> named(const std::string& name) {
  return platform::Image::blank(20, 20, 2)->withResourceName(name);
}

// Each test builds a fresh tab bar controller through launchTabs and keeps it in tabs_ for its
// assertions.
class TabBarTest : public AppTest {
 protected:
  // The children are set before launch, so the first one is loaded and shown at launch, as the
  // calls checked in the switching test show.
  void launchTabs(std::vector<std::shared_ptr<ui::ViewController>> controllers) {
    tabs_ = std::make_shared<ui::TabBarController>();
    tabs_->setViewControllers(std::move(controllers));
    launch(tabs_);
  }
  std::shared_ptr<ui::TabBarController> tabs_;
};

TEST_F(TabBarTest, ItemsCarryTheirImagePairsInOrder) {
  launchTabs({probe("0"), probe("1"), probe("2")});
  const char* stems[] = {"first", "second", "third"};
  ASSERT_EQ(tabs_->itemCount(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    ui::TabBarItem& item = tabs_->item(i);
    // Every item gets the same pair of background images, while the finished images differ by
    // stem, so each item's facts can be told apart.
    item.setBackgroundImages(named("tabbar_selected_background"), named("tabbar_normal_background"));
    item.setFinishedImages(named(std::string(stems[i]) + "_selected"), named(std::string(stems[i]) + "_normal"));
  }
  EXPECT_EQ(tabs_->tabBar().className(), "UITabBar");
  // The bar sits at the bottom of the 568-point screen: 568 - 49 = 519.
  EXPECT_EQ(tabs_->tabBar().frame(), (ui::Rect{0, 519, 320, 49}));
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(stems[i]);
    const ui::TabBarItem& item = tabs_->item(i);
    EXPECT_EQ(item.superview(), &tabs_->tabBar());
    // The items share the bar's width evenly: 320 / 3 ≈ 106.67, so the third item starts near
    // 213.33.
    EXPECT_NEAR(item.frame().x(), 320.0 / 3 * static_cast<double>(i), 1e-9);
    EXPECT_EQ(item.title(), "");
    // At launch the first item is the selected one.
    EXPECT_EQ(item.isSelected(), i == 0);
    platform::Dictionary described;
    item.describe(described);
    const platform::Value facts(described);
    // With no title set, the key is left out rather than given an empty value.
    EXPECT_FALSE(described.contains("title"));
    // Only the displayed image and background depend on the selection; the unselected image and
    // the selected background are reported the same for every item.
    const std::string shown = std::string(stems[i]) + (i == 0 ? "_selected" : "_normal");
    EXPECT_EQ(facts["image"].stringOr(), shown);
    EXPECT_EQ(facts["backgroundImage"].stringOr(), i == 0 ? "tabbar_selected_background" : "tabbar_normal_background");
    EXPECT_EQ(facts["finishedUnselectedImage"].stringOr(), std::string(stems[i]) + "_normal");
    EXPECT_EQ(facts["selectedBackgroundImage"].stringOr(), "tabbar_selected_background");
  }
}

TEST_F(TabBarTest, SwitchingTabsSendsAppearanceCallsAndExchangesViews) {
  auto first = probe("0");
  auto second = probe("1");
  launchTabs({first, second});
  // Only the first child is loaded at launch; the second waits until it is selected.
  EXPECT_THAT(takeCalls(), ElementsAre("0:load", "0:willAppear", "0:didAppear"));
  EXPECT_EQ(first->tabBarController(), tabs_.get());

  tabs_->setSelectedIndex(1);
  // The new child loads on first selection, then the appearance calls interleave: the old one's
  // will, the new one's will, the old one's did, the new one's did.
  EXPECT_THAT(takeCalls(), ElementsAre("1:load", "0:willDisappear", "1:willAppear", "0:didDisappear", "1:didAppear"));
  EXPECT_EQ(tabs_->selectedViewController(), second);
  EXPECT_EQ(first->view()->superview(), nullptr);
  EXPECT_EQ(second->view()->frame(), (ui::Rect{0, 0, 320, 568}));  // under the bar from system 7 on
  EXPECT_TRUE(second->view()->isDescendantOfView(tabs_->view().get()));

  // Selecting the current index or one past the end (7 of 2) changes nothing and sends no calls.
  tabs_->setSelectedIndex(1);  // no change, no calls
  tabs_->setSelectedIndex(7);
  EXPECT_THAT(takeCalls(), ElementsAre());
  EXPECT_EQ(tabs_->selectedIndex(), 1u);
}

TEST_F(TabBarTest, TouchingAnItemSelectsItsController) {
  launchTabs({probe("0"), probe("1"), probe("2")});
  std::vector<std::size_t> selected;
  // The callback reads selectedIndex as 2, so it runs after the selection has already changed.
  tabs_->didSelectViewController = [&](ui::TabBarController& tabs, ui::ViewController&) {
    selected.push_back(tabs.selectedIndex());
  };
  ui::host::ScriptDriver driver;
  // The point (270, 540) lies inside the bar (y from 519 to 568) and in the third item (x from
  // about 213.33 to 320), which gives index 2.
  ASSERT_TRUE(driver.run("tap 270 540"));
  EXPECT_EQ(tabs_->selectedIndex(), 2u);
  EXPECT_TRUE(tabs_->item(2).isSelected());
  EXPECT_FALSE(tabs_->item(0).isSelected());
  EXPECT_THAT(selected, ElementsAre(2u));
}

// From system 7 on the content lies under the bar and keeps the full height; before, it ends
// above the bar and grows when the bar slides away.
TEST_F(TabBarTest, HiddenBarSlidesDownAndTheContentFollowsTheSystemsRule) {
  // Each case holds a system version and the content height expected while the bar is shown.
  struct Case {
    const char* version;
    double contentWithBar;
  };
  // The two heights are the full 568 and 568 - 49 = 519.
  for (const Case& c : {Case{"7.1", 568}, Case{"6.1.3", 519}}) {
    SCOPED_TRACE(c.version);
    // The profile is written before each launch, so the new controller lays out by that version.
    root_.writeProfile({{"SystemVersion", c.version}});
    auto first = probe("0");
    launchTabs({first});
    EXPECT_EQ(first->view()->frame(), (ui::Rect{0, 0, 320, c.contentWithBar}));
    tabs_->setTabBarHidden(true, true);
    EXPECT_TRUE(tabs_->tabBarHidden());
    // Halfway through the slide the bar is still shown and its presented position is moving.
    clock_.advance(ui::TabBarController::kHideDuration / 2);
    EXPECT_FALSE(tabs_->tabBar().isHidden());
    const double y = tabs_->tabBar().layer().presentation().position.y;
    // position.y is the bar's centre: 519 + 24.5 = 543.5 at rest and 568 + 24.5 = 592.5 once off
    // screen, so midway it lies strictly between the two.
    EXPECT_GT(y, 519 + 24.5);
    EXPECT_LT(y, 568 + 24.5);
    clock_.advance(ui::TabBarController::kHideDuration / 2);
    // Once the slide ends, the bar is hidden below the screen and the content takes the full 568
    // under both versions.
    EXPECT_TRUE(tabs_->tabBar().isHidden());
    EXPECT_EQ(tabs_->tabBar().frame(), (ui::Rect{0, 568, 320, 49}));
    EXPECT_EQ(first->view()->frame(), (ui::Rect{0, 0, 320, 568}));

    // Showing the bar without animation puts it back at once, and the content returns to its
    // height for that version.
    tabs_->setTabBarHidden(false, false);
    EXPECT_FALSE(tabs_->tabBar().isHidden());
    EXPECT_EQ(tabs_->tabBar().frame(), (ui::Rect{0, 519, 320, 49}));
    EXPECT_EQ(first->view()->frame(), (ui::Rect{0, 0, 320, c.contentWithBar}));
    // The application is reset so the next case launches from scratch.
    ui::Application::resetForTesting();
  }
}

TEST_F(TabBarTest, PushedControllerThatHidesTheBottomBarHidesTheTabBarWhileOnTheStack) {
  auto navigation = std::make_shared<ui::NavigationController>(probe("A"));
  auto other = probe("X");
  launchTabs({navigation, other});
  auto detail = probe("B");
  detail->setHidesBottomBarWhenPushed(true);

  // The bar goes out of sight at once, yet tabBarHidden, the explicitly set flag, stays false;
  // these are two separate states.
  navigation->pushViewController(detail, true);
  EXPECT_TRUE(tabs_->isTabBarOutOfSight());
  EXPECT_FALSE(tabs_->tabBarHidden());
  clock_.advance(ui::NavigationController::kPushDuration);
  EXPECT_TRUE(tabs_->tabBar().isHidden());
  EXPECT_EQ(navigation->view()->frame(), (ui::Rect{0, 0, 320, 568}));

  // A controller pushed above one that hides the bar keeps it hidden without setting the flag
  // itself.
  navigation->pushViewController(probe("C"), false);  // above it: still hidden
  EXPECT_TRUE(tabs_->tabBar().isHidden());
  // The bar's state follows the selected tab's stack: the other tab shows it, and coming back
  // hides it again.
  tabs_->setSelectedIndex(1);  // another tab shows its bar
  EXPECT_FALSE(tabs_->tabBar().isHidden());
  tabs_->setSelectedIndex(0);
  EXPECT_TRUE(tabs_->tabBar().isHidden());

  // Popping back to the root brings the bar back at once to its resting frame at 519.
  navigation->popToRootViewControllerAnimated(false);
  EXPECT_FALSE(tabs_->isTabBarOutOfSight());
  EXPECT_FALSE(tabs_->tabBar().isHidden());
  EXPECT_EQ(tabs_->tabBar().frame(), (ui::Rect{0, 519, 320, 49}));
}

}  // namespace
}  // namespace app_test
