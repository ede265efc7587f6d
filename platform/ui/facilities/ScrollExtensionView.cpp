/*
 * Holds what the scroll view strips share: the state, the action handler, custom views per state,
 * the state observers and a default gray spinner. setState is the one path for every change: it
 * swaps the shown content, calls the subclass's stateDidChange with the old state, then calls a
 * copy of the observers with the new state. followPan adds a target to the scroll view's pan
 * recognizer that holds a weak reference, so the strip gets scrollViewDidScroll on each pan event
 * while it is visible and inside a scroll view.
 */
#include "platform/ui/facilities/ScrollExtensionView.h"

#include "platform/foundation/SharedSelf.h"
#include "platform/ui/ScrollView.h"

namespace ui {

ScrollExtensionView::ScrollExtensionView(Rect frame) : View(frame) {
  // Not opaque so the scroll view shows through; a flexible width keeps the strip as wide as its
  // scroll view.
  setOpaque(false);
  setAutoresizingMask(AutoresizingFlexibleWidth);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
  addSubview(spinner_);
}

// nullptr when the superview is not a ScrollView or there is none.
ScrollView* ScrollExtensionView::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void ScrollExtensionView::followPan(ScrollView& scrollView) {
  // following_ keeps repeated calls from adding a second pan target.
  if (following_) return;
  following_ = true;
  // The weak reference keeps the recognizer's closure from keeping the strip alive; once the strip
  // is gone the target does nothing.
  const auto weak = platform::weakSelf(*this);
  scrollView.panGestureRecognizer().addTarget([weak](GestureRecognizer&) {
    auto self = weak.lock();
    if (self && self->scrollView() != nullptr && !self->isHidden()) self->scrollViewDidScroll();
  });
}

void ScrollExtensionView::setCustomView(std::shared_ptr<View> view, int state) {
  if (state == All) {
    // All puts the same view under keys 0, 1 and 2; values outside 0...2 other than All return
    // without any redraw.
    for (int s : {Stopped, Triggered, Loading}) customViews_[s] = view;
  } else if (state >= Stopped && state <= Loading) {
    customViews_[state] = std::move(view);
  } else {
    return;
  }
  // Shown again at once, so a change to the current state's view takes effect immediately.
  showContentForState();
}

View* ScrollExtensionView::customViewForState(int state) const {
  auto it = customViews_.find(state);
  return it == customViews_.end() ? nullptr : it->second.get();
}

int ScrollExtensionView::addStateObserver(StateObserver observer) {
  // Ids start at 1 and only grow, so a removed id is never reused.
  const int id = nextObserverId_++;
  observers_[id] = std::move(observer);
  return id;
}

void ScrollExtensionView::removeStateObserver(int id) { observers_.erase(id); }

void ScrollExtensionView::setState(State state) {
  if (state == state_) return;
  const State previous = state_;
  state_ = state;
  showContentForState();
  // The content is already switched when the subclass hook runs, and observers hear the change
  // after it.
  stateDidChange(previous);
  const auto observers = observers_;  // an observer may remove itself
  for (const auto& [id, observer] : observers) observer(state_);
}

void ScrollExtensionView::runActionHandler() {
  if (handler_) {
    const auto handler = handler_;  // the handler may replace itself
    handler();
  }
}

void ScrollExtensionView::showContentForState() {
  const auto it = customViews_.find(state_);
  const std::shared_ptr<View> wanted = it == customViews_.end() ? nullptr : it->second;
  // The view is swapped only when it differs, and the old view is removed only if it is still this
  // strip's subview.
  if (shownCustomView_ != wanted) {
    if (shownCustomView_ && shownCustomView_->superview() == this) shownCustomView_->removeFromSuperview();
    shownCustomView_ = wanted;
    if (wanted) addSubview(wanted);
  }
  // The spinner runs only in Loading without a custom view.
  if (!wanted && state_ == Loading) spinner_->startAnimating();
  else spinner_->stopAnimating();
  setNeedsLayout();
  // Laid out at once so the spinner and custom view are centred before the strip draws.
  layoutIfNeeded();
  setNeedsDisplay();
}

void ScrollExtensionView::layoutSubviews() {
  const Rect b = bounds();
  spinner_->setCenter(b.center());
  if (shownCustomView_) {
    const Rect f = shownCustomView_->frame();
    // The custom view keeps its size and is centred: bounds 320 x 60 and a view of 100 x 20 give
    // an origin of (110, 20).
    shownCustomView_->setFrame({(b.width() - f.width()) / 2, (b.height() - f.height()) / 2, f.width(), f.height()});
  }
}

}  // namespace ui
