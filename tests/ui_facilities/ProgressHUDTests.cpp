/*
 * Drives the HUD's static calls through the fixture's window and manual clock, then checks what
 * the HUD reports and whether its view sits in a window. The HUD is shared state: each step in a
 * table starts from whatever the previous step left. The fixture's TearDown dismisses the HUD and
 * runs pending timers, so each test starts hidden. Timed behaviour, such as the error text's
 * self-dismissal and the spinner's turning, is checked by advancing the manual clock past exact
 * deadlines.
 */
#include <cmath>
#include <functional>

#include "FacilitiesFixture.h"
#include "platform/ui/ActivityIndicatorView.h"

namespace facilities_test {
namespace {

using HUD = ui::ProgressHUD;

// The HUD's own view (in the frontmost window), or nullptr.
ui::View* hudView() {
  // Walks every window in the order windows() gives and checks only direct subviews, returning the
  // first whose className is "ProgressHUD".
  for (ui::Window* window : ui::Window::windows())
    for (const auto& sub : window->subviews())
      if (sub->className() == "ProgressHUD") return sub.get();
  return nullptr;
}

// Depth-first: the view itself is tested before its subviews, and the first ActivityIndicatorView
// found is returned.
ui::ActivityIndicatorView* findSpinner(ui::View& view) {
  if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(&view)) return spinner;
  for (const auto& sub : view.subviews())
    if (auto* found = findSpinner(*sub)) return found;
  return nullptr;
}

using ProgressHUDTest = FacilitiesTest;

// The steps run in order against one HUD. "error keeps the mask" passes no mask, so it expects
// Black from the step before. After "dismiss" the mask reads None, and "success" shows with None.
// progress() reads -1 in every non-Progress row, and 1.5 is expected back as 1.0.
TEST_F(ProgressHUDTest, CallsMoveThroughTheStates) {
  struct Step {
    const char* name;
    std::function<void()> call;
    HUD::State state;
    std::string status;
    double progress;
    HUD::MaskType mask;
  };
  const Step steps[] = {
      {"show", [] { HUD::show(HUD::MaskType::Gradient); }, HUD::State::Spinning, "", -1, HUD::MaskType::Gradient},
      {"status", [] { HUD::showWithStatus("Unzipping", HUD::MaskType::Gradient); }, HUD::State::Spinning, "Unzipping",
       -1, HUD::MaskType::Gradient},
      {"progress", [] { HUD::showProgress(0.25, "Downloading", HUD::MaskType::Gradient); }, HUD::State::Progress,
       "Downloading", 0.25, HUD::MaskType::Gradient},
      {"clamped", [] { HUD::showProgress(1.5, "Downloading", HUD::MaskType::Gradient); }, HUD::State::Progress,
       "Downloading", 1.0, HUD::MaskType::Gradient},
      {"negative", [] { HUD::showProgress(-1, "Wait", HUD::MaskType::Black); }, HUD::State::Spinning, "Wait", -1,
       HUD::MaskType::Black},
      {"error keeps the mask", [] { HUD::showErrorWithStatus("Unzip Error"); }, HUD::State::Error, "Unzip Error", -1,
       HUD::MaskType::Black},
      {"dismiss", [] { HUD::dismiss(); }, HUD::State::Hidden, "", -1, HUD::MaskType::None},
      {"success", [] { HUD::showSuccessWithStatus("Done"); }, HUD::State::Success, "Done", -1, HUD::MaskType::None},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.call();
    EXPECT_EQ(HUD::state(), step.state);
    EXPECT_EQ(HUD::isVisible(), step.state != HUD::State::Hidden);
    EXPECT_EQ(HUD::status(), step.status);
    EXPECT_DOUBLE_EQ(HUD::progress(), step.progress);
    EXPECT_EQ(HUD::maskType(), step.mask);
    // A HUD view is present in some window exactly when the state is not Hidden.
    EXPECT_EQ(hudView() != nullptr, step.state != HUD::State::Hidden);
  }
}

// A tap at the corner and a tap on the box must both be stopped by every mask but None. With None
// both reach appView: 0 against 2. After dismissal the next corner tap always gets through, giving
// 1 or 3.
TEST_F(ProgressHUDTest, MasksBlockTouchesToTheAppExceptNone) {
  struct Case {
    HUD::MaskType mask;
    bool blocks;
  };
  const Case cases[] = {{HUD::MaskType::Gradient, true}, {HUD::MaskType::Black, true}, {HUD::MaskType::Clear, true},
                        {HUD::MaskType::None, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mask));
    // began is reset per case so the counts above hold for each mask on its own.
    appView->began = 0;
    HUD::showWithStatus("Unzipping", c.mask);
    tap({10, 10});
    tap(app->bounds().center());  // on the box
    EXPECT_EQ(appView->began, c.blocks ? 0 : 2);
    HUD::dismiss();
    tap({10, 10});
    EXPECT_EQ(appView->began, c.blocks ? 1 : 3);
  }
  // After all four cases the HUD's window is gone and the app window is key again.
  EXPECT_EQ(ui::Window::windows(), std::vector<ui::Window*>{app.get()});
  EXPECT_TRUE(app->isKeyWindow());
}

// The error text stays max(1.5, characters x 0.06 + 0.5) seconds.
TEST_F(ProgressHUDTest, ErrorDismissesItselfAfterItsTime) {
  struct Case {
    std::string status;
    double seconds;
  };
  // Worked times: 30 characters give 30 x 0.06 + 0.5 = 2.3 s; 50 give 3.5 s. "Download Error" has
  // 14 characters, which gives 1.34 s, and the empty string gives 0.5 s; both are raised to the
  // 1.5 s floor.
  const Case cases[] = {{"", 1.5}, {"Download Error", 1.5}, {std::string(30, 'x'), 2.3}, {std::string(50, 'y'), 3.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Each case starts from a progress HUD, so the error replaces a Progress state rather than a
    // hidden one.
    HUD::showProgress(0.5, "Downloading", HUD::MaskType::Gradient);
    HUD::showErrorWithStatus(c.status);
    // 0.01 s before and 0.01 s after the deadline, so the timer must fire at that exact time, give
    // or take 0.01 s.
    clock.advance(c.seconds - 0.01);
    EXPECT_EQ(HUD::state(), HUD::State::Error);
    clock.advance(0.02);
    EXPECT_EQ(HUD::state(), HUD::State::Hidden);
    EXPECT_EQ(hudView(), nullptr);
  }
}

// "Download Expired" has 16 characters: 0.96 + 0.5 = 1.46 s, raised to 1.5 s. Six seconds pass in
// all, so a surviving error timer would have hidden the HUD.
TEST_F(ProgressHUDTest, ShowingAgainCancelsThePendingDismissal) {
  HUD::showErrorWithStatus("Download Expired");
  clock.advance(1.0);
  HUD::showWithStatus("Downloading", HUD::MaskType::Gradient);
  clock.advance(5.0);
  EXPECT_EQ(HUD::state(), HUD::State::Spinning);
  EXPECT_EQ(HUD::status(), "Downloading");
}

// The appearance colour is static, so the last line puts back lightGray for the tests that follow.
// The HUD's view covers the whole screen.
TEST_F(ProgressHUDTest, AppearanceColourGoesToTheHudsOwnView) {
  HUD::setAppearanceBackgroundColor(platform::Color::lightGray());
  HUD::show(HUD::MaskType::Gradient);
  ASSERT_NE(hudView(), nullptr);
  EXPECT_EQ(hudView()->backgroundColor(), platform::Color::lightGray());
  EXPECT_EQ(hudView()->frame(), ui::Screen::main().bounds());
  HUD::setAppearanceBackgroundColor(platform::Color::red());  // applies to the HUD on screen too
  EXPECT_EQ(hudView()->backgroundColor(), platform::Color::red());
  EXPECT_EQ(HUD::appearanceBackgroundColor(), platform::Color::red());
  HUD::setAppearanceBackgroundColor(platform::Color::lightGray());
}

// With the spinner found inside the HUD view, the test checks that it turns on the clock and that
// no timer outlives the HUD.
TEST_F(ProgressHUDTest, SpinnerTurnsWhileShownAndStopsWithTheHud) {
  HUD::show(HUD::MaskType::Gradient);
  ui::ActivityIndicatorView* spinner = findSpinner(*hudView());
  ASSERT_NE(spinner, nullptr);
  EXPECT_TRUE(spinner->isAnimating());
  const int before = spinner->phase();
  clock.advance(0.25);
  // A quarter second moves the phase three spokes, wrapping modulo kSpokeCount.
  EXPECT_EQ(spinner->phase(), (before + 3) % ui::ActivityIndicatorView::kSpokeCount);

  HUD::showProgress(0.5, "Downloading", HUD::MaskType::Gradient);  // the ring replaces the spinner
  EXPECT_FALSE(spinner->isAnimating());
  HUD::dismiss();
  // Zero pending timers shows that neither the stopped spinner nor the dismissed HUD left a timer
  // on the clock.
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

}  // namespace
}  // namespace facilities_test
