// The renderer, checked by pixels: colours, clipping, alpha, order, transforms, contents, screens.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/Window.h"

namespace {

using platform::AffineTransform;
using platform::Color;
using platform::Rect;
using ui::View;

// Expected pixels as 32-bit ARGB words, compared exactly with what pixel() returns.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff,
                        kBlack = 0xff000000;

std::shared_ptr<View> box(Rect frame, Color color) {
  auto view = std::make_shared<View>(frame);
  view->setBackgroundColor(color);
  return view;
}

// Most tests draw into this 20 by 20 white root; at scale 1, one point is one pixel.
class Render : public ::testing::Test {
 protected:
  std::shared_ptr<View> root = box({0, 0, 20, 20}, Color::white());
};

// Red covers 0…10 and green 5…15 above it. Blue is inserted at index 0, so it lies beneath both,
// and shows only at 15…18 where the others do not reach, as at (16, 16).
TEST_F(Render, BackgroundsAndZOrder) {
  root->addSubview(box({0, 0, 10, 10}, Color::red()));
  root->addSubview(box({5, 5, 10, 10}, Color::green()));     // above red
  root->insertSubview(box({8, 8, 10, 10}, Color::blue()), 0);  // below both
  const auto image = ui::renderView(*root, 1);
  ASSERT_EQ(image->pixelWidth(), 20);
  struct Case {
    int x, y;
    std::uint32_t argb;
  } cases[] = {{2, 2, kRed}, {7, 7, kGreen}, {12, 12, kGreen}, {16, 16, kBlue}, {19, 0, kWhite}, {0, 19, kWhite}};
  for (const auto& c : cases) EXPECT_EQ(image->pixel(c.x, c.y), c.argb) << c.x << "," << c.y;
}

TEST_F(Render, NoBackgroundColourDrawsNothing) {
  auto clear = std::make_shared<View>(Rect{0, 0, 10, 10});
  root->addSubview(clear);
  EXPECT_EQ(ui::renderView(*root, 1)->pixel(5, 5), kWhite);
}

// The blue parent covers 0…10 and the red child 5…15. At (12, 12), outside the parent, the child
// shows only when the parent does not clip. Each case builds a fresh tree.
TEST_F(Render, ClippingToBounds) {
  struct Case {
    bool clips;
    std::uint32_t outside;
  } cases[] = {{true, kWhite}, {false, kRed}};
  for (const auto& c : cases) {
    auto parent = box({0, 0, 10, 10}, Color::blue());
    parent->setClipsToBounds(c.clips);
    parent->addSubview(box({5, 5, 10, 10}, Color::red()));
    auto rootView = box({0, 0, 20, 20}, Color::white());
    rootView->addSubview(parent);
    const auto image = ui::renderView(*rootView, 1);
    EXPECT_EQ(image->pixel(7, 7), kRed) << "clips " << c.clips;
    EXPECT_EQ(image->pixel(12, 12), c.outside) << "clips " << c.clips;
  }
}

// White at 0.5 over black gives about 128. Quarter is 0.5 inside a holder at 0.5, so it draws at
// 0.25 and gives about 64. The holder has no colour of its own. grey reads the low byte, and the
// tolerance of 2 covers rounding.
TEST_F(Render, AlphaMultipliesDownTheTree) {
  auto rootView = box({0, 0, 20, 10}, Color::black());
  auto half = box({0, 0, 10, 10}, Color::white());
  half->setAlpha(0.5);
  auto holder = std::make_shared<View>(Rect{10, 0, 10, 10});  // no colour of its own
  holder->setAlpha(0.5);
  auto quarter = box({0, 0, 10, 10}, Color::white());
  quarter->setAlpha(0.5);
  holder->addSubview(quarter);
  rootView->addSubview(half);
  rootView->addSubview(holder);
  const auto image = ui::renderView(*rootView, 1);
  auto grey = [&](int x, int y) { return static_cast<int>(image->pixel(x, y) & 0xff); };
  EXPECT_NEAR(grey(5, 5), 128, 2);
  EXPECT_NEAR(grey(15, 5), 64, 2);
}

// A view at alpha 0 is skipped together with its subviews, so the green child at 10…15 never shows
// at (12, 12).
TEST_F(Render, HiddenAndTransparentViewsAreSkipped) {
  auto hidden = box({0, 0, 10, 10}, Color::red());
  hidden->setHidden(true);
  auto transparent = box({10, 10, 10, 10}, Color::red());
  transparent->setAlpha(0);
  transparent->addSubview(box({0, 0, 5, 5}, Color::green()));
  root->addSubview(hidden);
  root->addSubview(transparent);
  const auto image = ui::renderView(*root, 1);
  EXPECT_EQ(image->pixel(5, 5), kWhite);
  EXPECT_EQ(image->pixel(12, 12), kWhite);
}

// The 4-point box centred at 7, scaled 2×, covers 3…11. The scroller's bounds origin of y 10 makes
// its blue subview at y 10…15 show at 0…5. Below that, the scroller has no colour, so white shows
// through at (15, 12).
TEST_F(Render, TransformsAndBoundsOrigins) {
  auto scaled = box({5, 5, 4, 4}, Color::red());  // 2x about the centre: 3...11
  scaled->setTransform(AffineTransform::scale(2, 2));
  root->addSubview(scaled);
  auto scroller = std::make_shared<View>(Rect{12, 0, 8, 20});
  scroller->setBounds({0, 10, 8, 20});  // content scrolled up by 10
  scroller->addSubview(box({0, 10, 8, 5}, Color::blue()));
  root->addSubview(scroller);
  const auto image = ui::renderView(*root, 1);
  EXPECT_EQ(image->pixel(4, 4), kRed);
  EXPECT_EQ(image->pixel(10, 10), kRed);
  EXPECT_EQ(image->pixel(2, 2), kWhite);
  EXPECT_EQ(image->pixel(15, 2), kBlue);
  EXPECT_EQ(image->pixel(15, 12), kWhite);
}

// At scale 2, the 20-point root becomes 40 pixels. The red box starting at point 10 starts at
// pixel 20, so pixel 19 is the last white one.
TEST_F(Render, ScaleMultipliesThePixels) {
  root->addSubview(box({10, 10, 10, 10}, Color::red()));
  const auto image = ui::renderView(*root, 2);
  EXPECT_EQ(image->pixelWidth(), 40);
  EXPECT_EQ(image->scale(), 2);
  EXPECT_EQ(image->pixel(19, 19), kWhite);
  EXPECT_EQ(image->pixel(20, 20), kRed);
}

// A 4 by 2 picture goes into a 20 by 20 view. ScaleToFill stretches it over everything. AspectFit
// makes it 20 by 10 at y 5…15. AspectFill makes it 40 by 20, covering all. Center places it at
// 8…12, 9…11; TopLeft at 0…4, 0…2; BottomRight at 16…20, 18…20; Top at x 8…12, y 0…2.
TEST_F(Render, ContentsArePlacedByTheContentMode) {
  const std::vector<std::uint32_t> pixels(4 * 2, kRed);  // 4x2 points at scale 1
  auto picture = platform::Image::fromArgb(4, 2, pixels);
  struct Case {
    ui::ContentMode mode;
    int x, y;
    std::uint32_t argb;
  } cases[] = {
      {ui::ContentMode::ScaleToFill, 0, 19, kRed},      {ui::ContentMode::ScaleAspectFit, 10, 10, kRed},
      {ui::ContentMode::ScaleAspectFit, 10, 2, kWhite}, {ui::ContentMode::ScaleAspectFill, 0, 0, kRed},
      {ui::ContentMode::Center, 10, 10, kRed},          {ui::ContentMode::Center, 5, 10, kWhite},
      {ui::ContentMode::TopLeft, 1, 1, kRed},           {ui::ContentMode::TopLeft, 5, 1, kWhite},
      {ui::ContentMode::BottomRight, 18, 18, kRed},     {ui::ContentMode::Top, 10, 1, kRed},
  };
  for (const auto& c : cases) {
    // The view is added to a new holder in each case, so each render holds only that case's view.
    auto holder = box({0, 0, 20, 20}, Color::white());
    auto view = std::make_shared<View>(Rect{0, 0, 20, 20});
    view->layer().setContents(picture);
    view->setContentMode(c.mode);
    holder->addSubview(view);
    EXPECT_EQ(ui::renderView(*holder, 1)->pixel(c.x, c.y), c.argb)
        << "mode " << static_cast<int>(c.mode) << " at " << c.x << "," << c.y;
  }
}

// drawRect fills the left half of the rectangle it is given. The red background stays on the
// right, so the background must be drawn before drawRect runs.
TEST_F(Render, ViewsDrawTheirOwnContentAfterTheBackground) {
  struct Drawing : View {
    using View::View;
    void drawRect(platform::GraphicsContext& context, Rect rect) override {
      context.fillRect({rect.x(), rect.y(), rect.width() / 2, rect.height()}, Color::green());
    }
  };
  auto drawing = std::make_shared<Drawing>(Rect{0, 0, 10, 10});
  drawing->setBackgroundColor(Color::red());
  root->addSubview(drawing);
  const auto image = ui::renderView(*root, 1);
  EXPECT_EQ(image->pixel(2, 5), kGreen);
  EXPECT_EQ(image->pixel(7, 5), kRed);
}

// The subview starts 1 by 1. Only layoutSubviews stretches it to the 20 by 20 bounds, so blue at
// (15, 15) shows that layout ran before drawing.
TEST_F(Render, LayoutRunsBeforeDrawing) {
  struct Laying : View {
    using View::View;
    void layoutSubviews() override { subviews().front()->setFrame(bounds()); }
  };
  auto laying = std::make_shared<Laying>(Rect{0, 0, 20, 20});
  laying->addSubview(box({0, 0, 1, 1}, Color::blue()));
  root->addSubview(laying);
  EXPECT_EQ(ui::renderView(*root, 1)->pixel(15, 15), kBlue);
}

// The centre moves from (5, 5) to (15, 15) on a linear curve; at 0.5 s it is at (10, 10), covering
// 5…15.
TEST_F(Render, AnimationsShowTheirPresentation) {
  platform::dispatch::ManualClock clock;
  auto moving = box({0, 0, 10, 10}, Color::red());
  root->addSubview(moving);
  View::animate(1.0, [&] { moving->setCenter({15, 15}); }, {}, 0, ui::AnimationCurve::Linear);
  clock.advance(0.5);
  const auto image = ui::renderView(*root, 1);
  EXPECT_EQ(image->pixel(1, 1), kWhite);
  EXPECT_EQ(image->pixel(6, 6), kRed);  // halfway: 5...15
  // Lets the animation end before the clock goes away with the test.
  clock.advance(1);
}

// 320 by 480 points at scale 2 gives a 640 by 960 pixel screen. The green window at level 2 covers
// pixels 0…200 and stays on top, even though the blue window was made visible later. Pixel 300 is
// point 150, outside green, so it is blue.
TEST_F(Render, ScreenDrawsTheVisibleWindowsByLevel) {
  testing_support::TemporaryDeviceRoot deviceRoot;
  deviceRoot.writeProfile({{"ScreenWidth", 320.0}, {"ScreenHeight", 480.0}, {"ScreenScale", 2.0}});
  auto lower = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  lower->setBackgroundColor(Color::blue());
  auto upper = std::make_shared<ui::Window>(Rect{0, 0, 100, 100});
  upper->setBackgroundColor(Color::green());
  upper->setWindowLevel(2);
  auto hiddenWindow = std::make_shared<ui::Window>(Rect{0, 0, 320, 480});
  hiddenWindow->setBackgroundColor(Color::red());  // never made visible
  upper->makeKeyAndVisible();
  lower->makeKeyAndVisible();  // later, but on a lower level

  const auto screen = ui::renderScreen();
  ASSERT_EQ(screen->pixelWidth(), 640);
  ASSERT_EQ(screen->pixelHeight(), 960);
  EXPECT_EQ(screen->pixel(50, 50), kGreen);
  EXPECT_EQ(screen->pixel(300, 300), kBlue);

  lower->setHidden(true);
  // With both visible windows out of the way there, the screen's black background shows, and the
  // never-shown red window is not drawn.
  EXPECT_EQ(ui::renderScreen()->pixel(300, 300), kBlack);
}

TEST_F(Render, AFrameHandedOutNeverChangesWhileItIsHeld) {
  // The screen's pixels go out without a copy: a frame still held when the next is drawn keeps
  // its pixels; one let go is drawn over.
  testing_support::TemporaryDeviceRoot deviceRoot;
  auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 568});
  window->setBackgroundColor(Color::blue());
  window->makeKeyAndVisible();
  const auto first = ui::renderScreen();
  window->setBackgroundColor(Color::green());
  const auto second = ui::renderScreen();
  EXPECT_EQ(first->pixel(100, 100), kBlue);
  EXPECT_EQ(second->pixel(100, 100), kGreen);
  window->setBackgroundColor(Color::red());
  EXPECT_EQ(ui::renderScreen()->pixel(100, 100), kRed);  // let go at once
  window->setBackgroundColor(Color::blue());
  // Checking first and second after the fourth frame shows that drawing the new frame overwrote
  // neither held frame.
  const auto fourth = ui::renderScreen();
  EXPECT_EQ(fourth->pixel(100, 100), kBlue);
  EXPECT_EQ(first->pixel(100, 100), kBlue);
  EXPECT_EQ(second->pixel(100, 100), kGreen);
}

// The busy layer always reports continuous animation. needsContinuousRedraw follows the layers
// that the latest renderScreen drew, so it stays false before the layer is added and after the
// layer is hidden.
TEST_F(Render, ContinuouslyAnimatingLayersAreNoted) {
  struct Busy : ui::Layer {
    bool isContinuouslyAnimating() const override { return true; }
  };
  testing_support::TemporaryDeviceRoot deviceRoot;
  auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 568});
  window->makeKeyAndVisible();
  ui::renderScreen();
  EXPECT_FALSE(ui::needsContinuousRedraw());
  auto busy = std::make_shared<Busy>();
  window->layer().addSublayer(busy);
  ui::renderScreen();
  EXPECT_TRUE(ui::needsContinuousRedraw());
  busy->setHidden(true);
  ui::renderScreen();
  EXPECT_FALSE(ui::needsContinuousRedraw());
}

// A view whose drawing throws after it moved and clipped the context: the screen's context, kept
// from frame to frame, is as it was before, and the next frame is whole.
TEST_F(Render, ADrawingThatThrowsLeavesTheScreenContextAsItWas) {
  struct Faulty : View {
    using View::View;
    void drawRect(platform::GraphicsContext& context, Rect) override {
      context.translate(100, 100);
      context.clipToRect({0, 0, 1, 1});
      throw std::runtime_error("drawing failed");
    }
  };
  testing_support::TemporaryDeviceRoot deviceRoot;
  auto window = std::make_shared<ui::Window>(Rect{0, 0, 320, 568});
  window->setBackgroundColor(Color::green());
  window->makeKeyAndVisible();
  auto faulty = std::make_shared<Faulty>(Rect{0, 0, 10, 10});
  window->addSubview(faulty);
  // The exception from drawRect passes out of renderScreen unchanged.
  EXPECT_THROW(ui::renderScreen(), std::runtime_error);

  faulty->removeFromSuperview();
  window->setBackgroundColor(Color::blue());  // unlike the pixels the failed frame left
  const auto screen = ui::renderScreen();
  // With the default profile the screen is 640 by 1136 pixels, so these are the first corner, the
  // middle and the last pixel. If the translate or clip from the failed frame were still in force,
  // the blue fill would be clipped away and the green from the failed frame would remain.
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{320, 568}, std::pair{639, 1135}}) {
    EXPECT_EQ(screen->pixel(x, y), kBlue) << x << "," << y;
  }
}

}  // namespace
