// Label: defaults, measuring by lines, vertical centring, drawing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ControlsFixture.h"
#include "platform/ui/Label.h"

namespace {

using platform::Font;
using platform::LineBreakMode;
using ui::Label;
using ui::Rect;
using ui::Size;

// Stands for an unbounded width or height when measuring.
constexpr double kMax = std::numeric_limits<double>::max();
const char* const kLongText =
    "A label of many words that cannot stand on one line of a narrow phone screen, so it wraps "
    "over several lines when it is allowed to.";

TEST(LabelTest, DefaultsAreThoseOfThePlatform) {
  Label label;
  EXPECT_EQ(label.font(), Font::systemFont(17));
  EXPECT_EQ(label.textColor(), ui::Color::black());
  EXPECT_EQ(label.numberOfLines(), 1);
  EXPECT_EQ(label.textAlignment(), platform::TextAlignment::Left);
  EXPECT_FALSE(label.isUserInteractionEnabled());
  EXPECT_FALSE(label.backgroundColor().has_value());
  EXPECT_EQ(label.className(), "UILabel");
}

// One line measures the text unwrapped and clipped, ignoring the 200 width. Zero lines wraps with
// no limit. Two lines keeps the wrapped width but caps the height at ceil(2 × lineHeight).
TEST(LabelTest, SizeThatFitsFollowsTheNumberOfLines) {
  Label label;
  label.setText(kLongText);
  const Font font = label.font();
  const Size oneLine = font.sizeOfText(kLongText, {kMax, kMax}, LineBreakMode::Clip);
  const Size wrapped = font.sizeOfText(kLongText, {200, kMax}, LineBreakMode::WordWrap);
  // At least three lines are needed, or the two-line cap would cut nothing.
  ASSERT_GT(wrapped.height, 2 * font.lineHeight()) << "the text must wrap to at least three lines";

  struct Case {
    int lines;
    Size expected;
  };
  const Case cases[] = {
      {1, oneLine},
      {0, wrapped},
      {2, {wrapped.width, std::ceil(2 * font.lineHeight())}},
  };
  for (const Case& c : cases) {
    label.setNumberOfLines(c.lines);
    EXPECT_EQ(label.sizeThatFits({200, kMax}), c.expected) << c.lines << " lines";
  }
}

TEST(LabelTest, SizeToFitTakesTheTextsSizeAndEmptyTextNone) {
  Label label(Rect{10, 20, 5, 5});
  label.setText("Classic");
  // sizeToFit keeps the origin (10, 20) and takes the text's unbounded single-line size.
  label.sizeToFit();
  const Size text = label.font().sizeOfText("Classic", {kMax, kMax}, LineBreakMode::Clip);
  EXPECT_EQ(label.frame(), (Rect{10, 20, text.width, text.height}));
  label.setText("");
  // Empty text measures 0 by 0 whatever size is offered.
  EXPECT_EQ(label.sizeThatFits({320, 100}), (Size{0, 0}));
}

TEST(LabelTest, TextIsCentredVertically) {
  Label label(Rect{0, 0, 320, 100});
  label.setText("Shake For Surprise");
  // The text rect has one line's height and is centred at 100 / 2 = 50.
  const Rect text = label.textRectForBounds(label.bounds(), 1);
  EXPECT_DOUBLE_EQ(text.height(), label.font().sizeOfText("Shake For Surprise", {kMax, kMax}, LineBreakMode::Clip).height);
  EXPECT_DOUBLE_EQ(text.midY(), 50);
  // A text taller than the bounds is cut to them.
  Label small(Rect{0, 0, 100, 8});
  small.setText("Tall");
  // A line taller than the 8-point bounds is clipped to the bounds.
  EXPECT_EQ(small.textRectForBounds(small.bounds(), 1), (Rect{0, 0, 100, 8}));
}

TEST(LabelTest, DescribeAddsTheText) {
  Label label;
  label.setText("Creative");
  platform::Dictionary facts;
  label.describe(facts);
  ASSERT_TRUE(facts.contains("text"));
  EXPECT_EQ(*facts.find("text")->string(), "Creative");
}

// Counts the dark pixels of a rendered label on white.
int darkPixels(Label& label) {
  label.setBackgroundColor(ui::Color::white());
  const auto image = ui::renderView(label, 1);
  int dark = 0;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      if ((image->pixel(x, y) & 0xFF) < 0x80) ++dark;
    }
  }
  return dark;
}

TEST(LabelTest, DrawsItsTextAndNothingWithoutOne) {
  Label label(Rect{0, 0, 200, 40});
  EXPECT_EQ(darkPixels(label), 0);
  label.setText("Settings");
  // More than 20 dark pixels shows that text was drawn; the exact count depends on the font.
  EXPECT_GT(darkPixels(label), 20);
  label.setTextColor(ui::Color::white());
  EXPECT_EQ(darkPixels(label), 0) << "white text on white shows nothing";
}

}  // namespace
