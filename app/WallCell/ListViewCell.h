#pragma once
// The three-thumbnail cell of the detail screens, made from the registered layouts "ListViewCell"
// (thumbnails tagged 101, 102, 103 from left to right) and "SeparateListViewCell".

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

class ListViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kApplyNibName = "ListViewCell";
  static constexpr const char* kDetailNibName = "SeparateListViewCell";
  static constexpr double kRowHeight = 170;
  // Registers both layouts (once).
  static void registerLayouts();
  // The thumbnail table of a detail screen: rows of kRowHeight, single-line separators in clear, a
  // header of 10 points, the layout `nibName` registered for `reuseIdentifier`; the screen is data
  // source and delegate (not owned). The caller adds it to its view.
  static std::shared_ptr<ui::TableView> makeTable(ui::Rect frame, const std::string& nibName,
                                                  const std::string& reuseIdentifier, ui::TableViewDataSource* dataSource,
                                                  ui::TableViewDelegate* delegate);

  ListViewCell(ui::Rect frame, std::string reuseIdentifier);

  // Shows the thumbnails 3 x row to 3 x row + 2 of `names` (main-bundle pictures by full file name)
  // in the three views, left to right, each with user interaction on; a view past the end of the
  // list is hidden. `prepare` is called for each shown view with its thumbnail's index.
  void showThumbnails(const std::vector<std::string>& names, std::size_t row,
                      const std::function<void(ui::ImageView& view, std::size_t index)>& prepare);
  // Gives a thumbnail one tap recognizer running `action`, in place of any it had (a reused cell
  // never keeps its earlier row's action).
  static void setThumbnailTap(ui::ImageView& thumbnail, std::function<void()> action);

  // Outlets (non-owning; the cell's view tree owns them).
  ui::ImageView* pictureOneView() const { return pictureOneView_; }
  ui::ImageView* pictureTwoView() const { return pictureTwoView_; }
  ui::ImageView* pictureThreeView() const { return pictureThreeView_; }
  ui::ImageView* demoView() const { return demoView_; }

  std::string className() const override { return "ListViewCell"; }
  void setOutlets(ui::ImageView* one, ui::ImageView* two, ui::ImageView* three, ui::ImageView* demo) {
    pictureOneView_ = one;
    pictureTwoView_ = two;
    pictureThreeView_ = three;
    demoView_ = demo;
  }

 private:
  ui::ImageView* pictureOneView_ = nullptr;
  ui::ImageView* pictureTwoView_ = nullptr;
  ui::ImageView* pictureThreeView_ = nullptr;
  ui::ImageView* demoView_ = nullptr;
};

// A record of three texts; nothing makes one.
struct ListViewCellModel {
  std::string content;
  std::string icon;
  std::string detail;
};
