#pragma once
// Pull-to-refresh for a scroll view (a table): a strip of 60 points above the content. Pulling
// the content down beyond the strip's height triggers it; releasing the finger then starts
// loading: the strip stays in view (the top inset grows by its height) and the action handler
// runs. The owner calls stopAnimating when the refresh is done.

#include <array>
#include <memory>
#include <string>

#include "platform/ui/facilities/ScrollExtensionView.h"

namespace ui {

class ScrollView;

class PullToRefreshView : public ScrollExtensionView {
 public:
  explicit PullToRefreshView(double width);

  // Shows the loading state (scrolling the strip into view) without running the handler.
  void startAnimating() override;
  // Back to stopped: the inset is restored and the content scrolls back to the top.
  void stopAnimating() override;
  // As if the user had pulled and let go: triggered, then loading with the handler run.
  void triggerRefresh();
  void scrollViewDidScroll() override;

  // The default content's text per state (not All).
  const std::string& titleForState(int state) const;
  void setTitle(std::string title, int state);

  void drawRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "PullToRefreshView"; }

 private:
  friend std::shared_ptr<PullToRefreshView> addPullToRefreshWithActionHandler(ScrollView&, ActionHandler);
  void stateDidChange(State previous) override;
  void setLoadingInset(bool loading);

  double originalTopInset_ = 0;
  std::array<std::string, 3> titles_;
};

// Adds the strip to the scroll view (or gives the handler to the one it has) and returns it.
std::shared_ptr<PullToRefreshView> addPullToRefreshWithActionHandler(ScrollView& scrollView,
                                                                     ScrollExtensionView::ActionHandler handler);
// The scroll view's strip, or nullptr.
std::shared_ptr<PullToRefreshView> pullToRefreshView(const ScrollView& scrollView);
// Triggers a refresh as if the user had pulled: loading state, handler run.
void triggerPullToRefresh(ScrollView& scrollView);
bool showsPullToRefresh(const ScrollView& scrollView);
void setShowsPullToRefresh(ScrollView& scrollView, bool shows);

}  // namespace ui
