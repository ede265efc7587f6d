/*
 * Exercises a label that sweeps a band of the shimmer colour across its text on a timer, and
 * checks that timer-driven views leave no timers behind. The fixture label is 300x40 with grey
 * 26-point text on black, a white shimmer and a 2-second period. Band positions are computed from
 * the text rect the label reports for its own bounds. Pixels are checked by rendering the label
 * and reading the red channel per column.
 */
#include <algorithm>
#include <cmath>
#include <functional>

#include "FacilitiesFixture.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/facilities/ShimmeringLabel.h"

namespace facilities_test {
namespace {

class ShimmeringLabelTest : public FacilitiesTest {
 protected:
  void SetUp() override {
    FacilitiesTest::SetUp();
    label = std::make_shared<ui::ShimmeringLabel>(Rect{0, 0, 300, 40});
    label->setText("> click to be back");
    label->setFont(platform::Font::systemFont(26));
    label->setTextColor(platform::Color::gray());
    label->setShimmerColor(platform::Color::white());
    label->setShimmerPeriod(2.0);
    label->setBackgroundColor(platform::Color::black());
    app->addSubview(label);
  }
  Rect textRect() const { return label->textRectForBounds(label->bounds(), label->numberOfLines()); }
  std::shared_ptr<ui::ShimmeringLabel> label;
};

// The band is max(8, text width x kBandFraction) wide. Its centre starts half a band left of the
// text and crosses text width + band each period. So 0.5 s, then 1.0 s, moves it half that
// distance, and a further 1.0 s brings 2.5 s, one whole period after the quarter, back to the same
// place.
TEST_F(ShimmeringLabelTest, BandSweepsOncePerPeriodAndStops) {
  EXPECT_FALSE(label->isShimmering());
  EXPECT_EQ(label->bandCenterX(), std::nullopt);

  label->startShimmering();
  const Rect text = textRect();
  const double band = std::max(8.0, text.width() * ui::ShimmeringLabel::kBandFraction);
  ASSERT_TRUE(label->bandCenterX());
  EXPECT_NEAR(*label->bandCenterX(), text.minX() - band / 2, 1e-6);  // starts left of the text

  clock.advance(0.5);
  const double quarter = *label->bandCenterX();
  clock.advance(1.0);  // half a period later
  EXPECT_NEAR(*label->bandCenterX() - quarter, (text.width() + band) / 2, 1e-6);
  clock.advance(1.0);  // a whole period after the quarter: the same place again
  EXPECT_NEAR(*label->bandCenterX(), quarter, 1e-6);

  // Stopping clears the band position and removes its timer; a new start begins at the left again.
  label->stopShimmering();
  EXPECT_FALSE(label->isShimmering());
  EXPECT_EQ(label->bandCenterX(), std::nullopt);
  EXPECT_EQ(clock.pendingTimers(), 0u);

  label->startShimmering();  // starts again at the left
  EXPECT_NEAR(*label->bandCenterX(), text.minX() - band / 2, 1e-6);
}

// The text is grey; only the columns under the band show the white shimmer.
TEST_F(ShimmeringLabelTest, BandIsDrawnInTheShimmerColour) {
  label->startShimmering();
  clock.advance(0.8);
  const double centre = *label->bandCenterX();
  const Rect text = textRect();
  const double band = text.width() * ui::ShimmeringLabel::kBandFraction;
  // Rendered at scale 1, so pixel columns line up with the points of bandCenterX.
  const auto image = ui::renderView(*label, 1);
  ASSERT_TRUE(image);
  int inside = 0, outside = 0;
  for (int x = 0; x < image->pixelWidth(); ++x) {
    int brightest = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
      brightest = std::max(brightest, static_cast<int>((image->pixel(x, y) >> 16) & 0xFF));
    // x + 0.5 measures from the pixel's centre. Columns between a quarter band and half a band
    // plus one pixel away are not checked.
    const double distance = std::abs(x + 0.5 - centre);
    if (distance < band / 4) inside = std::max(inside, brightest);
    else if (distance > band / 2 + 1) outside = std::max(outside, brightest);
  }
  EXPECT_GT(inside, 200);
  EXPECT_LT(outside, 160);
}

// A view whose own timer drives it stops that timer when it goes: nothing is left waiting and
// nothing fires into it afterwards.
using TimerViewTest = FacilitiesTest;

// Each case returns the only owner of a view with a running timer. Resetting it must take its
// timer off the clock, and the clock then advances a second to run anything that might still be
// due.
TEST_F(TimerViewTest, AViewDestroyedWhileItsTimerWaitsLeavesNoTimer) {
  const struct {
    const char* name;
    std::function<std::shared_ptr<ui::View>()> start;
  } cases[] = {
      {"spinner",
       [] {
         auto spinner = std::make_shared<ui::ActivityIndicatorView>();
         spinner->startAnimating();
         return spinner;
       }},
      {"shimmering label",
       [] {
         auto label = std::make_shared<ui::ShimmeringLabel>(Rect{0, 0, 100, 20});
         label->setText("shimmer");
         label->startShimmering();
         return label;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = c.start();
    EXPECT_GT(clock.pendingTimers(), 0u);
    view.reset();
    EXPECT_EQ(clock.pendingTimers(), 0u);
    clock.advance(1);
  }
}

}  // namespace
}  // namespace facilities_test
