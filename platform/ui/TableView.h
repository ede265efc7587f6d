#pragma once
// The table view (plain style): rows of cells in sections, in a vertical scroll view. Only the
// rows that meet the visible area have cells; a cell that scrolls out goes to the reuse pool of
// its identifier, from which the data source takes it again (dequeueReusableCellWithIdentifier).
// Cells come from the data source, which makes them itself or dequeues them from a registered
// cell layout (registerNib) or factory (registerClass).
//
// A tap on a row selects it once the finger lifts (a drag selects nothing) and tells the
// delegate; selecting from code does not. One row at most is selected.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual std::size_t numberOfSectionsInTableView(TableView& tableView) {
    (void)tableView;
    return 1;
  }
  virtual std::size_t tableViewNumberOfRowsInSection(TableView& tableView, std::size_t section) = 0;
  virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& tableView,
                                                                        const IndexPath& indexPath) = 0;
};

// Every method is optional. Heights left unanswered (nullopt) take the table's own: `rowHeight`,
// and for a section header or footer `sectionHeaderHeight` / `sectionFooterHeight` when the
// delegate gives a view for it, else 0.
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    (void)indexPath;
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForHeaderInSection(TableView& tableView, std::size_t section) {
    (void)tableView;
    (void)section;
    return std::nullopt;
  }
  virtual std::optional<double> tableViewHeightForFooterInSection(TableView& tableView, std::size_t section) {
    (void)tableView;
    (void)section;
    return std::nullopt;
  }
  virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView& tableView, std::size_t section) {
    (void)tableView;
    (void)section;
    return nullptr;
  }
  virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView& tableView, std::size_t section) {
    (void)tableView;
    (void)section;
    return nullptr;
  }
  virtual void tableViewWillDisplayCellForRowAtIndexPath(TableView& tableView, TableViewCell& cell,
                                                         const IndexPath& indexPath) {
    (void)tableView;
    (void)cell;
    (void)indexPath;
  }
  virtual void tableViewDidSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    (void)indexPath;
  }
  virtual void tableViewDidDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
    (void)tableView;
    (void)indexPath;
  }
};

class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>(const std::string& reuseIdentifier)>;

  explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

  TableViewStyle style() const { return style_; }

  // Neither is owned; both must outlive the table or be cleared.
  TableViewDataSource* dataSource() const { return dataSource_; }
  virtual void setDataSource(TableViewDataSource* dataSource);
  TableViewDelegate* delegate() const { return tableDelegate_; }
  // Also the scroll view's delegate.
  virtual void setDelegate(TableViewDelegate* delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height);
  double sectionHeaderHeight() const { return sectionHeaderHeight_; }
  void setSectionHeaderHeight(double height);
  double sectionFooterHeight() const { return sectionFooterHeight_; }
  void setSectionFooterHeight(double height);

  // Above the first section and below the last, as wide as the table, as high as their frames.
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);

  Color separatorColor() const { return separatorColor_; }
  void setSeparatorColor(Color color);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  // Only `left` is used: where the separator line starts.
  EdgeInsets separatorInset() const { return separatorInset_; }
  void setSeparatorInset(EdgeInsets insets);

  // Cell sources for an identifier: a cell layout by name (an unknown name gives plain cells
  // and a console line when a cell is made), or a factory.
  void registerNib(const std::string& nibName, const std::string& reuseIdentifier);
  void registerClass(CellFactory factory, const std::string& reuseIdentifier);
  // A cell from the reuse pool, else a new one from the registered source; nullptr when there is
  // neither.
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
  // The same, but never nullptr: without a registered source a plain cell is made (and a line
  // logged).
  std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                   const IndexPath& indexPath);

  // Asks the data source and the delegate again and lays out the visible rows anew.
  virtual void reloadData();

  std::size_t numberOfSections() const { return sections_.size(); }
  std::size_t numberOfRowsInSection(std::size_t section) const;

  // Geometry in the table's content coordinates.
  Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
  Rect rectForHeaderInSection(std::size_t section) const;
  Rect rectForFooterInSection(std::size_t section) const;
  Rect rectForSection(std::size_t section) const;
  std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;

  // The cell shown for a row, or nullptr when the row is not visible.
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath) const;
  std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
  std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  // The views the delegate gave for a section (nullptr when none).
  std::shared_ptr<View> headerViewForSection(std::size_t section) const;
  std::shared_ptr<View> footerViewForSection(std::size_t section) const;

  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  // Selects a row (nullopt clears the selection) and scrolls it to the position.
  void selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                            TableViewScrollPosition position = TableViewScrollPosition::None);
  void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
  void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  void layoutSubviews() override;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  std::string className() const override { return "UITableView"; }

 protected:
  void contentOffsetDidChange() override;

 private:
  struct Section {
    double headerY = 0, headerHeight = 0;
    std::vector<double> rowY, rowHeight;
    double footerY = 0, footerHeight = 0;
    std::shared_ptr<View> headerView, footerView;
  };
  struct CellSource {
    std::string nibName;  // empty: the factory
    CellFactory factory;
  };

  bool isValid(const IndexPath& indexPath) const;
  // computeGeometry, placeSupplementaryViews and layoutVisibleRows, once the data is loaded.
  void reloadGeometry();
  // Recomputes the geometry of every row, section header and footer and the content size.
  void computeGeometry();
  // Places the table's header, footer and section views.
  void placeSupplementaryViews();
  // Makes cells for the rows in view and puts away those out of view.
  void layoutVisibleRows();
  void enqueue(const std::shared_ptr<TableViewCell>& cell);
  std::shared_ptr<TableViewCell> makeCell(const std::string& identifier);
  void configure(TableViewCell& cell, const IndexPath& indexPath);
  void applySeparators();
  std::optional<IndexPath> rowUnderTouch(const TouchSet& touches) const;
  void setHighlightedRow(std::optional<IndexPath> indexPath);

  TableViewStyle style_;
  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* tableDelegate_ = nullptr;
  double rowHeight_ = TableViewCell::kDefaultHeight;
  double sectionHeaderHeight_ = 22;
  double sectionFooterHeight_ = 22;
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  Color separatorColor_ = Color(200.0 / 255, 199.0 / 255, 204.0 / 255, 1);
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  EdgeInsets separatorInset_{0, 15, 0, 0};

  std::map<std::string, CellSource> sources_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusePool_;
  std::vector<Section> sections_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  bool needsReload_ = true;
  bool laying_ = false;
  double laidOutWidth_ = -1;

  bool allowsSelection_ = true;
  std::optional<IndexPath> selected_;
  std::optional<IndexPath> highlighted_;
  const Touch* selectionTouch_ = nullptr;
};

}  // namespace ui
