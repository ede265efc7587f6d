/*
 * Pages through controller views laid side by side, each page one bounds width wide at x = index ×
 * width. loaded_ maps page index to controller for the current page and at most one neighbour on
 * each side. loadPagesAround drops every other page from the view and asks the data source only
 * for pages not yet loaded. Offset changes recompute the current page, load around it and tell the
 * delegate. reloadData and a width change in layoutSubviews rebuild the content size and offset
 * from currentPage_.
 */
#include "platform/ui/facilities/LazyPagingScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

LazyPagingScrollView::LazyPagingScrollView(Rect frame) : ScrollView(frame) {
  setPagingEnabled(true);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
}

void LazyPagingScrollView::setDataSource(DataSource dataSource) {
  dataSource_ = std::move(dataSource);
  reloadData();
}

void LazyPagingScrollView::setNumberOfPages(std::size_t pages) {
  numberOfPages_ = pages;
  reloadData();
}

void LazyPagingScrollView::setControlDelegate(LazyPagingScrollViewDelegate* delegate) {
  pagingDelegate_ = delegate;
  setDelegate(delegate);
}

std::size_t LazyPagingScrollView::visiblePageIndex() const {
  const double width = bounds().width();
  if (numberOfPages_ == 0 || width <= 0) return 0;
  // The page changes once the offset passes half a page. With width 320, offset 470 gives
  // floor(0.97)+1 = 1 and offset 480 gives 2; an overscroll to -400 gives -1, which the clamp
  // raises to 0.
  const double index = std::floor((contentOffset().x - width / 2) / width) + 1;
  return static_cast<std::size_t>(std::clamp(index, 0.0, static_cast<double>(numberOfPages_ - 1)));
}

void LazyPagingScrollView::setPage(std::size_t page, bool animated) {
  if (numberOfPages_ == 0) return;
  // A page past the end goes to the last page.
  page = std::min(page, numberOfPages_ - 1);
  setContentOffset({static_cast<double>(page) * bounds().width(), contentOffset().y}, animated);
}

void LazyPagingScrollView::moveByPages(long offset, bool animated) {
  if (numberOfPages_ == 0) return;
  const long last = static_cast<long>(numberOfPages_) - 1;
  // The sum is taken as a signed long, so moving back from page 1 by 3 gives -2 and clamps to 0
  // instead of wrapping.
  const long target = std::clamp(static_cast<long>(currentPage_) + offset, 0L, last);
  setPage(static_cast<std::size_t>(target), animated);
}

void LazyPagingScrollView::updateContentSize() {
  const Rect area = bounds();
  setContentSize({static_cast<double>(numberOfPages_) * area.width(), area.height()});
  laidOutWidth_ = area.width();
}

void LazyPagingScrollView::reloadData() {
  // Every loaded page is dropped, the current one too, so the data source is asked again for each.
  for (auto& [page, controller] : loaded_) {
    (void)page;
    if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
  }
  loaded_.clear();
  updateContentSize();
  // Keeps the page where it still exists: at page 7, shrinking to 5 pages gives page 4.
  currentPage_ = numberOfPages_ == 0 ? 0 : std::min(currentPage_, numberOfPages_ - 1);
  setContentOffset({static_cast<double>(currentPage_) * bounds().width(), 0});
  loadPagesAround(currentPage_);
}

void LazyPagingScrollView::loadPagesAround(std::size_t page) {
  const Rect area = bounds();
  // Written as index + 1 >= page so that page 0 needs no page - 1; page 5 wants 4, 5 and 6.
  auto wanted = [&](std::size_t index) { return index + 1 >= page && index <= page + 1 && index < numberOfPages_; };
  for (auto it = loaded_.begin(); it != loaded_.end();) {
    if (wanted(it->first)) {
      ++it;
      continue;
    }
    if (it->second->isViewLoaded()) it->second->view()->removeFromSuperview();
    it = loaded_.erase(it);
  }
  if (!dataSource_ || numberOfPages_ == 0) return;
  const std::size_t first = page == 0 ? 0 : page - 1;
  for (std::size_t index = first; index <= page + 1 && index < numberOfPages_; ++index) {
    auto found = loaded_.find(index);
    // Loaded controllers are reused; the data source is called only for new pages.
    std::shared_ptr<ViewController> controller = found != loaded_.end() ? found->second : dataSource_(index);
    // A null controller leaves a gap that is not stored, so that page is asked for again on the
    // next load.
    if (!controller) continue;
    const auto& view = controller->view();
    view->setFrame({static_cast<double>(index) * area.width(), 0, area.width(), area.height()});
    if (view->superview() != this) addSubview(view);
    loaded_[index] = controller;
  }
}

void LazyPagingScrollView::contentOffsetDidChange() {
  const std::size_t page = visiblePageIndex();
  // Scrolling within the same page neither reloads nor calls the delegate.
  if (page == currentPage_) return;
  currentPage_ = page;
  loadPagesAround(page);
  if (pagingDelegate_ != nullptr) pagingDelegate_->lazyScrollViewCurrentPageChanged(*this, page);
}

void LazyPagingScrollView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // laidOutWidth_ starts at -1, so the first layout always runs; after that it runs only when the
  // width changes, keeping the same page at the new width.
  if (laidOutWidth_ == bounds().width()) return;
  updateContentSize();
  setContentOffset({static_cast<double>(currentPage_) * bounds().width(), 0});
  loadPagesAround(currentPage_);
}

}  // namespace ui
