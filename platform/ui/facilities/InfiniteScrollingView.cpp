/*
 * Drives the load-more strip through the Stopped, Triggered and Loading states of
 * ScrollExtensionView. Scroll callbacks move it between them, and stateDidChange runs the action
 * handler only on the step from Triggered to Loading. The free functions find the strip among a
 * scroll view's subviews, add it once while saving the scroll view's original bottom inset, and
 * forward enabling and triggering to it.
 */
#include "platform/ui/facilities/InfiniteScrollingView.h"

#include "platform/ui/ScrollView.h"

namespace ui {

InfiniteScrollingView::InfiniteScrollingView(double width) : ScrollExtensionView(Rect{0, 0, width, kHeight}) {}

void InfiniteScrollingView::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Disabling during a load goes back to Stopped without running the handler.
  if (!enabled) setState(Stopped);
  setHidden(!enabled);
  setBottomInset(enabled);
  placeBelowContent();
}

void InfiniteScrollingView::placeBelowContent() {
  // The strip's top sits at the content height, just below the last row, across the scroll view's
  // full width.
  if (ScrollView* scroll = scrollView()) setFrame({0, scroll->contentSize().height, scroll->bounds().width(), kHeight});
}

void InfiniteScrollingView::scrollViewDidScroll() {
  ScrollView* scroll = scrollView();
  if (scroll == nullptr) return;
  placeBelowContent();
  // The strip is repositioned even while loading or disabled; only the state changes are skipped.
  if (state() == Loading || !enabled_) return;
  // threshold is the offset where the content's bottom meets the view's bottom: content 1000 high
  // in a 400-high view gives 600. Dragging to y = 620 sets Triggered, and dragging back to 580
  // still dragging returns to Stopped. Letting go while Triggered starts Loading, whatever y is
  // then.
  const double threshold = scroll->contentSize().height - scroll->bounds().height();
  const double y = scroll->contentOffset().y;
  if (!scroll->isDragging() && state() == Triggered) setState(Loading);
  else if (y > threshold && state() == Stopped && scroll->isDragging()) setState(Triggered);
  else if (y < threshold && state() != Stopped) setState(Stopped);
}

// This goes straight to Loading, so the handler runs only if the strip was Triggered before.
void InfiniteScrollingView::startAnimating() { setState(Loading); }

void InfiniteScrollingView::triggerLoading() {
  if (!enabled_ || state() == Loading) return;
  // Two steps, so that stateDidChange sees Triggered then Loading and runs the handler.
  setState(Triggered);
  setState(Loading);
}

void InfiniteScrollingView::stopAnimating() {
  setState(Stopped);
  placeBelowContent();
}

void InfiniteScrollingView::stateDidChange(State previous) {
  if (state() == Loading && previous == Triggered) runActionHandler();
}

void InfiniteScrollingView::setBottomInset(bool grown) {
  ScrollView* scroll = scrollView();
  if (scroll == nullptr) return;
  EdgeInsets insets = scroll->contentInset();
  // Computed from the saved inset, so repeated calls never stack: an original inset of 10 gives 70
  // enabled and 10 disabled.
  insets.bottom = originalBottomInset_ + (grown ? kHeight : 0);
  scroll->setContentInset(insets);
}

std::shared_ptr<InfiniteScrollingView> infiniteScrollingView(const ScrollView& scrollView) {
  for (const auto& sub : scrollView.subviews())
    if (auto view = std::dynamic_pointer_cast<InfiniteScrollingView>(sub)) return view;
  return nullptr;
}

std::shared_ptr<InfiniteScrollingView> addInfiniteScrollingWithActionHandler(
    ScrollView& scrollView, ScrollExtensionView::ActionHandler handler) {
  auto view = infiniteScrollingView(scrollView);
  // Only the first call creates the strip; later calls just replace the handler.
  if (!view) {
    view = std::make_shared<InfiniteScrollingView>(scrollView.bounds().width());
    // Saved before the inset is grown, so setBottomInset can always return to it.
    view->originalBottomInset_ = scrollView.contentInset().bottom;
    scrollView.addSubview(view);
    view->setBottomInset(true);
    view->placeBelowContent();
    view->followPan(scrollView);
  }
  view->setActionHandler(std::move(handler));
  return view;
}

void triggerInfiniteScrolling(ScrollView& scrollView) {
  auto view = infiniteScrollingView(scrollView);
  if (view) view->triggerLoading();
}

bool showsInfiniteScrolling(const ScrollView& scrollView) {
  auto view = infiniteScrollingView(scrollView);
  return view && view->enabled();
}

void setShowsInfiniteScrolling(ScrollView& scrollView, bool shows) {
  if (auto view = infiniteScrollingView(scrollView)) view->setEnabled(shows);
}

}  // namespace ui
