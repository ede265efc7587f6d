// The utility methods that stand on views: the paging index of a scroll view, the one-button
// alerts and a view drawn into a picture.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "engine/Engine/WYLibrary.h"
#include "engine/Engine/WYSystemUtil.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScrollView.h"

namespace {

class ViewUtilityTest : public ::testing::Test {
 protected:
  testing_support::TemporaryDeviceRoot root;
  platform::dispatch::ManualClock clock;
  // Dismisses each visible alert until none is left, so no alert leaks into the next test.
  void TearDown() override {
    while (auto alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
  }
};

TEST_F(ViewUtilityTest, PagingIndexFollowsTheScrollViewsOffsetAndWidth) {
  ui::ScrollView scroll({0, 0, 320, 100});
  scroll.setContentSize({320 * 5, 100});
  // With a width of 320 the page is the offset rounded to the nearest page, half up: 159 gives
  // 0.497 and so 0, 160 gives 0.5 and so 1, and 1279 gives 3.997 and so 4.
  for (const auto& [offset, page] : std::vector<std::pair<double, int>>{{0, 0}, {159, 0}, {160, 1}, {640, 2}, {1279, 4}}) {
    scroll.setContentOffset({offset, 0});
    EXPECT_EQ(WYSystemUtil::indexForPagingScrollView(scroll), page) << offset;
  }
}

TEST_F(ViewUtilityTest, AlertsHaveOneConfirmButton) {
  WYSystemUtil::showAlertViewWithAlertString("Saved");
  auto alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  // The string-only alert has an empty title and carries its text as the message.
  EXPECT_EQ(alert->title(), "");
  EXPECT_EQ(alert->message(), "Saved");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  // The single confirm button's title has two spaces between its characters.
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确  定");
  alert->dismissWithClickedButtonIndex(0, false);

  WYSystemUtil::showAlertViewWithAlertTitle("Note", "Text");
  alert = ui::AlertView::visibleAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Note");
  EXPECT_EQ(alert->message(), "Text");
}

TEST_F(ViewUtilityTest, ImageFromViewHasTheFrameSizeAtTheScreenScale) {
  // At scale 2 the 30×40 frame gives a 60×80 picture; its origin at (10,20) plays no part, and the
  // centre pixel (30,40) must hold the red background.
  root.writeProfile({{"ScreenScale", 2.0}});
  ui::View view({10, 20, 30, 40});
  view.setBackgroundColor(ui::Color::red());
  auto image = WYLibrary::imageFromView(view);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->pixelWidth(), 60);
  EXPECT_EQ(image->pixelHeight(), 80);
  EXPECT_EQ(image->pixel(30, 40), 0xFFFF0000u);
}

}  // namespace
