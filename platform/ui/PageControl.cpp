/*
 * Keeps a page count and a current page held below it, draws one dot per page in a row centred in
 * the bounds, and turns a tap into a one-page step. Each setter that changes what is drawn asks
 * for a redraw. endTrackingWithTouch reuses drawsDots and pointInside, so a control with no dots
 * shown, or a tap lifted outside it, changes nothing, and ValueChanged is sent only when the page
 * really moved.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kHeight = 37;
}

PageControl::PageControl(Rect frame) : Control(frame) { setOpaque(false); }

void PageControl::setNumberOfPages(std::size_t pages) {
  numberOfPages_ = pages;
  // With no pages the current page is 0; otherwise it is pulled down to the last page, so page 4
  // with the count set to 3 becomes page 2.
  currentPage_ = pages == 0 ? 0 : std::min(currentPage_, pages - 1);
  setNeedsDisplay();
}

void PageControl::setCurrentPage(std::size_t page) {
  currentPage_ = numberOfPages_ == 0 ? 0 : std::min(page, numberOfPages_ - 1);
  setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(Color color) {
  pageIndicatorTintColor_ = color;
  setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(Color color) {
  currentPageIndicatorTintColor_ = color;
  setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(std::size_t pages) {
  if (pages == 0) return {0, kHeight};
  const double n = static_cast<double>(pages);
  // The width is n dots plus the n - 1 gaps between them: 3 pages give 3 * 7 + 2 * 9 = 39 points.
  // The height is always 37.
  return {n * kDotDiameter + (n - 1) * kDotSpacing, kHeight};
}

Rect PageControl::rectForDot(std::size_t page) const {
  const Rect area = bounds();
  const double width = sizeForNumberOfPages(numberOfPages_).width;
  // Dots go left to right from the left edge of the centred row, one dot plus one gap (16 points)
  // apart: in a 100-point-wide control with 3 pages, dot 0 starts at 50 - 19.5 = 30.5.
  const double x = area.midX() - width / 2 + static_cast<double>(page) * (kDotDiameter + kDotSpacing);
  return {x, area.midY() - kDotDiameter / 2, kDotDiameter, kDotDiameter};
}

bool PageControl::drawsDots() const { return numberOfPages_ > 1 || (numberOfPages_ == 1 && !hidesForSinglePage_); }

Size PageControl::sizeThatFits(Size) const { return sizeForNumberOfPages(numberOfPages_); }

void PageControl::drawRect(GraphicsContext& context, Rect) {
  if (!drawsDots()) return;
  for (std::size_t page = 0; page < numberOfPages_; ++page) {
    context.fillEllipse(rectForDot(page),
                        page == currentPage_ ? currentPageIndicatorTintColor_ : pageIndicatorTintColor_);
  }
}

void PageControl::endTrackingWithTouch(const Touch* touch, const Event* event) {
  Control::endTrackingWithTouch(touch, event);
  // The base class ends tracking first, whatever happens below.
  if (touch == nullptr || !drawsDots() || !pointInside(touch->locationInView(this), event)) return;
  // A tap exactly on the midline counts as forward.
  const bool forward = touch->locationInView(this).x >= bounds().midX();
  std::size_t page = currentPage_;
  if (forward && page + 1 < numberOfPages_) ++page;
  else if (!forward && page > 0) --page;
  // On the first or last page the step has nowhere to go, so no event is sent.
  if (page == currentPage_) return;
  setCurrentPage(page);
  sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
