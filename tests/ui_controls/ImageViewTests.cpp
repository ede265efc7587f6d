// Image view: placement by content mode, drawing, nine-patch images, animated frames.

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "platform/ui/ImageView.h"

namespace {

using controls_test::solidImage;
using platform::Image;
using ui::ContentMode;
using ui::ImageView;
using ui::Rect;

// The colours are ARGB, with full alpha.
constexpr std::uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// For a 100-by-50 image in 200 by 200: aspect fit scales by min(2, 4) = 2 to 200 by 100 at y 50;
// aspect fill scales by max(2, 4) = 4 to 400 by 200 at x -100; centre places it at (200 - 100) / 2
// = 50 and (200 - 50) / 2 = 75.
TEST(ImageViewTest, ContentModesPlaceTheImage) {
  const ui::Size image{100, 50};
  const Rect bounds{0, 0, 200, 200};
  struct Case {
    ContentMode mode;
    Rect expected;
  };
  const Case cases[] = {
      {ContentMode::ScaleToFill, {0, 0, 200, 200}},   {ContentMode::ScaleAspectFit, {0, 50, 200, 100}},
      {ContentMode::ScaleAspectFill, {-100, 0, 400, 200}}, {ContentMode::Center, {50, 75, 100, 50}},
      {ContentMode::Top, {50, 0, 100, 50}},           {ContentMode::Bottom, {50, 150, 100, 50}},
      {ContentMode::Left, {0, 75, 100, 50}},          {ContentMode::Right, {100, 75, 100, 50}},
      {ContentMode::TopLeft, {0, 0, 100, 50}},        {ContentMode::BottomRight, {100, 150, 100, 50}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImageView::imageRectForContentMode(c.mode, image, bounds), c.expected) << static_cast<int>(c.mode);
  }
}

TEST(ImageViewTest, ImageInitialiserSizesTheViewAndTakesNoTouches) {
  // 40 by 20 pixels at scale 2 give a frame of 20 by 10 points.
  ImageView view(solidImage(40, 20, kRed, 2));
  EXPECT_EQ(view.frame(), (Rect{0, 0, 20, 10}));
  EXPECT_FALSE(view.isUserInteractionEnabled());
  EXPECT_EQ(view.className(), "UIImageView");
}

TEST(ImageViewTest, DrawsTheImageWhereTheModeSays) {
  ImageView view(Rect{0, 0, 40, 40});
  view.setBackgroundColor(ui::Color::white());
  // The centred 10-by-10 image covers 15 to 25, so (20, 20) is red and (2, 2) shows the white
  // background; scaled to fill, it covers (2, 2) as well.
  view.setImage(solidImage(10, 10, kRed));
  view.setContentMode(ContentMode::Center);
  auto picture = ui::renderView(view, 1);
  EXPECT_EQ(picture->pixel(20, 20), kRed);
  EXPECT_EQ(picture->pixel(2, 2), kWhite);
  view.setContentMode(ContentMode::ScaleToFill);
  picture = ui::renderView(view, 1);
  EXPECT_EQ(picture->pixel(2, 2), kRed);
}

TEST(ImageViewTest, CapInsetImagesKeepTheirCornersUnscaled) {
  // 3 by 3: a red ring around a blue middle; with one-point caps only the middle stretches.
  std::vector<std::uint32_t> pixels(9, kRed);
  pixels[4] = kBlue;
  const auto plain = Image::fromArgb(3, 3, pixels);
  ImageView view(Rect{0, 0, 30, 30});
  // The one-pixel ring keeps its width at 30 by 30: the corners and edges stay red, and only the
  // blue middle stretches over (5, 5).
  view.setImage(plain->resizableWithCapInsets({1, 1, 1, 1}));
  auto picture = ui::renderView(view, 1);
  EXPECT_EQ(picture->pixel(0, 0), kRed);
  EXPECT_EQ(picture->pixel(5, 5), kBlue);
  EXPECT_EQ(picture->pixel(29, 15), kRed);
  view.setImage(plain);  // scaled as a whole (smoothly), the red corner covers (5, 5)
  picture = ui::renderView(view, 1);
  const std::uint32_t scaled = picture->pixel(5, 5);
  // Scaled tenfold as a whole, (5, 5) falls in the first source pixel, so with smoothing it is
  // mostly red: the red byte is above 0xC0 and the blue byte below 0x40.
  EXPECT_GT(scaled >> 16 & 0xFF, 0xC0u);
  EXPECT_LT(scaled & 0xFF, 0x40u);
}

TEST(ImageViewTest, DescribeGivesTheResourceName) {
  ImageView view(solidImage(4, 4, kRed)->withResourceName("i3.jpg"));
  platform::Dictionary facts;
  view.describe(facts);
  ASSERT_TRUE(facts.contains("image"));
  EXPECT_EQ(*facts.find("image")->string(), "i3.jpg");
  // With no image, the key is left out.
  ImageView empty;
  platform::Dictionary none;
  empty.describe(none);
  EXPECT_FALSE(none.contains("image"));
}

// Three 2-by-2 frames of red, green and blue.
class AnimatedImageViewTest : public controls_test::WindowTest {
 protected:
  std::vector<std::shared_ptr<Image>> frames{solidImage(2, 2, kRed), solidImage(2, 2, kGreen),
                                             solidImage(2, 2, kBlue)};
};

TEST_F(AnimatedImageViewTest, AnAnimatedImagePlaysItsFramesOnTheClock) {
  // Over 0.3 seconds the three frames take 0.1 each and start at once; five steps wrap round to
  // frames 0 and 1.
  auto view = std::make_shared<ImageView>(Image::animated(frames, 0.3));
  EXPECT_TRUE(view->isAnimating());
  const std::shared_ptr<Image> expected[] = {frames[0], frames[1], frames[2], frames[0], frames[1]};
  for (const auto& frame : expected) {
    EXPECT_EQ(view->displayedImage(), frame);
    clock.advance(0.1);
  }
  view->stopAnimating();
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(view->displayedImage(), frames[0]) << "a stopped animated image shows its first frame";
  clock.advance(1);
  EXPECT_EQ(view->displayedImage(), frames[0]);
  // Stopping also removes its timer from the clock.
  EXPECT_EQ(clock.pendingTimers(), 0u);
  // Playback starts again from the first frame: after 0.2 it shows frame 2.
  view->startAnimating();
  clock.advance(0.2);
  EXPECT_EQ(view->displayedImage(), frames[2]);
}

TEST_F(AnimatedImageViewTest, AnimationImagesPlayBetweenStartAndStopForTheRepeatCount) {
  auto view = std::make_shared<ImageView>(Rect{0, 0, 10, 10});
  const auto still = solidImage(2, 2, kWhite);
  view->setImage(still);
  view->setAnimationImages(frames);
  // The 0.6 seconds give 0.2 per frame, so 0.25 falls in frame 1.
  view->setAnimationDuration(0.6);
  view->setAnimationRepeatCount(1);
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(view->displayedImage(), still);
  view->startAnimating();
  clock.advance(0.25);
  EXPECT_EQ(view->displayedImage(), frames[1]);
  // At 0.65 the single cycle of 0.6 is over, so playback stops, the still image returns and no
  // timer remains.
  clock.advance(0.4);  // past the one cycle
  EXPECT_FALSE(view->isAnimating());
  EXPECT_EQ(view->displayedImage(), still);
  EXPECT_EQ(clock.pendingTimers(), 0u);
}

}  // namespace
