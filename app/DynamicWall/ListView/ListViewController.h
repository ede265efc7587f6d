#pragma once
// The Classic apply screen: one Classic set's thumbnails, three to a row (two rows on an iPod), and
// the bar's right button that writes the set over the stock bokeh wallpaper's pictures. Any tap on
// the thumbnails offers the instructions; the left button goes back to the Classic list.
//
// The writing runs on a background queue behind the HUD's gradient mask: per stock wallpaper of
// this device the set's thumbnail cropped to 180 x 320 and its background (a scrambled asset)
// cropped to the device's background rectangle, written as PNG over the stock names; then the
// set's particle picture copied over "bokeh.png". When every picture was written the alert
// "Successfully Applyed" offers "Respring"; otherwise an error alert says how much of the set was
// not applied. A source that gives no picture never replaces a stock picture.
//
// The Classic list makes the screen, sets the five arrays and pushes it.

#include <memory>
#include <string>
#include <vector>

#include "app/DynamicWall/ListView/ListNavigationView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class ListViewController : public ui::ViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ui::AlertViewDelegate {
 public:
  static constexpr const char* kCellIdentifier = "listviewcell";

  // What one writing step did.
  struct WriteResult {
    std::size_t written = 0;       // pictures written (thumbnails, backgrounds, the particle picture)
    std::size_t failed = 0;        // pictures not written; the stock files in their place are unchanged
    std::string firstFailure;      // "<source> as <stock name>" of the first one not written
    bool complete() const { return failed == 0; }
  };

  ~ListViewController() override;

  // The stock names to overwrite (Classic list: by device class) and the set's resources.
  const std::vector<std::string>& sourceBackgroundArray() const { return sourceBackgroundArray_; }
  void setSourceBackgroundArray(std::vector<std::string> names) { sourceBackgroundArray_ = std::move(names); }
  const std::vector<std::string>& sourceThumbArray() const { return sourceThumbArray_; }
  void setSourceThumbArray(std::vector<std::string> names) { sourceThumbArray_ = std::move(names); }
  const std::vector<std::string>& targetThumbArray() const { return targetThumbArray_; }
  void setTargetThumbArray(std::vector<std::string> names) { targetThumbArray_ = std::move(names); }
  const std::vector<std::string>& targetBackgroundArray() const { return targetBackgroundArray_; }
  void setTargetBackgroundArray(std::vector<std::string> names) { targetBackgroundArray_ = std::move(names); }
  const std::vector<std::string>& targetBakehArray() const { return targetBakehArray_; }
  void setTargetBakehArray(std::vector<std::string> names) { targetBakehArray_ = std::move(names); }

  const std::shared_ptr<ui::TableView>& listView() const { return listView_; }
  const std::shared_ptr<ListNavigationView>& navibar() const { return navibar_; }

  void viewDidLoad() override;
  // Titles the bar "Classic" and reloads the table.
  void loadListData();

  std::size_t numberOfSectionsInTableView(ui::TableView&) override { return 1; }
  // Two rows on an iPod, else three.
  std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
  void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  // Actions.
  void backAction();
  void finishAction();
  void showInstructionPrompt();
  // The respring alert: any button but "Later" resprings.
  void alertViewClickedButtonAtIndex(ui::AlertView& alertView, int buttonIndex) override;

  // The writing step on the calling thread: the set written into the stock bundle of the device.
  WriteResult writeSet() const;

  std::string className() const override { return "ListViewController"; }

 private:
  void showResult(const WriteResult& result);

  std::vector<std::string> sourceBackgroundArray_;
  std::vector<std::string> sourceThumbArray_;
  std::vector<std::string> targetThumbArray_;
  std::vector<std::string> targetBackgroundArray_;
  std::vector<std::string> targetBakehArray_;
  std::shared_ptr<ui::TableView> listView_;      // owned (also our subview)
  std::shared_ptr<ListNavigationView> navibar_;  // owned (also our subview)
  std::weak_ptr<ui::AlertView> respringAlert_;   // observed: the alert we are the delegate of
};
