/*
 * Tests the alert view on the facilities fixture's app window, its touch-counting app view and its
 * clock. Button indices put the cancel button first, or leave it at −1 when there is none. An
 * alert reports a dismissal or tap to its delegate or block once. Showing an alert gives it a key
 * window above the app. Alerts stack newest on top, and the key window returns to the one below or
 * to the app. A touch taps the button under it, but not after sliding off. `describe` writes
 * title, message and button titles into a dictionary.
 */
#include <algorithm>

#include "FacilitiesFixture.h"

namespace facilities_test {
namespace {

using ui::AlertView;

// Logs each button index the delegate is told about.
struct Recorder : ui::AlertViewDelegate {
  std::vector<int> taps;
  void alertViewClickedButtonAtIndex(AlertView&, int index) override { taps.push_back(index); }
};

// The alert's button views by index, in window points.
std::vector<Rect> buttonFrames(const AlertView& alert) {
  // Sizes the list by button count and puts each UIAlertButton subview's frame at its tag's index.
  // The frames are converted to window points by passing a null view.
  std::vector<Rect> frames(static_cast<std::size_t>(alert.numberOfButtons()));
  for (const auto& sub : alert.subviews())
    if (sub->className() == "UIAlertButton")
      frames.at(static_cast<std::size_t>(sub->tag())) = sub->convertRectToView(sub->bounds(), nullptr);
  return frames;
}

using AlertTest = FacilitiesTest;

TEST_F(AlertTest, ButtonIndicesPutTheCancelButtonFirst) {
  struct Case {
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    std::vector<std::string> expected;
    int cancelIndex;
  };
  // A cancel title gets index 0 and comes before the others; with none, the cancel index is −1.
  // Titles at −1 or at the button count give nullopt.
  const Case cases[] = {
      {"Later", {"Respring"}, {"Later", "Respring"}, 0},
      {"OK", {}, {"OK"}, 0},
      {std::nullopt, {"One", "Two"}, {"One", "Two"}, -1},
      {std::nullopt, {}, {}, -1},
      {"Cancel", {"A", "B", "C"}, {"Cancel", "A", "B", "C"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.size());
    AlertView alert("Title", "Message", nullptr, c.cancel, c.others);
    EXPECT_EQ(alert.cancelButtonIndex(), c.cancelIndex);
    ASSERT_EQ(alert.numberOfButtons(), static_cast<int>(c.expected.size()));
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(alert.buttonTitleAtIndex(static_cast<int>(i)), c.expected[i]);
    EXPECT_EQ(alert.buttonTitleAtIndex(-1), std::nullopt);
    EXPECT_EQ(alert.buttonTitleAtIndex(alert.numberOfButtons()), std::nullopt);
  }
}

TEST_F(AlertTest, DismissTellsTheDelegateOnceAndRemovesTheWindow) {
  Recorder delegate;
  auto alert = std::make_shared<AlertView>("Not Support", "Sorry", &delegate, "OK", std::vector<std::string>{"More"});
  alert->setTag(7);
  alert->show();
  ASSERT_EQ(AlertView::visibleAlert(), alert);
  ui::Window* alertWindow = alert->window();
  ASSERT_NE(alertWindow, nullptr);
  // The alert's window sits above the app's window level, comes last among the windows and becomes
  // key.
  EXPECT_GT(alertWindow->windowLevel(), app->windowLevel());
  EXPECT_EQ(ui::Window::windows().back(), alertWindow);
  EXPECT_TRUE(alertWindow->isKeyWindow());

  // Only the first dismissal reaches the delegate; the second is ignored. Afterwards the alert
  // window is gone, the app is key again, and the tag is kept.
  alert->dismissWithClickedButtonIndex(1, true);
  alert->dismissWithClickedButtonIndex(0, true);
  EXPECT_EQ(delegate.taps, std::vector<int>{1});
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(AlertView::visibleAlert(), nullptr);
  EXPECT_EQ(alert->window(), nullptr);
  EXPECT_EQ(ui::Window::windows(), std::vector<ui::Window*>{app.get()});
  EXPECT_TRUE(app->isKeyWindow());
  EXPECT_EQ(alert->tag(), 7);
}

TEST_F(AlertTest, BlockFormIsTappedByTitleAndKeepsItselfAliveWhileVisible) {
  std::vector<std::pair<int, std::string>> taps;
  // The test keeps only a weak pointer. A title the alert lacks returns false and runs nothing.
  // Tapping "Respring" passes index 1 and its title to the block, and the alert is then freed.
  std::weak_ptr<AlertView> weak = AlertView::showWithTitle(
      "Successfully Applyed", "New Dynamic Wallpaper shoud take effect by respring.", "Later", {"Respring"},
      [&](AlertView& alert, int index) { taps.emplace_back(index, alert.buttonTitleAtIndex(index).value_or("")); });
  ASSERT_FALSE(weak.expired());  // held by the list of visible alerts only
  EXPECT_FALSE(AlertView::tapButtonOfVisibleAlert("Nope"));
  EXPECT_TRUE(taps.empty());

  EXPECT_TRUE(AlertView::tapButtonOfVisibleAlert("Respring"));
  EXPECT_EQ(taps, (std::vector<std::pair<int, std::string>>{{1, "Respring"}}));
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(AlertView::tapButtonOfVisibleAlert("Respring"));
}

// Two buttons stand in a row with the cancel button on the left; more are stacked, the cancel
// button last. A touch on a button taps it; a touch that slides off does not.
TEST_F(AlertTest, TouchesTapTheButtonUnderTheFinger) {
  struct Case {
    std::vector<std::string> others;
    bool inRow;
  };
  // With one other button the two sit in a row. With two others they are stacked. With none, only
  // the cancel button exists and the layout checks do not run.
  const Case cases[] = {{{"Respring"}, true}, {{"A", "B"}, false}, {{}, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.others.size());
    std::vector<int> taps;
    auto alert = AlertView::showWithTitle("T", "M", "Cancel", c.others, [&](AlertView&, int i) { taps.push_back(i); });
    const auto frames = buttonFrames(*alert);
    ASSERT_EQ(frames.size(), c.others.size() + 1);
    for (std::size_t i = 1; i < frames.size(); ++i) {
      if (c.inRow) {
        EXPECT_EQ(frames[0].minY(), frames[i].minY());
        EXPECT_LT(frames[0].minX(), frames[i].minX());
      } else {
        EXPECT_GT(frames[0].minY(), frames[i].minY());  // cancel at the bottom
      }
    }
    const auto box = alert->convertRectToView(alert->bounds(), nullptr);
    // The box is 270 wide and centred on the app window.
    EXPECT_NEAR(box.width(), 270, 0.5);
    EXPECT_NEAR(box.midX(), app->bounds().midX(), 0.5);

    // Slides off the button: no tap.
    const Rect target = frames.back();
    // The touch starts on the last button, then moves and lifts 40 points above the box.
    app->sendTouchBegan(3, target.center());
    app->sendTouchMoved(3, {target.center().x, box.minY() - 40});
    app->sendTouchEnded(3, {target.center().x, box.minY() - 40});
    EXPECT_TRUE(taps.empty());
    EXPECT_TRUE(alert->isVisible());

    tap(target.center());
    // The last button's index is the button count minus one.
    EXPECT_EQ(taps, std::vector<int>{static_cast<int>(frames.size()) - 1});
    EXPECT_FALSE(alert->isVisible());
  }
  EXPECT_EQ(appView->began, 0);  // the alert's window took every touch
}

TEST_F(AlertTest, AlertWindowTakesTouchesOutsideTheBox) {
  auto alert = AlertView::showWithTitle("T", "M", "OK", {});
  // (4, 4) lies outside the box, yet the alert window takes the touch. Once the alert is
  // dismissed, the same tap reaches the app's view.
  tap({4, 4});  // on the dimmed background
  EXPECT_EQ(appView->began, 0);
  EXPECT_TRUE(alert->isVisible());
  AlertView::tapButtonOfVisibleAlert("OK");
  tap({4, 4});
  EXPECT_EQ(appView->began, 1);
}

// The newer alert is visible and its window is last. Tapping OK on it brings back the first alert,
// now key; tapping OK again leaves the app key.
TEST_F(AlertTest, NewestAlertIsOnTopAndTheOneBelowReturns) {
  auto first = AlertView::showWithTitle("First", "", "OK", {});
  auto second = AlertView::showWithTitle("Second", "", "OK", {});
  EXPECT_EQ(AlertView::visibleAlert(), second);
  EXPECT_EQ(ui::Window::windows().back(), second->window());

  EXPECT_TRUE(AlertView::tapButtonOfVisibleAlert("OK"));
  EXPECT_EQ(AlertView::visibleAlert(), first);
  EXPECT_TRUE(first->window()->isKeyWindow());
  EXPECT_TRUE(AlertView::tapButtonOfVisibleAlert("OK"));
  EXPECT_EQ(AlertView::visibleAlert(), nullptr);
  EXPECT_TRUE(app->isKeyWindow());
}

TEST_F(AlertTest, DescribeAddsTitleMessageAndButtons) {
  // `describe` writes the title, the message and the button titles in index order, so "Retry"
  // comes at 1 after OK.
  AlertView alert("Bundle Error", "Bundle Name Zero", nullptr, "OK", {"Retry"});
  platform::Dictionary facts;
  alert.describe(facts);
  const platform::Value value(facts);
  EXPECT_EQ(value["title"].stringOr(), "Bundle Error");
  EXPECT_EQ(value["message"].stringOr(), "Bundle Name Zero");
  ASSERT_EQ(value["buttons"].array()->size(), 2u);
  EXPECT_EQ(value["buttons"].at(1).stringOr(), "Retry");
}

}  // namespace
}  // namespace facilities_test
