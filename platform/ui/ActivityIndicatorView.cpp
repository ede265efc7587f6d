/*
 * Draws a spinner of kSpokeCount spokes and drives it with a timer that re-arms itself.
 * startAnimating shows the view and arms the first tick. Each tick advances phase_ by one, asks
 * for a redraw and arms the next, until stopAnimating stops the timer or the view goes away.
 * drawRect reads phase_ to fade the spokes that trail the brightest one.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/foundation/SharedSelf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {

namespace {

// With 12 spokes each tick is 1/12 s, so the brightest spoke goes round once a second.
constexpr double kTickSeconds = 1.0 / ActivityIndicatorView::kSpokeCount;

double sideOf(ActivityIndicatorView::Style style) {
  // WhiteLarge is 37 points square; White and Gray are both 20.
  return style == ActivityIndicatorView::Style::WhiteLarge ? 37 : 20;
}

}  // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(Rect{0, 0, sideOf(style), sideOf(style)}), style_(style) {
  setOpaque(false);
  setUserInteractionEnabled(false);
  // hidesWhenStopped_ starts true, so a new indicator is stopped and hidden.
  setHidden(true);  // stopped, and hidden while stopped
}

void ActivityIndicatorView::startAnimating() {
  if (animating_) return;
  animating_ = true;
  setHidden(false);
  scheduleTick();
  setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
  if (!animating_) return;
  animating_ = false;
  timer_.stop();
  // With hidesWhenStopped off, the view stays visible with its spokes frozen at the current phase.
  if (hidesWhenStopped_) setHidden(true);
  setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // While animating, the view stays shown and the new setting only takes effect at the next stop.
  if (!animating_) setHidden(hides);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(Style style) {
  style_ = style;
  setNeedsDisplay();
}

Color ActivityIndicatorView::color() const {
  if (color_) return *color_;
  // Without a set colour, Gray draws grey spokes and both White styles draw white.
  return style_ == Style::Gray ? Color::gray() : Color::white();
}

void ActivityIndicatorView::setColor(std::optional<Color> color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::scheduleTick() {
  // The callback holds only a weak reference, so a pending tick does not keep the view alive. A
  // tick that arrives after stopAnimating returns without re-arming.
  const auto weak = platform::weakSelf(*this);
  timer_.start(kTickSeconds, [weak] {
    auto self = weak.lock();
    if (!self || !self->animating_) return;
    // Wraps from 11 back to 0.
    self->phase_ = (self->phase_ + 1) % kSpokeCount;
    self->setNeedsDisplay();
    self->scheduleTick();
  });
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
  const double side = sideOf(style_);
  return {side, side};
}

void ActivityIndicatorView::drawRect(GraphicsContext& context, Rect) {
  const Rect b = bounds();
  const double radius = std::min(b.width(), b.height()) / 2;
  // Empty bounds draw nothing.
  if (radius <= 0) return;
  const Point c = b.center();
  const Color base = color();
  for (int i = 0; i < kSpokeCount; ++i) {
    // The spoke at the phase is brightest; those behind it fade.
    const int behind = (phase_ - i + kSpokeCount) % kSpokeCount;
    // E.g. at phase 3, spoke 3 has behind 0 and alpha 1, while spoke 4 has behind 11 and alpha 1 −
    // 0.8·11/12 ≈ 0.27.
    const double alpha = 1.0 - 0.8 * behind / kSpokeCount;
    // Spoke 0 sits at angle −π/2, and each following index adds 30°.
    const double angle = 2 * std::numbers::pi * i / kSpokeCount - std::numbers::pi / 2;
    const double dx = std::cos(angle), dy = std::sin(angle);
    // Each spoke runs from 45% to 92% of the radius and is 18% of the radius wide.
    context.strokeLine({c.x + dx * radius * 0.45, c.y + dy * radius * 0.45},
                       {c.x + dx * radius * 0.92, c.y + dy * radius * 0.92}, base.withAlpha(base.a * alpha),
                       radius * 0.18);
  }
}

}  // namespace ui
