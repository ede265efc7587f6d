/*
 * Implements the table view. computeGeometry turns the data source and delegate answers into y
 * offsets for every section header, row and footer, and layoutVisibleRows keeps cells only for
 * rows that meet the bounds, sending the rest back to per-identifier reuse pools. Nothing loads
 * while needsReload_ is set, and layoutSubviews then runs reloadData; afterwards it recomputes the
 * geometry on a width change, or else only lays out rows. Selection follows one tracked touch: it
 * highlights the row under the touch and selects that row only if the finger lifts on it.
 * Selecting from code changes the same state but makes no delegate calls.
 */
#include "platform/ui/TableView.h"

#include <algorithm>

#include "platform/foundation/Log.h"
#include "platform/ui/CellLayouts.h"

namespace ui {

namespace {

// Returns nullptr for an empty set. The table follows only this one touch for selection.
const Touch* firstTouch(const TouchSet& touches) { return touches.empty() ? nullptr : touches.front().get(); }

// Compares pointers, so a tracked touch is recognised in later events only while the same Touch
// object is passed in.
bool holds(const TouchSet& touches, const Touch* touch) {
  return std::any_of(touches.begin(), touches.end(), [touch](const auto& t) { return t.get() == touch; });
}

}  // namespace

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  // Lets a table whose rows are shorter than the view still bounce.
  setAlwaysBounceVertical(true);
  setBackgroundColor(Color::white());
}

void TableView::setDataSource(TableViewDataSource* dataSource) {
  dataSource_ = dataSource;
  // Loads nothing now: the next layoutSubviews sees needsReload_ and runs reloadData.
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
  needsReload_ = true;
  setNeedsLayout();
}

void TableView::setRowHeight(double height) {
  rowHeight_ = height;
  // Before the first load nothing is recomputed; reloadData reads the new height when it runs.
  if (!needsReload_) reloadGeometry();
}

void TableView::setSectionHeaderHeight(double height) {
  sectionHeaderHeight_ = height;
  if (!needsReload_) reloadGeometry();
}

void TableView::setSectionFooterHeight(double height) {
  sectionFooterHeight_ = height;
  if (!needsReload_) reloadGeometry();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  // Detaches the old view only while it is still this table's subview, so a view moved elsewhere
  // is left alone.
  if (tableHeaderView_ && tableHeaderView_->superview() == this) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  reloadGeometry();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_ && tableFooterView_->superview() == this) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  reloadGeometry();
}

void TableView::setSeparatorColor(Color color) {
  separatorColor_ = color;
  applySeparators();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  applySeparators();
}

void TableView::setSeparatorInset(EdgeInsets insets) {
  separatorInset_ = insets;
  applySeparators();
}

// Only visible cells are updated here; cells shown later get the same settings through configure.
// Any style other than None draws a line, and only the inset's left edge is passed on.
void TableView::applySeparators() {
  for (auto& [indexPath, cell] : visible_) {
    (void)indexPath;
    cell->setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, separatorInset_.left);
  }
}

void TableView::registerNib(const std::string& nibName, const std::string& reuseIdentifier) {
  // A later registration for the same identifier replaces the earlier one, whether nib or factory.
  sources_[reuseIdentifier] = CellSource{nibName, {}};
}

void TableView::registerClass(CellFactory factory, const std::string& reuseIdentifier) {
  sources_[reuseIdentifier] = CellSource{{}, std::move(factory)};
}

// Returns nullptr only when no source is registered, leaving the fallback to the caller. A
// non-empty nib name takes precedence, and the factory is then ignored.
std::shared_ptr<TableViewCell> TableView::makeCell(const std::string& identifier) {
  auto it = sources_.find(identifier);
  if (it == sources_.end()) return nullptr;
  const CellSource& source = it->second;
  std::shared_ptr<TableViewCell> cell;
  if (!source.nibName.empty()) {
    cell = CellLayouts::instantiate(source.nibName, identifier);
    if (!cell) {
      platform::log("Could not load NIB in bundle with name '" + source.nibName + "'");
      // A layout that fails to load gives a Default cell, and awakeFromNib is not called for it.
      return std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
    }
    cell->setReuseIdentifier(identifier);
    cell->awakeFromNib();
    return cell;
  }
  if (source.factory) cell = source.factory(identifier);
  // A missing factory, or one returning nullptr, still yields a Default cell.
  if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
  cell->setReuseIdentifier(identifier);
  return cell;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
  auto pool = reusePool_.find(identifier);
  if (pool != reusePool_.end() && !pool->second.empty()) {
    // The pool is used last in, first out. prepareForReuse runs only on pooled cells, never on
    // newly made ones.
    auto cell = std::move(pool->second.back());
    pool->second.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  return makeCell(identifier);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                            const IndexPath& indexPath) {
  auto cell = dequeueReusableCellWithIdentifier(identifier);
  if (!cell) {
    platform::log("unable to dequeue a cell with identifier " + identifier +
                  " - must register a nib or a class for the identifier");
    cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
  }
  // Sizing the cell to its row at origin 0,0 lets it lay out at its final size before configure
  // moves it. For an invalid path the frame stays as it is.
  if (isValid(indexPath)) {
    const Rect row = rectForRowAtIndexPath(indexPath);
    cell->setFrame({0, 0, row.width(), row.height()});
  }
  return cell;
}

void TableView::reloadData() {
  // Visible cells return to their pools, and selection, highlight and the tracked touch are
  // cleared, so no selection survives a reload.
  for (auto& [indexPath, cell] : visible_) {
    (void)indexPath;
    enqueue(cell);
  }
  visible_.clear();
  selected_.reset();
  highlighted_.reset();
  selectionTouch_ = nullptr;
  // Must come before reloadGeometry, which returns early while the flag is set.
  needsReload_ = false;
  reloadGeometry();
}

void TableView::reloadGeometry() {
  if (needsReload_) return;
  computeGeometry();
  placeSupplementaryViews();
  layoutVisibleRows();
}

void TableView::computeGeometry() {
  for (auto& section : sections_) {
    // Old section views are detached because the delegate may return different ones for this pass.
    if (section.headerView && section.headerView->superview() == this) section.headerView->removeFromSuperview();
    if (section.footerView && section.footerView->superview() == this) section.footerView->removeFromSuperview();
  }
  sections_.clear();
  // y accumulates down the content. Example with rowHeight 44, a 44-high table header and one
  // section with a delegate header view but no height answer: header at 44 with height 22, rows at
  // 66 and 110, footer at 154 with height 0, content height 154.
  double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
  const std::size_t count = dataSource_ ? dataSource_->numberOfSectionsInTableView(*this) : 0;
  for (std::size_t s = 0; s < count; ++s) {
    Section section;
    if (tableDelegate_) section.headerView = tableDelegate_->tableViewViewForHeaderInSection(*this, s);
    std::optional<double> header = tableDelegate_ ? tableDelegate_->tableViewHeightForHeaderInSection(*this, s)
                                                  : std::nullopt;
    section.headerY = y;
    // A negative answer is clamped to 0.
    section.headerHeight = std::max(0.0, header.value_or(section.headerView ? sectionHeaderHeight_ : 0));
    y += section.headerHeight;
    // count is 0 without a data source, so this loop only runs when dataSource_ is set.
    const std::size_t rows = dataSource_->tableViewNumberOfRowsInSection(*this, s);
    section.rowY.reserve(rows);
    section.rowHeight.reserve(rows);
    for (std::size_t r = 0; r < rows; ++r) {
      std::optional<double> height =
          tableDelegate_ ? tableDelegate_->tableViewHeightForRowAtIndexPath(*this, IndexPath{s, r}) : std::nullopt;
      section.rowY.push_back(y);
      section.rowHeight.push_back(std::max(0.0, height.value_or(rowHeight_)));
      y += section.rowHeight.back();
    }
    if (tableDelegate_) section.footerView = tableDelegate_->tableViewViewForFooterInSection(*this, s);
    std::optional<double> footer = tableDelegate_ ? tableDelegate_->tableViewHeightForFooterInSection(*this, s)
                                                  : std::nullopt;
    section.footerY = y;
    section.footerHeight = std::max(0.0, footer.value_or(section.footerView ? sectionFooterHeight_ : 0));
    y += section.footerHeight;
    sections_.push_back(std::move(section));
  }
  if (tableFooterView_) y += tableFooterView_->frame().height();
  setContentSize({bounds().width(), y});
  // Recorded so layoutSubviews can tell when the width has changed and the geometry must be
  // rebuilt.
  laidOutWidth_ = bounds().width();
}

void TableView::placeSupplementaryViews() {
  const double width = bounds().width();
  if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, width, tableHeaderView_->frame().height()});
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    if (section.headerView) {
      section.headerView->setFrame(rectForHeaderInSection(s));
      // Added only once; later passes just move the view.
      if (section.headerView->superview() != this) addSubview(section.headerView);
    }
    if (section.footerView) {
      section.footerView->setFrame(rectForFooterInSection(s));
      if (section.footerView->superview() != this) addSubview(section.footerView);
    }
  }
  if (tableFooterView_) {
    const double height = tableFooterView_->frame().height();
    // Pinned to the bottom of the content, matching computeGeometry, which adds the footer height
    // last.
    tableFooterView_->setFrame({0, contentSize().height - height, width, height});
  }
}

void TableView::layoutVisibleRows() {
  // laying_ stops re-entry when a data source or willDisplay callback causes another layout pass.
  if (needsReload_ || laying_) return;
  laying_ = true;
  const Rect area = bounds();
  std::vector<IndexPath> wanted;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    // Rows are in order: skip to the first that ends below the top of the area.
    auto first = std::upper_bound(section.rowY.begin(), section.rowY.end(), area.minY());
    // upper_bound finds the first row starting below minY; stepping back one also takes the row
    // that starts above the area but may reach into it. Example: rows at 0, 44 and 88 with minY 50
    // gives index 2, so r starts at 1 (44 to 88).
    std::size_t r = first == section.rowY.begin() ? 0 : static_cast<std::size_t>(first - section.rowY.begin()) - 1;
    for (; r < section.rowY.size() && section.rowY[r] < area.maxY(); ++r) {
      // Zero-height rows get no cell, and a row ending exactly at minY is left out.
      if (section.rowHeight[r] > 0 && section.rowY[r] + section.rowHeight[r] > area.minY()) wanted.push_back({s, r});
    }
  }
  for (auto it = visible_.begin(); it != visible_.end();) {
    // binary_search needs wanted in sorted order; it is built section by section and row by row.
    if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
      ++it;
    } else {
      enqueue(it->second);
      it = visible_.erase(it);
    }
  }
  for (const IndexPath& indexPath : wanted) {
    auto found = visible_.find(indexPath);
    if (found != visible_.end()) {
      // Rows already visible keep their cell but are reconfigured, since their frame, selection or
      // separators may have changed.
      configure(*found->second, indexPath);
      continue;
    }
    std::shared_ptr<TableViewCell> cell =
        dataSource_ ? dataSource_->tableViewCellForRowAtIndexPath(*this, indexPath) : nullptr;
    // Without a data source, or when it returns nullptr, a blank cell is used, so every wanted row
    // has a cell.
    if (!cell) cell = std::make_shared<TableViewCell>();
    configure(*cell, indexPath);
    // Index 0 puts cells below the header, footer and section views.
    insertSubview(cell, 0);
    visible_[indexPath] = cell;
    // Called only for newly shown cells, after they are configured.
    if (tableDelegate_) tableDelegate_->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, indexPath);
  }
  laying_ = false;
}

void TableView::configure(TableViewCell& cell, const IndexPath& indexPath) {
  cell.setFrame(rectForRowAtIndexPath(indexPath));
  // Selection and highlight are applied without animation, from the table's own state.
  cell.setSelected(selected_ == indexPath, false);
  cell.setHighlighted(highlighted_ == indexPath, false);
  cell.setSeparator(separatorStyle_ != TableViewCellSeparatorStyle::None, separatorColor_, separatorInset_.left);
  cell.layoutIfNeeded();
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  // Cells with an empty identifier are dropped rather than pooled.
  if (!cell->reuseIdentifier().empty()) reusePool_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::layoutSubviews() {
  ScrollView::layoutSubviews();
  // A pending reload takes priority; otherwise a width change rebuilds the geometry; otherwise
  // only rows are refreshed.
  if (needsReload_) {
    reloadData();
  } else if (laidOutWidth_ != bounds().width()) {
    reloadGeometry();
  } else {
    layoutVisibleRows();
  }
}

// Scrolling leaves the geometry alone and only changes which rows have cells.
void TableView::contentOffsetDidChange() { layoutVisibleRows(); }

bool TableView::isValid(const IndexPath& indexPath) const {
  return indexPath.section < sections_.size() && indexPath.row < sections_[indexPath.section].rowY.size();
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) const {
  return section < sections_.size() ? sections_[section].rowY.size() : 0;
}

// Invalid paths give an empty rect; rows always span the full bounds width.
Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const {
  if (!isValid(indexPath)) return {};
  const Section& section = sections_[indexPath.section];
  return {0, section.rowY[indexPath.row], bounds().width(), section.rowHeight[indexPath.row]};
}

Rect TableView::rectForHeaderInSection(std::size_t section) const {
  if (section >= sections_.size()) return {};
  return {0, sections_[section].headerY, bounds().width(), sections_[section].headerHeight};
}

Rect TableView::rectForFooterInSection(std::size_t section) const {
  if (section >= sections_.size()) return {};
  return {0, sections_[section].footerY, bounds().width(), sections_[section].footerHeight};
}

Rect TableView::rectForSection(std::size_t section) const {
  if (section >= sections_.size()) return {};
  const Section& s = sections_[section];
  // Spans from the header's top to the footer's bottom.
  return {0, s.headerY, bounds().width(), s.footerY + s.footerHeight - s.headerY};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
  // Scans every row in order, in content coordinates. Zero-height rows, section headers and
  // footers, and points outside the width all give nullopt.
  if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    for (std::size_t r = 0; r < section.rowY.size(); ++r) {
      if (point.y >= section.rowY[r] && point.y < section.rowY[r] + section.rowHeight[r]) return IndexPath{s, r};
    }
  }
  return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const {
  auto it = visible_.find(indexPath);
  return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
  // Only rows that currently have a cell can be found.
  for (const auto& [indexPath, shown] : visible_) {
    if (shown.get() == &cell) return indexPath;
  }
  return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
  std::vector<std::shared_ptr<TableViewCell>> cells;
  for (const auto& [indexPath, cell] : visible_) {
    (void)indexPath;
    cells.push_back(cell);
  }
  return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> paths;
  for (const auto& [indexPath, cell] : visible_) {
    (void)cell;
    paths.push_back(indexPath);
  }
  return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(std::size_t section) const {
  return section < sections_.size() ? sections_[section].headerView : nullptr;
}

std::shared_ptr<View> TableView::footerViewForSection(std::size_t section) const {
  return section < sections_.size() ? sections_[section].footerView : nullptr;
}

void TableView::setAllowsSelection(bool allows) {
  allowsSelection_ = allows;
  // Clears the selection without telling the delegate.
  if (!allows && selected_) deselectRowAtIndexPath(*selected_, false);
}

void TableView::selectRowAtIndexPath(std::optional<IndexPath> indexPath, bool animated,
                                     TableViewScrollPosition position) {
  // The old row is deselected even when the new path is invalid, so an invalid path or nullopt
  // clears the selection.
  if (selected_ && selected_ != indexPath) deselectRowAtIndexPath(*selected_, animated);
  if (!indexPath || !isValid(*indexPath)) return;
  selected_ = indexPath;
  if (auto cell = cellForRowAtIndexPath(*indexPath)) cell->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated) {
  // Does nothing unless the path is the selected one.
  if (selected_ != indexPath) return;
  selected_.reset();
  if (auto cell = cellForRowAtIndexPath(indexPath)) cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated) {
  if (!isValid(indexPath)) return;
  const Rect row = rectForRowAtIndexPath(indexPath);
  const Rect area = bounds();
  // With None, the offset changes only to bring a row partly or fully out of view to the nearer
  // edge. Example for Middle: area height 400 and a row from 500 to 544 gives 522 − 200 = 322,
  // then clamped to the scroll limits.
  double y = area.y();
  switch (position) {
    case TableViewScrollPosition::Top:
      y = row.minY();
      break;
    case TableViewScrollPosition::Middle:
      y = row.midY() - area.height() / 2;
      break;
    case TableViewScrollPosition::Bottom:
      y = row.maxY() - area.height();
      break;
    case TableViewScrollPosition::None:
      if (row.minY() < area.minY()) y = row.minY();
      else if (row.maxY() > area.maxY()) y = row.maxY() - area.height();
      break;
  }
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({area.x(), y}, animated);
}

std::optional<IndexPath> TableView::rowUnderTouch(const TouchSet& touches) const {
  const Touch* touch = firstTouch(touches);
  if (touch == nullptr) return std::nullopt;
  // Uses the first touch in the set, which need not be the tracked touch.
  return indexPathForRowAtPoint(touch->locationInView(this));
}

void TableView::setHighlightedRow(std::optional<IndexPath> indexPath) {
  // Only visible cells are changed; rows without a cell pick up the state through configure when
  // they appear.
  if (highlighted_ == indexPath) return;
  if (highlighted_) {
    if (auto cell = cellForRowAtIndexPath(*highlighted_)) cell->setHighlighted(false, false);
  }
  highlighted_ = indexPath;
  if (highlighted_) {
    if (auto cell = cellForRowAtIndexPath(*highlighted_)) cell->setHighlighted(true, false);
  }
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
  // A second touch, or a touch that stops a decelerating scroll, starts no selection.
  if (!allowsSelection_ || selectionTouch_ != nullptr || isDecelerating()) return;
  selectionTouch_ = firstTouch(touches);
  setHighlightedRow(rowUnderTouch(touches));
}

void TableView::touchesMoved(const TouchSet& touches, const Event&) {
  if (selectionTouch_ == nullptr || !holds(touches, selectionTouch_)) return;
  // Leaving the row drops the highlight for good: coming back cannot restore it, so that touch
  // selects nothing.
  if (rowUnderTouch(touches) != highlighted_) setHighlightedRow(std::nullopt);
}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
  if (selectionTouch_ == nullptr || !holds(touches, selectionTouch_)) return;
  selectionTouch_ = nullptr;
  const std::optional<IndexPath> row = rowUnderTouch(touches);
  // Selects only if the finger lifts on the row that is still highlighted.
  const bool tapped = row && row == highlighted_;
  setHighlightedRow(std::nullopt);
  if (!tapped) return;
  // The delegate hears of the deselection before the selection. Tapping the row that is already
  // selected keeps it and reports didSelect again.
  if (selected_ && selected_ != row) {
    const IndexPath previous = *selected_;
    deselectRowAtIndexPath(previous, false);
    if (tableDelegate_) tableDelegate_->tableViewDidDeselectRowAtIndexPath(*this, previous);
  }
  selected_ = row;
  if (auto cell = cellForRowAtIndexPath(*row)) cell->setSelected(true, false);
  if (tableDelegate_) tableDelegate_->tableViewDidSelectRowAtIndexPath(*this, *row);
}

void TableView::touchesCancelled(const TouchSet& touches, const Event&) {
  if (selectionTouch_ == nullptr || !holds(touches, selectionTouch_)) return;
  // A cancelled touch clears tracking and highlight and selects nothing.
  selectionTouch_ = nullptr;
  setHighlightedRow(std::nullopt);
}

}  // namespace ui
