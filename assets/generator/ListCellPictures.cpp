// The list table's pictures: the frame drawn over each row's picture ("PictureCellMask360", made
// resizable with the cap insets top 321, left 10, bottom 15, right 10) and the two spinners of
// pull-to-refresh ("LLRefreshLoading") and load-more ("LLInfiniteScrolling").

#include <cmath>

#include "assets/generator/Families.h"
#include "assets/generator/Palette.h"

namespace assets {

namespace {

constexpr Size kMaskSize{320, 360};
constexpr double kSide = 10, kTop = 10, kBottom = 15;
constexpr Size kSpinnerSize{32, 32};
constexpr int kSpinnerFrames = 12;

void cellMask(GraphicsContext& context, Size size) {
  const Rect window(kSide, kTop, size.width - 2 * kSide, size.height - kTop - kBottom);
  fillContours(context, {roundedRectContour(Rect({0, 0}, size), 0), roundedRectContour(window, 7)}, Color::white());
  context.strokeRoundedRect(window, 7, Color(0, 0, 0, 0.16), 1);
  // A soft shadow under the picture, on the bottom strip.
  context.fillLinearGradient(Rect(kSide + 4, window.maxY(), window.width() - 8, 6), {0, window.maxY()},
                             {0, window.maxY() + 6}, {{0, Color(0, 0, 0, 0.14)}, {1, Color(0, 0, 0, 0)}});
}

// Twelve petals, the brightest one stepping round frame by frame.
void petalSpinner(GraphicsContext& context, Size size, int index, int count) {
  const Point c{size.width / 2, size.height / 2};
  const double inner = size.width * 0.2, outer = size.width * 0.42;
  for (int petal = 0; petal < count; ++petal) {
    const double angle = 2 * kPi * petal / count - kPi / 2;
    const int age = (index - petal + count) % count;
    const double alpha = 0.18 + 0.82 * (1 - static_cast<double>(age) / count);
    strokeThickLine(context, {c.x + inner * std::cos(angle), c.y + inner * std::sin(angle)},
                    {c.x + outer * std::cos(angle), c.y + outer * std::sin(angle)}, size.width * 0.085,
                    palette::kAccent.withAlpha(alpha));
  }
}

// A three-quarter arc turning on a faint ring.
void arcSpinner(GraphicsContext& context, Size size, int index, int count) {
  const Point c{size.width / 2, size.height / 2};
  const double outer = size.width * 0.42, inner = size.width * 0.30;
  fillContours(context, {circleContour(c, outer), circleContour(c, inner)}, palette::kInk.withAlpha(0.15));
  const double start = 2 * kPi * index / count - kPi / 2;
  fillContour(context, arcBandContour(c, inner, outer, start, start + 1.5 * kPi), palette::kInk);
}

}  // namespace

void addListCellPictures(Registry& registry) {
  registry.named("PictureCellMask360", kMaskSize, cellMask);
  registry.animation("LLRefreshLoading", kSpinnerSize, kSpinnerFrames, 6, palette::kAccent, petalSpinner);
  registry.animation("LLInfiniteScrolling", kSpinnerSize, kSpinnerFrames, 5, palette::kInk, arcSpinner);
}

}  // namespace assets
