#pragma once
// Load-more for a scroll view (a table): a strip of 60 points below the content. Dragging to the
// bottom triggers it; releasing the finger then starts loading and runs the action handler. The
// owner calls stopAnimating when the new rows are in. While enabled the bottom inset is grown by
// the strip's height so that it can be scrolled into view; disabled, it neither shows nor
// triggers.

#include <memory>

#include "platform/ui/facilities/ScrollExtensionView.h"

namespace ui {

class ScrollView;

class InfiniteScrollingView : public ScrollExtensionView {
 public:
  explicit InfiniteScrollingView(double width);

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  void startAnimating() override;
  void stopAnimating() override;
  // As if the user had dragged to the bottom and let go: loading with the handler run.
  void triggerLoading();
  void scrollViewDidScroll() override;
  // Moves the strip under the content (after the content size changed).
  void placeBelowContent();

  std::string className() const override { return "InfiniteScrollingView"; }

 private:
  friend std::shared_ptr<InfiniteScrollingView> addInfiniteScrollingWithActionHandler(ScrollView&, ActionHandler);
  void stateDidChange(State previous) override;
  void setBottomInset(bool grown);

  double originalBottomInset_ = 0;
  bool enabled_ = true;
};

// Adds the strip to the scroll view (or gives the handler to the one it has) and returns it.
std::shared_ptr<InfiniteScrollingView> addInfiniteScrollingWithActionHandler(
    ScrollView& scrollView, ScrollExtensionView::ActionHandler handler);
// The scroll view's strip, or nullptr.
std::shared_ptr<InfiniteScrollingView> infiniteScrollingView(const ScrollView& scrollView);
// Starts loading as if the user had reached the bottom: handler run.
void triggerInfiniteScrolling(ScrollView& scrollView);
bool showsInfiniteScrolling(const ScrollView& scrollView);
void setShowsInfiniteScrolling(ScrollView& scrollView, bool shows);

}  // namespace ui
