/*
 * Implements the pull-to-refresh strip, which sits kHeight points above the content and moves
 * between Stopped, Triggered and Loading as the scroll view's offset and drag change.
 * scrollViewDidScroll makes the transitions driven by the pan, and stateDidChange, called from the
 * base class's setState, grows the top inset while loading, brings the offset to rest and runs the
 * handler only when Loading follows Triggered. originalTopInset_ is the inset the scroll view had
 * when the strip was added, and all inset and offset arithmetic is based on it. The free functions
 * find the strip among the scroll view's subviews, add one, and show, hide or trigger it.
 */
#include "platform/ui/facilities/PullToRefreshView.h"

#include <cmath>

#include "platform/ui/ScrollView.h"

namespace ui {

namespace {

const Color kTextColor = Color::darkGray();

platform::Font titleFont() { return platform::Font::boldSystemFont(14); }

}  // namespace

// A frame origin of y = -kHeight puts the strip just above the content's origin; titles_ is
// indexed by Stopped, Triggered, Loading.
PullToRefreshView::PullToRefreshView(double width)
    : ScrollExtensionView(Rect{0, -kHeight, width, kHeight}),
      titles_{"Pull to refresh...", "Release to refresh...", "Loading..."} {}

const std::string& PullToRefreshView::titleForState(int state) const {
  // Any state outside 0...2, All (10) included, falls back to Stopped's title, so
  // titleForState(10) gives "Pull to refresh...".
  return titles_[static_cast<std::size_t>(state >= Stopped && state <= Loading ? state : Stopped)];
}

void PullToRefreshView::setTitle(std::string title, int state) {
  // States outside 0...2 other than All change no title but still mark the view for redraw.
  if (state == All) titles_.fill(title);
  else if (state >= Stopped && state <= Loading) titles_[static_cast<std::size_t>(state)] = std::move(title);
  setNeedsDisplay();
}

void PullToRefreshView::scrollViewDidScroll() {
  ScrollView* scroll = scrollView();
  // While loading, scrolling never changes the state; only stopAnimating leaves Loading.
  if (scroll == nullptr || state() == Loading) return;
  // With frame.minY of -60 and an original inset of 0, the threshold is -60: dragging to y = -70
  // goes Stopped to Triggered, letting go goes Triggered to Loading, and scrolling back to y >=
  // -60 before letting go returns to Stopped.
  const double threshold = frame().minY() - originalTopInset_;
  const double y = scroll->contentOffset().y;
  // The release test comes first, so letting go in Triggered reaches Loading even if the offset is
  // already back above the threshold.
  if (!scroll->isDragging() && state() == Triggered) setState(Loading);
  else if (y < threshold && scroll->isDragging() && state() == Stopped) setState(Triggered);
  else if (y >= threshold && state() != Stopped) setState(Stopped);
}

void PullToRefreshView::startAnimating() {
  ScrollView* scroll = scrollView();
  // Scrolls the strip into view only when the content sits at its resting top, with offset y equal
  // to -originalTopInset_ to within 1e-9.
  if (scroll != nullptr && std::abs(scroll->contentOffset().y + originalTopInset_) < 1e-9)
    scroll->setContentOffset({scroll->contentOffset().x, -(originalTopInset_ + kHeight)}, true);
  setState(Loading);
}

void PullToRefreshView::triggerRefresh() {
  // Triggered comes first so that setState(Loading) inside startAnimating sees Triggered as the
  // previous state and runs the handler.
  setState(Triggered);
  startAnimating();
}

void PullToRefreshView::stopAnimating() {
  setState(Stopped);
  ScrollView* scroll = scrollView();
  // The offset is animated back only when the content is pulled down past its resting top.
  if (scroll != nullptr && scroll->contentOffset().y < -originalTopInset_)
    scroll->setContentOffset({scroll->contentOffset().x, -originalTopInset_}, true);
}

void PullToRefreshView::stateDidChange(State previous) {
  // Runs on every change, so the inset is kHeight larger exactly while loading.
  setLoadingInset(state() == Loading);
  if (state() == Loading) {
    // While the finger is down the offset is left to the user; with inset 0 the rest is -60, so an
    // offset of -90 after release is animated to -60.
    if (ScrollView* scroll = scrollView(); scroll != nullptr && !scroll->isDragging()) {
      const double rest = -(originalTopInset_ + kHeight);
      if (scroll->contentOffset().y < rest) scroll->setContentOffset({scroll->contentOffset().x, rest}, true);
    }
    // A Loading reached from Stopped (startAnimating alone) does not run the handler.
    if (previous == Triggered) runActionHandler();
  }
}

void PullToRefreshView::setLoadingInset(bool loading) {
  ScrollView* scroll = scrollView();
  if (scroll == nullptr) return;
  EdgeInsets insets = scroll->contentInset();
  // Built from originalTopInset_ rather than the current inset, so repeated calls never add
  // kHeight twice.
  insets.top = originalTopInset_ + (loading ? kHeight : 0);
  scroll->setContentInset(insets);
}

void PullToRefreshView::drawRect(GraphicsContext& context, Rect) {
  // A custom view for the state replaces both the text and the arrow.
  if (customViewForState(state()) != nullptr) return;
  const Rect b = bounds();
  const auto font = titleFont();
  const double h = font.lineHeight();
  // The text box leaves 60 points on each side for the arrow and is centred vertically.
  context.drawText(titleForState(state()), {60, (b.height() - h) / 2, b.width() - 120, h}, font, kTextColor,
                   platform::TextAlignment::Center);
  if (state() == Loading) return;  // the spinner shows instead of the arrow
  // The arrow points down while pulling and up once released would refresh.
  const double x = 40, mid = b.height() / 2, dir = state() == Triggered ? -1 : 1;
  context.strokeLine({x, mid - 12 * dir}, {x, mid + 12 * dir}, kTextColor, 2);
  context.strokeLine({x - 6, mid + 6 * dir}, {x, mid + 12 * dir}, kTextColor, 2);
  context.strokeLine({x + 6, mid + 6 * dir}, {x, mid + 12 * dir}, kTextColor, 2);
}

std::shared_ptr<PullToRefreshView> pullToRefreshView(const ScrollView& scrollView) {
  for (const auto& sub : scrollView.subviews())
    if (auto view = std::dynamic_pointer_cast<PullToRefreshView>(sub)) return view;
  return nullptr;
}

std::shared_ptr<PullToRefreshView> addPullToRefreshWithActionHandler(ScrollView& scrollView,
                                                                     ScrollExtensionView::ActionHandler handler) {
  auto view = pullToRefreshView(scrollView);
  // An existing strip only has its handler replaced; the original inset is recorded once, when the
  // strip is created.
  if (!view) {
    view = std::make_shared<PullToRefreshView>(scrollView.bounds().width());
    view->originalTopInset_ = scrollView.contentInset().top;
    scrollView.addSubview(view);
    // Bouncing is forced so that content shorter than the scroll view can still be pulled down.
    scrollView.setAlwaysBounceVertical(true);
    view->followPan(scrollView);
  }
  view->setActionHandler(std::move(handler));
  return view;
}

void triggerPullToRefresh(ScrollView& scrollView) {
  auto view = pullToRefreshView(scrollView);
  // A hidden strip ignores the trigger.
  if (view && !view->isHidden()) view->triggerRefresh();
}

bool showsPullToRefresh(const ScrollView& scrollView) {
  auto view = pullToRefreshView(scrollView);
  return view && !view->isHidden();
}

void setShowsPullToRefresh(ScrollView& scrollView, bool shows) {
  auto view = pullToRefreshView(scrollView);
  if (!view) return;
  // Stopping before hiding restores the inset and the offset, so a hidden strip does not leave the
  // extra kHeight behind.
  if (!shows) view->stopAnimating();
  view->setHidden(!shows);
}

}  // namespace ui
