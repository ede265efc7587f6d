#pragma once
// The second tab, "Classic": fourteen image sets for the system's stock bokeh wallpaper.

#include <memory>
#include <string>

#include "app/Views/LLTableView.h"
#include "platform/ui/ViewController.h"

class SSWallListViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  // Makes the screen as its init does: the view is loaded at once, and its background is white.
  static std::shared_ptr<SSWallListViewController> create();
  ~SSWallListViewController() override;

  const std::shared_ptr<LLTableView>& tableView() const { return tableView_; }
  void setTableView(std::shared_ptr<LLTableView> table) { tableView_ = std::move(table); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void hideTabBar();

  std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  std::string className() const override { return "SSWallListViewController"; }

 private:
  std::shared_ptr<LLTableView> tableView_;
};
