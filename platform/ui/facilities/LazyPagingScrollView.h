#pragma once
// A horizontally paging scroll view whose pages are the views of controllers that a data source
// block makes on demand. Only the current page and its two neighbours are in the view; the
// others are let go (the data source may keep its controllers to hand them out again). The
// delegate hears when the current page changes.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace ui {

class LazyPagingScrollView;

class LazyPagingScrollViewDelegate : public ScrollViewDelegate {
 public:
  virtual void lazyScrollViewCurrentPageChanged(LazyPagingScrollView& scrollView, std::size_t page) {
    (void)scrollView;
    (void)page;
  }
};

class LazyPagingScrollView : public ScrollView {
 public:
  // Returns the controller of a page, or nullptr for a page left empty.
  using DataSource = std::function<std::shared_ptr<ViewController>(std::size_t page)>;

  explicit LazyPagingScrollView(Rect frame = {});

  void setDataSource(DataSource dataSource);
  std::size_t numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(std::size_t pages);
  // Not owned; also the scroll view's delegate.
  LazyPagingScrollViewDelegate* controlDelegate() const { return pagingDelegate_; }
  void setControlDelegate(LazyPagingScrollViewDelegate* delegate);

  // The page most in view (the one whose middle third holds the view's middle).
  std::size_t visiblePageIndex() const;
  std::size_t currentPage() const { return currentPage_; }
  void setPage(std::size_t page, bool animated);
  // Moves by a number of pages (negative: back), stopping at the first and last page.
  void moveByPages(long offset, bool animated);
  // The controllers whose views are in the scroll view now, by page.
  const std::map<std::size_t, std::shared_ptr<ViewController>>& loadedPages() const { return loaded_; }
  // Asks the data source again for the pages around the current one.
  void reloadData();

  void layoutSubviews() override;
  std::string className() const override { return "LazyPagingScrollView"; }

 protected:
  void contentOffsetDidChange() override;

 private:
  void updateContentSize();
  void loadPagesAround(std::size_t page);

  DataSource dataSource_;
  std::size_t numberOfPages_ = 0;
  std::size_t currentPage_ = 0;
  LazyPagingScrollViewDelegate* pagingDelegate_ = nullptr;
  std::map<std::size_t, std::shared_ptr<ViewController>> loaded_;
  double laidOutWidth_ = -1;
};

}  // namespace ui
