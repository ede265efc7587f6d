#pragma once
// The question-and-answer screen: a content file of the application bundle turned into a table of
// titles, paragraphs and pictures. Paragraphs are rich-text labels; tapping a coloured piece shows
// it in an alert ("提醒" for a mention, "话题" for a topic, "链接" for a link).
//
// Content file: under the root element the elements "chapter"; under the first of them the
// elements "item", one per row, each with a "type" (0 to 5) and a "content" (the text, or the file
// name of a picture of the bundle). Row kinds: the type plus 145.
//
//   type  kind  reuse identifier     font, alignment  label frame              measured with   row height
//   0     145   "TitleCell"          32, centred      20, 35, W - 40, R - 30   32, spacing 40  text + 50
//   1     146   "TitleCell"          20, left         20, 15, W - 40, R - 30   20, spacing 20  text + 30
//   2     147   "TitleCell"          16, left         20, 15, W - 40, R - 30   16, spacing 15  text + 30
//   3     148   "MainTextCell"       16, left         20, 15, W - 40, R - 30   16, spacing 10  text + 30
//   4     149   "ReferenceTextCell"  16, left         20, 15, W - 40, R - 30   16, spacing 10  text + 30
//   5     150   "ImageCell"          (picture)        20, 15, W - 40, scaled                   picture + 30
//
// Any other type gives an empty row 30 points high. Text is measured at the width of the view less
// 40 by the text layout the labels draw with.
//
// The file is read and parsed off the main thread, and the rows are measured (and their pictures
// decoded) there too, so that a large file never holds the main thread up; the table stays hidden
// until the rows are handed to the main queue, then shows them all at once.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/instru/DetailViewCellModel.h"
#include "app/instru/GCDLabel.h"
#include "platform/graphics/Font.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class TableViewController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public GCDLabelDelegate {
 public:
  // The guide every caller opens, and its title.
  static constexpr const char* kGuideFileName = "newbies_list_12_en.xml";
  static constexpr const char* kGuideTitle = "Q&A for Tapestra";

  TableViewController() = default;
  ~TableViewController() override;

  // Set before the screen is pushed; read once, when its view loads.
  const std::string& contentFileName() const { return contentFileName_; }
  void setContentFileName(std::string name) { contentFileName_ = std::move(name); }
  const std::string& navibarText() const { return navibarText_; }
  void setNavibarText(std::string text) { navibarText_ = std::move(text); }

  const std::vector<std::shared_ptr<DetailViewCellModel>>& contentArray() const { return contentArray_; }
  // One height a row; 0 until measured.
  const std::vector<float>& tableHeightArray() const { return tableHeightArray_; }
  const std::shared_ptr<ui::TableView>& listView() const { return listView_; }

  void viewDidLoad() override;
  // Keeps the last rows clear of a tab bar that covers the bottom of the table.
  void viewWillAppear(bool animated) override;
  // Shows the HUD and loads the content file off the main thread.
  void loadContent();
  void backActionUp();

  std::size_t tableViewNumberOfRowsInSection(ui::TableView& tableView, std::size_t section) override;
  std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                    const ui::IndexPath& indexPath) override;
  // The stored height, else measured once and stored.
  std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& tableView,
                                                         const ui::IndexPath& indexPath) override;

  // The size the text layout suggests for a string in a font with a line spacing, within a limit.
  static platform::Size sizeWithConstrainedToSize(platform::Size limit, const platform::Font& font, double lineSpace,
                                                  const std::string& string);
  // The height of a row of the guide at a view width (without the stored heights).
  static double heightOfRow(const DetailViewCellModel& model, double viewWidth);

  void GCDLabelCallback(const std::string& text) override;
  // Registers font files for this process; nothing calls it.
  static void loadCustomFont(const std::vector<std::string>& paths);

  std::string className() const override { return "TableViewController"; }

 private:
  std::string contentFileName_;
  std::string navibarText_;
  std::vector<std::shared_ptr<DetailViewCellModel>> contentArray_;
  std::vector<float> tableHeightArray_;
  std::shared_ptr<ui::TableView> listView_;  // owned (also a subview of the view)
};
