// Frame, centre, bounds and transform; autoresizing; conversions between coordinate spaces;
// the screen from the device profile.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "TestSupport.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using platform::AffineTransform;
using platform::Point;
using platform::Rect;
using platform::Size;
using ui::View;

// Compares each component within 1e-9 because transforms such as a quarter turn by pi / 2 leave
// tiny floating-point errors.
void expectRect(Rect actual, Rect expected, const char* what = "") {
  EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << what;
  EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << what;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << what;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << what;
}

void expectPoint(Point actual, Point expected, const char* what = "") {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
}

// The frame {10, 20, 100, 50} has its centre at (10 + 50, 20 + 25) = (60, 45), and its bounds
// start at the origin.
TEST(ViewGeometry, FrameCenterAndBoundsFollowEachOther) {
  View view(Rect{10, 20, 100, 50});
  expectPoint(view.center(), {60, 45});
  expectRect(view.bounds(), {0, 0, 100, 50});

  view.setCenter({0, 0});
  expectRect(view.frame(), {-50, -25, 100, 50}, "centre moves the frame");

  // The bounds size is applied about the unchanged centre (0, 0): 40 by 20 gives a frame origin of
  // (−20, −10), and the bounds origin (5, 5) stays as given.
  view.setBounds({5, 5, 40, 20});
  expectRect(view.frame(), {-20, -10, 40, 20}, "bounds size about the centre");
  expectRect(view.bounds(), {5, 5, 40, 20}, "bounds origin kept");

  view.setFrame({100, 100, 10, 10});
  expectPoint(view.center(), {105, 105});
  expectRect(view.bounds(), {5, 5, 10, 10}, "the frame keeps the bounds origin");
}

// The frame is the box around the transformed bounds, centred on the fixed centre (60, 45). Scale
// 2 gives 200 by 100, so the origin is (60 − 100, 45 − 50) = (−40, −5); the quarter turn swaps to
// 50 by 100, giving (35, −5); the translation shifts the origin to (15, 15). Bounds and centre
// never change.
TEST(ViewGeometry, TransformAppliesAboutTheCentre) {
  struct Case {
    const char* name;
    AffineTransform transform;
    Rect frame;
  } cases[] = {
      {"identity", AffineTransform::identity(), {10, 20, 100, 50}},
      {"scale", AffineTransform::scale(2, 2), {-40, -5, 200, 100}},
      {"rotation", AffineTransform::rotation(std::numbers::pi / 2), {35, -5, 50, 100}},
      {"translation", AffineTransform::translation(5, -5), {15, 15, 100, 50}},
  };
  for (const auto& c : cases) {
    View view(Rect{10, 20, 100, 50});
    view.setTransform(c.transform);
    expectRect(view.frame(), c.frame, c.name);
    expectRect(view.bounds(), {0, 0, 100, 50}, c.name);
    expectPoint(view.center(), {60, 45}, c.name);
  }
}

// Under a 2× scale, a 100 by 100 frame needs bounds of 50 by 50. The centre then lands at (50,
// 50), and the frame reads back exactly as it was set.
TEST(ViewGeometry, SetFrameUnderAScaleSizesTheBounds) {
  View view(Rect{0, 0, 10, 10});
  view.setTransform(AffineTransform::scale(2, 2));
  view.setFrame({0, 0, 100, 100});
  expectRect(view.bounds(), {0, 0, 50, 50});
  expectPoint(view.center(), {50, 50});
  expectRect(view.frame(), {0, 0, 100, 100});
}

// Growing the superview adds 100 to its width and 50 to its height. Each flexible part takes a
// share of the extra space in proportion to its current size. For example, with both margins
// flexible, the left margin 10 and the right margin 60 split 100, so x gains 100 × 10 / 70. With
// left, width and right flexible, the parts 10, 30 and 60 all double.
TEST(ViewGeometry, AutoresizingFollowsTheSuperviewsSize) {
  using namespace ui;
  // Superview 100x100 grows to 200x150; the subview starts at {10, 20, 30, 40}.
  struct Case {
    // Bits combined from the ui::Autoresizing flags; the case label prints the mask as a number.
    unsigned mask;
    Rect expected;
  } cases[] = {
      {AutoresizingNone, {10, 20, 30, 40}},
      {AutoresizingFlexibleWidth, {10, 20, 130, 40}},
      {AutoresizingFlexibleLeftMargin, {110, 20, 30, 40}},
      {AutoresizingFlexibleRightMargin, {10, 20, 30, 40}},
      {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin, {10 + 100.0 * 10 / 70, 20, 30, 40}},
      {AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin, {20, 20, 60, 40}},
      {AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin, {10, 20, 30 + 100.0 * 30 / 90, 40}},
      {AutoresizingFlexibleHeight, {10, 20, 30, 90}},
      {AutoresizingFlexibleTopMargin, {10, 70, 30, 40}},
      {AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin, {10, 20 + 50.0 * 20 / 60, 30, 40}},
      {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, {10, 20, 130, 90}},
  };
  for (const auto& c : cases) {
    View parent(Rect{0, 0, 100, 100});
    auto child = std::make_shared<View>(Rect{10, 20, 30, 40});
    child->setAutoresizingMask(c.mask);
    parent.addSubview(child);
    parent.setFrame({0, 0, 200, 150});
    expectRect(child->frame(), c.expected, ("mask " + std::to_string(c.mask)).c_str());
    // Shrinking back through setBounds must undo the growth exactly, which also shows that a
    // bounds size change drives autoresizing just as setFrame does.
    parent.setBounds({0, 0, 100, 100});  // and back again
    expectRect(child->frame(), {10, 20, 30, 40}, ("back, mask " + std::to_string(c.mask)).c_str());
  }
}

// The child has zero width and a zero left margin. When every flexible part is zero-sized, the
// extra 40 is split evenly, so x = 20 and width = 20.
TEST(ViewGeometry, AutoresizingCanBeSwitchedOffAndSpreadsEvenlyOverNothing) {
  View parent(Rect{0, 0, 100, 100});
  auto child = std::make_shared<View>(Rect{0, 0, 0, 100});
  child->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleWidth);
  parent.addSubview(child);
  parent.setBounds({0, 0, 140, 100});
  expectRect(child->frame(), {20, 0, 20, 100}, "zero-sized parts share evenly");

  // With autoresizing of subviews turned off on the parent, the child's own mask no longer
  // matters.
  parent.setAutoresizesSubviews(false);
  parent.setBounds({0, 0, 300, 100});
  expectRect(child->frame(), {20, 0, 20, 100}, "switched off");
}

// A new view starts out needing layout, so the first layoutIfNeeded counts once and the second
// does nothing. A size change marks the view again; a pure move does not.
TEST(ViewGeometry, LayoutRunsOnceWhenNeeded) {
  struct Counting : View {
    int layouts = 0;
    void layoutSubviews() override { ++layouts; }
  };
  auto view = std::make_shared<Counting>();
  view->layoutIfNeeded();
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 1);
  view->setFrame({0, 0, 10, 10});  // a new size asks for layout
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 2);
  view->setCenter({50, 50});  // a move does not
  view->layoutIfNeeded();
  EXPECT_EQ(view->layouts, 2);
  View parent;
  parent.addSubview(view);  // a new superview lays it out anew
  // Laying out the parent also lays out its newly added subview.
  parent.layoutIfNeeded();
  EXPECT_EQ(view->layouts, 3);
}

// The parent sits at (10, 10) and the child at (20, 30) inside it, so the child's origin is at
// (30, 40) in the window. Against the sibling at (50, 50), that is (−20, −10).
TEST(ViewConversions, ThroughBoundsOriginsAndTransforms) {
  auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  auto parent = std::make_shared<View>(Rect{10, 10, 100, 100});
  auto child = std::make_shared<View>(Rect{20, 30, 10, 10});
  auto sibling = std::make_shared<View>(Rect{50, 50, 20, 20});
  window->addSubview(parent);
  parent->addSubview(child);
  window->addSubview(sibling);

  expectPoint(child->convertPointToView({0, 0}, nullptr), {30, 40}, "to the window");
  expectPoint(child->convertPointFromView({30, 40}, nullptr), {0, 0}, "from the window");
  expectPoint(child->convertPointToView({0, 0}, sibling.get()), {-20, -10}, "to a sibling branch");
  expectPoint(sibling->convertPointFromView({0, 0}, child.get()), {-20, -10}, "from another branch");

  parent->setBounds({0, 50, 100, 100});  // scrolled down by 50
  // A bounds origin of y 50 shifts all subviews up by 50 in the parent, so 40 − 50 = −10.
  expectPoint(child->convertPointToView({0, 0}, nullptr), {30, -10}, "bounds origin");

  parent->setBounds({0, 0, 100, 100});
  child->setTransform(AffineTransform::scale(2, 2));
  // The child's centre in the parent is (25, 35), and its local origin is 5 points up and left of
  // it. Scaling by 2 doubles that offset to 10, giving (15, 25).
  expectPoint(child->convertPointToView({0, 0}, parent.get()), {15, 25}, "scaled about its centre");
  expectPoint(child->convertPointFromView({15, 25}, parent.get()), {0, 0}, "and back");

  child->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
  // Taken about the local centre (5, 5), the rectangle's corners turned a quarter span 1…5 by
  // −5…5. Around the centre (25, 35) in the parent, that gives the box {26, 30, 4, 10}.
  expectRect(child->convertRectToView({0, 0, 10, 4}, parent.get()), {26, 30, 4, 10}, "rotated rectangle");
  expectRect(parent->convertRectFromView({0, 0, 10, 4}, child.get()), {26, 30, 4, 10}, "rect from the child");
}

// The top window starts at screen y 0 and the bottom window at y 100, so the view's origin at
// screen y 150 is at y 50 in the bottom window, even though it lies beyond the top window's
// height.
TEST(ViewConversions, BetweenWindowsGoThroughTheScreen) {
  auto top = std::make_shared<ui::Window>(Rect{0, 0, 320, 100});
  auto bottom = std::make_shared<ui::Window>(Rect{0, 100, 320, 380});
  auto view = std::make_shared<View>(Rect{0, 150, 10, 10});
  top->addSubview(view);
  expectPoint(view->convertPointToView({0, 0}, bottom.get()), {0, 50});
  expectPoint(view->convertPointToView({0, 0}, nullptr), {0, 150}, "nullptr is its own window");
}

// The screen's mode is in pixels: the point size times the scale, for example 320 × 2 by 568 × 2 =
// 640 by 1136. A fresh device root in each iteration means Screen::main() reflects the profile
// written just before it.
TEST(ScreenProfile, ModeIsPointsTimesScale) {
  struct Case {
    double width, height, scale;
    Size mode;
  } cases[] = {
      {320, 568, 2, {640, 1136}},
      {320, 480, 2, {640, 960}},
      {320, 480, 1, {320, 480}},
  };
  for (const auto& c : cases) {
    testing_support::TemporaryDeviceRoot root;
    root.writeProfile({{"ScreenWidth", c.width}, {"ScreenHeight", c.height}, {"ScreenScale", c.scale}});
    const auto& screen = ui::Screen::main();
    expectRect(screen.bounds(), {0, 0, c.width, c.height});
    EXPECT_EQ(screen.scale(), c.scale);
    ASSERT_TRUE(screen.currentMode().has_value());
    EXPECT_EQ(screen.currentMode()->size, c.mode);
  }
}

TEST(ScreenProfile, DefaultsWithoutAProfile) {
  testing_support::TemporaryDeviceRoot root;
  // Without a profile, the mode matches the first case above: 320 by 568 points at scale 2.
  EXPECT_EQ(ui::Screen::main().currentMode()->size, (Size{640, 1136}));
}

}  // namespace
