/*
 * Extends a table view with pull-to-refresh and infinite scrolling that show animated GIF views,
 * plus a footer that reports an empty table or no more data. Each extension's state observer
 * drives the animations. A refresh that stops re-enables infinite scrolling and clears the
 * no-more-data footer. A load that stops with the same row count it started with disables infinite
 * scrolling and shows that footer. Footers are a custom view, or a lazily made label when a text
 * is set; the text takes priority. Observers are dropped when the view leaves its superview or is
 * destroyed.
 */
#include "app/Views/LLTableView.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ImageNamed.h"

namespace {

const ui::Color kFooterTextColor{0.83, 0.80, 0.78, 1};

void fadeIn(ui::View& view) {
  // Starts from fully transparent, so every show fades in over 0.3 s even if the view was already
  // visible.
  view.setAlpha(0);
  ui::View::animate(0.3, [&view] { view.setAlpha(1); });
}

// The first activity indicator among the view's descendants, depth first.
ui::ActivityIndicatorView* findActivityIndicator(ui::View& view) {
  // Each subview is tested before its own subviews are searched, so the first match in pre-order
  // is returned. Gives nullptr when there is none.
  for (const auto& subview : view.subviews()) {
    if (auto* found = dynamic_cast<ui::ActivityIndicatorView*>(subview.get())) return found;
    if (auto* found = findActivityIndicator(*subview)) return found;
  }
  return nullptr;
}

}  // namespace

LLTableView::LLTableView(ui::Rect frame) : TableView(frame) {}

LLTableView::~LLTableView() { removeObservers(); }

void LLTableView::setDelegate(ui::TableViewDelegate* delegate) {
  TableView::setDelegate(delegate);
  // setup() runs on every delegate change, as well as on every move into a superview.
  setup();
}

void LLTableView::reloadData() { TableView::reloadData(); }

void LLTableView::setNoMoreDataText(std::string text) {
  noMoreDataText_ = std::move(text);
  if (noMoreDataLabel_) noMoreDataLabel_->setText(noMoreDataText_);
}

void LLTableView::setNoMoreDataView(std::shared_ptr<ui::View> view) {
  noMoreDataView_ = std::move(view);
  if (noMoreDataView_) {
    noMoreDataView_->setHidden(true);
    noMoreDataView_->setAlpha(0);
  }
  // Both this and setEmptyView use the single table footer slot, so the later call replaces the
  // other's view. The view stays hidden and transparent until a show call fades it in.
  setTableFooterView(noMoreDataView_);
}

void LLTableView::setEmptyText(std::string text) {
  emptyText_ = std::move(text);
  if (emptyLabel_) emptyLabel_->setText(emptyText_);
}

void LLTableView::setEmptyView(std::shared_ptr<ui::View> view) {
  emptyView_ = std::move(view);
  if (emptyView_) {
    emptyView_->setHidden(true);
    emptyView_->setAlpha(0);
  }
  setTableFooterView(emptyView_);
}

std::size_t LLTableView::recordsCount() const {
  std::size_t count = 0;
  // Sums rows over every section. For example, sections of 3 and 5 rows give 8.
  for (std::size_t section = 0; section < numberOfSections(); ++section) count += numberOfRowsInSection(section);
  return count;
}

void LLTableView::addPullToRefreshWithActionHandler(std::function<void()> handler) {
  auto refresh = ui::addPullToRefreshWithActionHandler(*this, std::move(handler));
  auto loading = ui::animatedGIFNamed("LLRefreshLoading");
  // The pulling and stopped states show the GIF's first frame as a still image. The loading state
  // shows the whole animated GIF. When there are no frames, the whole image is used everywhere.
  refreshPullingView_ = std::make_shared<ui::ImageView>(loading && !loading->frames().empty() ? loading->frames().front() : loading);
  refreshPullingView_->stopAnimating();
  refresh->setCustomView(refreshPullingView_, ui::ScrollExtensionView::All);
  refresh->setCustomView(refreshPullingView_, ui::ScrollExtensionView::Stopped);
  refresh->setCustomView(std::make_shared<ui::ImageView>(loading), ui::ScrollExtensionView::Loading);
  refreshObserver_ = refresh->addStateObserver([this](int state) { refreshStateChanged(state); });
}

void LLTableView::addInfiniteScrollingWithActionHandler(std::function<void()> handler) {
  auto infinite = ui::addInfiniteScrollingWithActionHandler(*this, std::move(handler));
  infinityScrollingView_ = std::make_shared<ui::ImageView>(ui::animatedGIFNamed("LLInfiniteScrolling"));
  infinityScrollingView_->stopAnimating();
  infinite->setCustomView(infinityScrollingView_, ui::ScrollExtensionView::Loading);
  // Hides the first activity indicator found among the table's descendants, unless it carries tag
  // 333, so that only the GIF shows while loading.
  if (auto* spinner = findActivityIndicator(*this); spinner && spinner->tag() != 333) {
    spinner->setHidden(true);
    spinner->setAlpha(0);
  }
  infiniteObserver_ = infinite->addStateObserver([this](int state) { infiniteStateChanged(state); });
}

void LLTableView::refreshStateChanged(int state) {
  if (state == ui::ScrollExtensionView::Triggered) {
    refreshPullingView_->startAnimating();
    // Records when the refresh began, so stopRefreshing can keep it running for at least 1.8 s.
    refreshTimestamp_ = platform::dispatch::wallNow();
  } else if (state == ui::ScrollExtensionView::Stopped) {
    refreshPullingView_->stopAnimating();
    if (auto infinite = ui::infiniteScrollingView(*this)) infinite->setEnabled(true);
    hideNoMoreDataView();
  }
}

void LLTableView::infiniteStateChanged(int state) {
  if (state == ui::ScrollExtensionView::Triggered) {
    // Keeps the row count at the start of a load, to compare with the count when it stops.
    countBeforeLoadindMore_ = static_cast<std::uint32_t>(recordsCount());
    infinityScrollingView_->startAnimating();
  } else if (state == ui::ScrollExtensionView::Stopped) {
    infinityScrollingView_->stopAnimating();
    // For example, 20 rows at the trigger and still 20 at the stop means nothing was added, so
    // loading more is switched off. A count of 0 at the start never matches here.
    if (countBeforeLoadindMore_ != 0 && countBeforeLoadindMore_ == recordsCount()) {
      if (auto infinite = ui::infiniteScrollingView(*this)) infinite->setEnabled(false);
      showNoMoreDataView();
    }
  }
}

void LLTableView::removeObservers() {
  if (refreshObserver_) {
    if (auto refresh = ui::pullToRefreshView(*this)) refresh->removeStateObserver(*refreshObserver_);
    refreshObserver_.reset();
  }
  if (infiniteObserver_) {
    if (auto infinite = ui::infiniteScrollingView(*this); infinite && infinite->enabled())
      infinite->removeStateObserver(*infiniteObserver_);
    infiniteObserver_.reset();
  }
}

void LLTableView::willMoveToSuperview(ui::View* newSuperview) {
  TableView::willMoveToSuperview(newSuperview);
  // Pairs with setup(): the loading view and observers are dropped on removal, and setup() runs
  // again on every re-insertion.
  if (newSuperview == nullptr) {
    if (loadingView_) {
      loadingView_->stopAnimating();
      loadingView_->removeFromSuperview();
    }
    removeObservers();
  } else {
    setup();
  }
}

void LLTableView::stopRefreshing() {
  // A stop asked for less than 1.8 s after the refresh triggered is ignored, not deferred. The
  // caller has to ask again later for it to take effect.
  if (platform::dispatch::wallNow() - refreshTimestamp_ < 1.8) return;
  if (auto refresh = ui::pullToRefreshView(*this)) refresh->stopAnimating();
}

std::shared_ptr<ui::Label> LLTableView::makeFooterLabel(const std::string& text, double fontSize) const {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 320, 40));
  label->setFont(platform::Font::systemFont(fontSize));
  label->setTextColor(kFooterTextColor);
  label->setTextAlignment(platform::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clear());
  label->setOpaque(false);
  label->setText(text);
  return label;
}

void LLTableView::showNoMoreDataView() {
  // With no text set, only the custom view given to setNoMoreDataView is revealed. The footer slot
  // is not assigned here.
  if (noMoreDataText_.empty()) {
    if (noMoreDataView_) {
      noMoreDataView_->setHidden(false);
      fadeIn(*noMoreDataView_);
    }
    return;
  }
  if (!noMoreDataLabel_) {
    // The label is made once at 11 pt and reused until hideNoMoreDataView drops it.
    noMoreDataLabel_ = makeFooterLabel(noMoreDataText_, 11);
    noMoreDataLabel_->setBaselineAdjustment(ui::BaselineAdjustment::AlignCenters);
    noMoreDataLabel_->setAlpha(0);
  }
  noMoreDataLabel_->setHidden(false);
  setTableFooterView(noMoreDataLabel_);
  fadeIn(*noMoreDataLabel_);
}

void LLTableView::hideNoMoreDataView() {
  if (noMoreDataLabel_) {
    noMoreDataLabel_->setHidden(true);
    noMoreDataLabel_->removeFromSuperview();
    noMoreDataLabel_.reset();
  } else if (noMoreDataView_) {
    noMoreDataView_->setHidden(true);
  }
  // Removes whatever view fills the footer, including an empty-state label, and leaves the slot
  // empty.
  if (tableFooterView()) tableFooterView()->removeFromSuperview();
  setTableFooterView(nullptr);
}

void LLTableView::showEmptyView() {
  if (emptyText_.empty()) {
    if (emptyView_) {
      emptyView_->setHidden(false);
      fadeIn(*emptyView_);
    }
    return;
  }
  // The empty-state label is 12 pt, one point larger than the no-more-data label. Unlike
  // hideNoMoreDataView, hideEmptyView leaves the footer slot set.
  if (!emptyLabel_) emptyLabel_ = makeFooterLabel(emptyText_, 12);
  emptyLabel_->setHidden(false);
  setTableFooterView(emptyLabel_);
  fadeIn(*emptyLabel_);
}

void LLTableView::hideEmptyView() {
  if (emptyLabel_) {
    emptyLabel_->setHidden(true);
    emptyLabel_->removeFromSuperview();
    emptyLabel_.reset();
  } else if (emptyView_) {
    emptyView_->setHidden(true);
  }
}
