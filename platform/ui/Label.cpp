/*
 * Holds a label's text and style; every setter marks the view for redrawing. Drawing runs drawRect
 * → textRectForBounds → measure → drawTextInRect. sizeThatFits uses the same `measure`, so the
 * size a label reports matches the rectangle it draws into. `measure` asks the font for a one-line
 * or wrapped size, capped by the line count, and `drawingMode` turns the stored break mode into
 * the mode the font draws with.
 */
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {
// Stands for "no limit" in a font measurement.
constexpr double kUnlimited = std::numeric_limits<double>::max();
// How much of its colour a disabled label keeps.
constexpr double kDisabledAlpha = 0.44;
}  // namespace

Label::Label(Rect frame) : View(frame), font_(Font::systemFont(17)) {
  setUserInteractionEnabled(false);
  setOpaque(false);
}

void Label::setText(std::string text) {
  // Only the text setter skips an unchanged value; the other setters redraw even when nothing
  // changed.
  if (text == text_) return;
  text_ = std::move(text);
  setNeedsDisplay();
}

void Label::setFont(Font font) {
  font_ = std::move(font);
  setNeedsDisplay();
}

void Label::setTextColor(Color color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = color;
  setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  // A negative count becomes 0, which means no line limit.
  numberOfLines_ = std::max(0, lines);
  setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  setNeedsDisplay();
}

Size Label::measure(Size constraint, int numberOfLines) const {
  if (text_.empty()) return {0, 0};
  if (numberOfLines == 1) {
    // With one line the text is measured unbounded, so the width is the whole text's width even
    // when it is wider than the constraint.
    return font_.sizeOfText(text_, {kUnlimited, kUnlimited}, LineBreakMode::Clip);
  }
  // Truncation modes do not wrap, so several lines are measured as word wrap: TruncateTail with 3
  // lines wraps by words.
  const LineBreakMode wrap = lineBreakMode_ == LineBreakMode::CharWrap ? LineBreakMode::CharWrap
                                                                        : LineBreakMode::WordWrap;
  // A width of 0 or less leaves the wrapping width unlimited.
  const double width = constraint.width > 0 ? constraint.width : kUnlimited;
  Size size = font_.sizeOfText(text_, {width, kUnlimited}, wrap);
  if (numberOfLines > 0) {
    // Caps the height at whole lines, rounded up: 2 lines at 20.3 points give ceil(40.6) = 41.
    size.height = std::min(size.height, std::ceil(numberOfLines * font_.lineHeight()));
  }
  return size;
}

LineBreakMode Label::drawingMode() const {
  const bool wraps = lineBreakMode_ == LineBreakMode::WordWrap || lineBreakMode_ == LineBreakMode::CharWrap;
  // A single line cannot wrap, so the wrap modes draw as Clip and the truncation modes are kept.
  if (numberOfLines_ == 1) return wraps ? LineBreakMode::Clip : lineBreakMode_;
  return lineBreakMode_ == LineBreakMode::CharWrap ? LineBreakMode::CharWrap : LineBreakMode::WordWrap;
}

Rect Label::textRectForBounds(Rect bounds, int numberOfLines) const {
  const Size size = measure(bounds.size, numberOfLines);
  // Text taller than the bounds is cut to the bounds' height. Centring example: bounds 44 tall and
  // text 20 tall give a y offset of 12.
  const double height = std::min(size.height, bounds.height());
  return {bounds.x(), bounds.y() + (bounds.height() - height) / 2, bounds.width(), height};
}

void Label::drawTextInRect(GraphicsContext& context, Rect rect) {
  if (text_.empty() || rect.isEmpty()) return;
  // The highlighted colour applies only while the label is highlighted and that colour is set.
  Color color = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
  // A disabled label keeps 44% of its alpha: an alpha of 1 becomes 0.44.
  if (!enabled_) color = color.withAlpha(color.a * kDisabledAlpha);
  const platform::GraphicsStateScope saved(context);
  context.clipToRect(rect);
  context.drawText(text_, rect, font_, color, alignment_, drawingMode());
}

Size Label::sizeThatFits(Size size) const { return measure(size, numberOfLines_); }

// The dirty rectangle is ignored; the whole text rectangle is drawn each time.
void Label::drawRect(GraphicsContext& context, Rect) {
  drawTextInRect(context, textRectForBounds(bounds(), numberOfLines_));
}

void Label::describe(platform::Dictionary& into) const {
  View::describe(into);
  into.set("text", text_);
}

}  // namespace ui
