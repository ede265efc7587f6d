#pragma once
// The table of the two tab lists: a plain table view that can also decorate the pull-to-refresh
// and load-more extensions with animated pictures, and shows footers for a list with no more
// data and for an empty list. The lists use it as a plain table.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/facilities/InfiniteScrollingView.h"
#include "platform/ui/facilities/PullToRefreshView.h"

class LLTableView : public ui::TableView {
 public:
  explicit LLTableView(ui::Rect frame);
  ~LLTableView() override;

  void setDelegate(ui::TableViewDelegate* delegate) override;
  void reloadData() override;

  const std::string& noMoreDataText() const { return noMoreDataText_; }
  void setNoMoreDataText(std::string text);
  const std::shared_ptr<ui::View>& noMoreDataView() const { return noMoreDataView_; }
  void setNoMoreDataView(std::shared_ptr<ui::View> view);
  const std::string& emptyText() const { return emptyText_; }
  void setEmptyText(std::string text);
  const std::shared_ptr<ui::View>& emptyView() const { return emptyView_; }
  void setEmptyView(std::shared_ptr<ui::View> view);

  // The sum of the rows of every section.
  std::size_t recordsCount() const;
  void addPullToRefreshWithActionHandler(std::function<void()> handler);
  void addInfiniteScrollingWithActionHandler(std::function<void()> handler);
  // Stops the refresh animation once at least 1.8 s have passed since it was triggered.
  void stopRefreshing();
  void showNoMoreDataView();
  void hideNoMoreDataView();
  void showEmptyView();
  void hideEmptyView();

  // The label made for the no-more-data text, if any (for tests and dumps).
  const std::shared_ptr<ui::Label>& noMoreDataLabel() const { return noMoreDataLabel_; }

  void willMoveToSuperview(ui::View* newSuperview) override;
  std::string className() const override { return "LLTableView"; }

 private:
  void setup() {}
  void refreshStateChanged(int state);
  void infiniteStateChanged(int state);
  void removeObservers();
  std::shared_ptr<ui::Label> makeFooterLabel(const std::string& text, double fontSize) const;

  std::string noMoreDataText_;
  std::shared_ptr<ui::View> noMoreDataView_;
  std::string emptyText_;
  std::shared_ptr<ui::View> emptyView_;
  std::shared_ptr<ui::ImageView> refreshPullingView_;
  std::shared_ptr<ui::ImageView> infinityScrollingView_;
  std::shared_ptr<ui::ActivityIndicatorView> loadingView_;
  double refreshTimestamp_ = 0;
  std::uint32_t countBeforeLoadindMore_ = 0;
  std::shared_ptr<ui::Label> noMoreDataLabel_;
  std::shared_ptr<ui::Label> emptyLabel_;
  std::optional<int> refreshObserver_;
  std::optional<int> infiniteObserver_;
};
