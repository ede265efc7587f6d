/*
 * Draws a band of the shimmer colour sweeping over the label's text. startShimmering records a
 * start time on the dispatch clock and starts a chain of single timers, each marking the label
 * dirty and scheduling the next, about 30 times a second. drawTextInRect draws the plain text and
 * then draws it again in the shimmer colour, clipped to twelve slices around the position
 * bandCenterX derives from the time elapsed modulo the period. After stopShimmering, bandCenterX
 * is nullopt and the next draw shows only the plain text.
 */
#include "platform/ui/facilities/ShimmeringLabel.h"

#include "platform/foundation/SharedSelf.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kFrameSeconds = 1.0 / 30;
constexpr int kBandSlices = 12;  // the band fades in and out over its slices

}  // namespace

ShimmeringLabel::ShimmeringLabel(Rect frame) : Label(frame) {}

void ShimmeringLabel::setShimmerColor(Color color) {
  shimmerColor_ = color;
  setNeedsDisplay();
}

void ShimmeringLabel::setShimmerPeriod(double seconds) {
  // Non-positive periods are ignored, keeping the fmod divisor in bandCenterX above zero.
  if (seconds > 0) shimmerPeriod_ = seconds;
}

void ShimmeringLabel::startShimmering() {
  shimmering_ = true;
  // Resetting the start time restarts the sweep at the left edge; stopping the timer first leaves
  // a single chain of frames.
  startTime_ = platform::dispatch::now();
  frameTimer_.stop();
  scheduleFrame();
  setNeedsDisplay();
}

void ShimmeringLabel::stopShimmering() {
  if (!shimmering_) return;
  shimmering_ = false;
  frameTimer_.stop();
  setNeedsDisplay();
}

void ShimmeringLabel::scheduleFrame() {
  const auto weak = platform::weakSelf(*this);
  frameTimer_.start(kFrameSeconds, [weak] {
    auto self = weak.lock();
    // The chain ends once the label is gone or shimmering is off; otherwise each tick schedules
    // the next.
    if (!self || !self->shimmering_) return;
    self->setNeedsDisplay();
    self->scheduleFrame();
  });
}

// At least 8 points; text 100 points wide gives a band of 35.
double ShimmeringLabel::bandWidth(Rect textRect) const { return std::max(8.0, textRect.width() * kBandFraction); }

std::optional<double> ShimmeringLabel::bandCenterX() const {
  if (!shimmering_) return std::nullopt;
  const Rect text = textRectForBounds(bounds(), numberOfLines());
  const double band = bandWidth(text);
  const double elapsed = std::max(0.0, platform::dispatch::now() - startTime_);
  // fraction lies in [0, 1): a period of 2 s and 5 s elapsed give fmod 1, so 0.5.
  const double fraction = std::fmod(elapsed, shimmerPeriod_) / shimmerPeriod_;
  // With text at x 10, width 100 and a band of 35, fraction 0.5 gives 10 - 17.5 + 0.5 * 135 = 60.
  return text.minX() - band / 2 + fraction * (text.width() + band);
}

void ShimmeringLabel::drawTextInRect(GraphicsContext& context, Rect rect) {
  Label::drawTextInRect(context, rect);
  const auto centre = bandCenterX();
  if (!centre || text().empty() || rect.isEmpty()) return;
  // The text once more in the shimmer colour, seen through the band's slices; the middle slices
  // are the strongest.
  const double band = bandWidth(rect);
  const double slice = band / kBandSlices;
  const bool oneLine = numberOfLines() == 1;
  const bool wraps = lineBreakMode() == LineBreakMode::WordWrap || lineBreakMode() == LineBreakMode::CharWrap;
  // A single line turns wrapping modes into Clip so the overlay stays one line; several lines keep
  // CharWrap and use WordWrap for every other mode.
  const LineBreakMode mode = oneLine ? (wraps ? LineBreakMode::Clip : lineBreakMode())
                                     : (lineBreakMode() == LineBreakMode::CharWrap ? LineBreakMode::CharWrap
                                                                                   : LineBreakMode::WordWrap);
  for (int i = 0; i < kBandSlices; ++i) {
    const double x = *centre - band / 2 + i * slice;
    // Slices outside the drawn rect are clipped away, and empty ones are skipped.
    const Rect clip = Rect{x, rect.minY(), slice, rect.height()}.intersection(rect);
    if (clip.isEmpty()) continue;
    // Slice 0 gives |0.5/12 - 0.5| * 2 = 11/12, so 1/12 of the colour's alpha; slice 5 gives 1/12,
    // so 11/12 of it.
    const double offCentre = std::abs((i + 0.5) / kBandSlices - 0.5) * 2;  // 0 in the middle, 1 at the edges
    // The scope restores the clip after each slice, so the slices' clips never narrow each other.
    const platform::GraphicsStateScope saved(context);
    context.clipToRect(clip);
    context.drawText(text(), rect, font(), shimmerColor_.withAlpha(shimmerColor_.a * (1 - offCentre)), textAlignment(),
                     mode);
  }
}

}  // namespace ui
