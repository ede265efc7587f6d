// The screens' own navigation bar: its geometry on iOS 7 and later and on earlier systems, as each
// tab draws it, and the image swaps that keep its buttons.

#include "TapestraFixture.h"
#include "app/DynamicWall/ListView/ListNavigationView.h"
#include "app/StoreSettingView/StoreSettingViewController.h"
#include "app/WallList/SSSeparateDynamicWallListViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

namespace app_tests {
namespace {

// Only direct subviews of the screen's view are searched. The first ListNavigationView found is
// returned, or nullptr if none is.
ListNavigationView* barOf(ui::ViewController& screen) {
  for (const auto& subview : screen.view()->subviews())
    if (auto* bar = dynamic_cast<ListNavigationView*>(subview.get())) return bar;
  return nullptr;
}

std::size_t buttonCount(const ui::View& view) {
  std::size_t count = 0;
  // Only direct subviews are counted. The comparison converts to 0 or 1 for each subview.
  for (const auto& subview : view.subviews()) count += dynamic_cast<ui::Button*>(subview.get()) != nullptr;
  return count;
}

// A null image becomes "(none)", so a missing picture shows up as a readable mismatch and is not
// dereferenced.
std::string imageName(const std::shared_ptr<platform::Image>& image) { return image ? image->resourceName() : "(none)"; }

struct GeometryCase {
  const char* systemVersion;
  double barHeight, labelTop, buttonTop;
  const char* background;
};
void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.systemVersion; }

class BarGeometryTest : public TapestraTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(BarGeometryTest, EveryTabDrawsTheBarOfItsSystem) {
  const GeometryCase& c = GetParam();
  // Only the system version varies between cases; the device and the 568 screen height are fixed.
  launch({"iPhone6,1", c.systemVersion, 568});
  const char* titles[] = {"Creative", "Classic", "Settings"};
  for (std::size_t tab = 0; tab < 3; ++tab) {
    SCOPED_TRACE(titles[tab]);
    // The bar is looked up on each tab's root screen, not on whatever screen is on top.
    ListNavigationView* bar = barOf(*navigation(tab).viewControllers().front());
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->frame(), ui::Rect(0, 0, 320, c.barHeight));
    EXPECT_EQ(bar->textLabel()->frame(), ui::Rect(80, c.labelTop, 160, 22));
    EXPECT_EQ(bar->textLabel()->text(), titles[tab]);
    EXPECT_EQ(bar->textLabel()->textAlignment(), platform::TextAlignment::Center);
    // Both buttons are 50 by 45. The right one starts at 270, so it ends at the 320 edge.
    EXPECT_EQ(bar->leftButton()->frame(), ui::Rect(0, c.buttonTop, 50, 45));
    EXPECT_EQ(bar->rightButton()->frame(), ui::Rect(270, c.buttonTop, 50, 45));
    EXPECT_TRUE(bar->leftButton()->isHidden());
    EXPECT_TRUE(bar->rightButton()->isHidden());
    // The background is expected as the bar's first subview, under the label and buttons, and to
    // match the bar's frame exactly.
    auto* background = dynamic_cast<ui::ImageView*>(bar->subviews().front().get());
    ASSERT_TRUE(background);
    EXPECT_EQ(background->frame(), bar->frame());
    EXPECT_EQ(imageName(background->image()), c.background);
  }
  // The list below the Creative bar starts where the bar ends.
  EXPECT_EQ(screen<SSSeparateDynamicWallListViewController>(0).tableView()->frame().y(), c.barHeight);
}

// The three versions 7.0, 7.0.4 and 10.1 all expect the 65-point bar. Only 6.1.3 expects the
// 45-point bar, with the label and buttons 20 points higher (label 30 → 10, buttons 20 → 0).
INSTANTIATE_TEST_SUITE_P(SystemVersions, BarGeometryTest,
                         ::testing::Values(GeometryCase{"7.0", 65, 30, 20, "listviewiconNaviBar5.png"},
                                           GeometryCase{"7.0.4", 65, 30, 20, "listviewiconNaviBar5.png"},
                                           GeometryCase{"10.1", 65, 30, 20, "listviewiconNaviBar5.png"},
                                           GeometryCase{"6.1.3", 45, 10, 0, "listviewiconNaviBar4.png"}),
                         [](const auto& param) { return "v" + std::to_string(param.index); });

using NavigationViewTest = DeviceTest;

TEST_F(NavigationViewTest, StartsWithBackAndDoneImagesInEveryState) {
  useDevice(kFourInch);
  // The bar is built on its own, without a screen, and starts with exactly two buttons.
  ListNavigationView bar({0, 0, 320, 65});
  EXPECT_EQ(buttonCount(bar), 2u);
  // The same image is set for the normal, highlighted and selected states.
  for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected}) {
    EXPECT_EQ(imageName(bar.leftButton()->imageForState(state)), "navibarback.png") << state;
    EXPECT_EQ(imageName(bar.rightButton()->imageForState(state)), "navibardone.png") << state;
  }
}

TEST_F(NavigationViewTest, ReplacingAButtonImageKeepsTheButton) {
  useDevice(kFourInch);
  const struct {
    // Pointer to the replacing member function, called as (bar.*c.replace)() so both replacements
    // share one body.
    void (ListNavigationView::*replace)();
    bool left;
    const char* image;
  } cases[] = {
      {&ListNavigationView::replaceLeftWithSettings, true, "navibarsettings.png"},
      {&ListNavigationView::replaceRightWithReset, false, "navibarreset.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.image);
    ListNavigationView bar({0, 0, 320, 65});
    // The button is held before the swap, so the test can show it is the same object afterwards.
    const std::shared_ptr<ui::Button> button = c.left ? bar.leftButton() : bar.rightButton();
    int taps = 0;
    // A counting target is attached and the button hidden first. The replacement must keep the
    // target, the hidden state and the frame, and change only the images.
    button->addTarget([&](ui::Control&) { ++taps; }, ui::ControlEventTouchUpInside);
    button->setHidden(true);
    const ui::Rect frame = button->frame();

    (bar.*c.replace)();
    // Still two buttons: the image swap adds no new button.
    EXPECT_EQ(buttonCount(bar), 2u);
    EXPECT_EQ((c.left ? bar.leftButton() : bar.rightButton()), button);
    EXPECT_EQ(button->frame(), frame);
    EXPECT_TRUE(button->isHidden());
    for (unsigned state : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateSelected})
      EXPECT_EQ(imageName(button->imageForState(state)), c.image) << state;
    // One tap after the swap reaches the target attached before it.
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
  }
}

TEST_F(NavigationViewTest, InitTextLabelMakesTheLabelOnce) {
  useDevice(kFourInch);
  ListNavigationView bar({0, 0, 320, 65});
  const auto label = bar.textLabel();
  const std::size_t views = bar.subviews().size();
  // A second initTextLabel call leaves the same label and the same number of subviews.
  bar.initTextLabel();
  EXPECT_EQ(bar.textLabel(), label);
  EXPECT_EQ(bar.subviews().size(), views);
}

}  // namespace
}  // namespace app_tests
