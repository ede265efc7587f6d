// Controls and buttons: control events from touches, states, per-state values, dumps.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlsFixture.h"
#include "platform/ui/Button.h"

namespace {

using controls_test::solidImage;
using ui::Button;
using ui::Control;
using ui::Point;
using ui::Rect;

// The button covers x 270 to 320 and y 20 to 65 in the fixture's 320-by-480 window, and it records
// four events.
class ButtonTest : public controls_test::WindowTest {
 protected:
  ButtonTest() {
    button->setFrame({270, 20, 50, 45});
    window->addSubview(button);
    for (unsigned event : {ui::ControlEventTouchDown, ui::ControlEventTouchUpInside, ui::ControlEventTouchUpOutside,
                           ui::ControlEventTouchCancel}) {
      // Each recorder is registered with this fixture as its owner, so removeTarget(this, ...) can
      // drop it.
      button->addTarget([this, event](Control&) { events.push_back(event); }, event, this);
    }
  }
  std::vector<unsigned> events;
  std::shared_ptr<Button> button = Button::buttonWithType(ui::ButtonType::Custom);
};

TEST_F(ButtonTest, TouchUpInsideOnlyWhenTheFingerLiftsInside) {
  struct Case {
    const char* name;
    Point down, up;
    std::vector<unsigned> expected;
  };
  // The "edge of frame" case goes down on the top-left corner and lifts at (319, 64), both inside.
  // The "outside" case never hits the button, so nothing is sent, not even TouchDown.
  const std::vector<Case> cases = {
      {"tap", {290, 40}, {292, 42}, {ui::ControlEventTouchDown, ui::ControlEventTouchUpInside}},
      {"slide out", {290, 40}, {200, 200}, {ui::ControlEventTouchDown, ui::ControlEventTouchUpOutside}},
      {"edge of frame", {270, 20}, {319, 64}, {ui::ControlEventTouchDown, ui::ControlEventTouchUpInside}},
      {"outside", {100, 100}, {100, 100}, {}},
  };
  for (const Case& c : cases) {
    events.clear();
    // The finger moves to the lifting point before it lifts, so the button judges inside or
    // outside at that point.
    window->sendTouchBegan(1, c.down);
    window->sendTouchMoved(1, c.up);
    window->sendTouchEnded(1, c.up);
    EXPECT_EQ(events, c.expected) << c.name;
    // The highlight is cleared when any touch ends, whether inside or outside.
    EXPECT_FALSE(button->isHighlighted()) << c.name;
  }
}

// Tracking goes on after the finger leaves; only the highlight turns off, and it turns back on
// when the finger returns.
TEST_F(ButtonTest, HighlightFollowsTheFinger) {
  window->sendTouchBegan(1, {290, 40});
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_TRUE(button->isTracking());
  window->sendTouchMoved(1, {100, 300});
  EXPECT_FALSE(button->isHighlighted());
  window->sendTouchMoved(1, {300, 50});
  EXPECT_TRUE(button->isHighlighted());
  window->sendTouchEnded(1, {300, 50});
  EXPECT_FALSE(button->isHighlighted());
  EXPECT_EQ(events.back(), ui::ControlEventTouchUpInside);
}

TEST_F(ButtonTest, DisabledButtonsAndRemovedTargetsSendNothing) {
  // A disabled button sends no events at all.
  button->setEnabled(false);
  tap({290, 40});
  EXPECT_TRUE(events.empty());
  button->setEnabled(true);
  // Removing by owner and event drops only that event's actions, so TouchDown still arrives.
  button->removeTarget(this, ui::ControlEventTouchUpInside);
  tap({290, 40});
  EXPECT_EQ(events, (std::vector<unsigned>{ui::ControlEventTouchDown}));
  // A null owner with no event mask removes every remaining action, leaving no events registered.
  button->removeTarget(nullptr);
  EXPECT_EQ(button->allControlEvents(), 0u);
}

TEST_F(ButtonTest, ATapSendsEachActionOnce) {
  int taps = 0;
  // addTarget returns an id, and removeAction(id) drops just that action.
  const auto id = button->addTarget([&taps](Control&) { ++taps; }, ui::ControlEventTouchUpInside);
  tap({290, 40});
  EXPECT_EQ(taps, 1);
  button->removeAction(id);
  tap({290, 40});
  EXPECT_EQ(taps, 1);
}

// The current image and title fall back to the normal state's values. imageForState returns only
// what was set for that state, so the selected state gives null.
TEST_F(ButtonTest, ImagesAndTitlesFallBackToTheNormalState) {
  const auto normal = solidImage(4, 4, 0xFFFF0000)->withResourceName("navibarback.png");
  const auto pressed = solidImage(4, 4, 0xFF00FF00)->withResourceName("navibarback_on.png");
  button->setImage(normal, ui::ControlStateNormal);
  button->setTitle("Back", ui::ControlStateNormal);
  EXPECT_EQ(button->currentImage(), normal);
  button->setHighlighted(true);
  EXPECT_EQ(button->currentImage(), normal);
  EXPECT_EQ(button->currentTitle(), "Back");
  button->setImage(pressed, ui::ControlStateHighlighted);
  EXPECT_EQ(button->currentImage(), pressed);
  EXPECT_EQ(button->imageView().image(), pressed);
  button->setHighlighted(false);
  button->setSelected(true);
  EXPECT_EQ(button->currentImage(), normal);
  EXPECT_EQ(button->imageForState(ui::ControlStateSelected), nullptr);
  EXPECT_EQ(button->titleLabel().text(), "Back");

  platform::Dictionary facts;
  button->describe(facts);
  // describe reports the current image by its resource name and the current title as the text.
  EXPECT_EQ(*facts.find("image")->string(), "navibarback.png");
  EXPECT_EQ(*facts.find("text")->string(), "Back");
  EXPECT_EQ(button->className(), "UIButton");
}

// The 20-by-10 image and the title are laid out side by side and centred as a pair: across at 50 /
// 2 = 25 and down at 45 / 2 = 22.5.
TEST_F(ButtonTest, ImageAndTitleAreCentredTogether) {
  button->setImage(solidImage(20, 10, 0xFFFF0000));
  button->setTitle("Go");
  button->layoutIfNeeded();
  const Rect image = button->imageView().frame();
  const Rect title = button->titleLabel().frame();
  EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
  EXPECT_NEAR((image.minX() + title.maxX()) / 2, 25, 1e-9);
  EXPECT_DOUBLE_EQ(image.midY(), 22.5);
}

}  // namespace
