#pragma once
// The first tab, "Creative": the five Creative wallpapers, one picture a row.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Views/LLTableView.h"
#include "platform/ui/ViewController.h"
#include "shared/tables/CreativeWallpapers.h"

class SSSeparateDynamicWallListViewController : public ui::ViewController,
                                                public ui::TableViewDataSource,
                                                public ui::TableViewDelegate {
 public:
  static constexpr std::size_t kRowCount = CreativeWallpapers::kRows.size();

  // Makes the screen as its init does: the view is loaded at once, and its background is white.
  static std::shared_ptr<SSSeparateDynamicWallListViewController> create();
  ~SSSeparateDynamicWallListViewController() override;

  // The row's list picture ("si%d.jpg") and the detail screen's thumbnails ("ss<row+1><k>.jpg").
  static std::string listPictureName(std::size_t row);
  static std::vector<std::string> thumbnailNames(std::size_t row);

  const std::shared_ptr<LLTableView>& tableView() const { return tableView_; }
  std::int16_t listMode() const { return listMode_; }
  void setListMode(std::int16_t mode) { listMode_ = mode; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void hideTabBar();

  std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  std::string className() const override { return "SSSeparateDynamicWallListViewController"; }

 private:
  std::shared_ptr<LLTableView> tableView_;
  std::int16_t listMode_ = 0;
};
