/*
 * Builds the two three-thumbnail cell layouts and the table that uses them, fills a row's
 * thumbnails from a list of bundle picture names, and sets a thumbnail's tap action. makeTable
 * registers the layouts before it binds a nib name to the reuse identifier. showThumbnails and
 * setThumbnailTap then work on the outlets that makeCell stored through setOutlets.
 */
#include "app/WallCell/ListViewCell.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/CellLayouts.h"
#include "platform/ui/GestureRecognizer.h"

namespace {

// Three thumbnails side by side (each 96 by 160 points, 8 points apart) and the unused demo view.
std::shared_ptr<ui::TableViewCell> makeCell(const std::string& reuseIdentifier, bool tagged) {
  auto cell = std::make_shared<ListViewCell>(ui::Rect(0, 0, 320, ListViewCell::kRowHeight), reuseIdentifier);
  auto& content = cell->contentView();
  ui::ImageView* outlets[3] = {};
  for (int i = 0; i < 3; ++i) {
    // x is 8, 112 and 216: each is 96 wide with 8 points between, and the last ends at 312.
    // Starting 5 down and 160 tall, each leaves 5 points below it in the 170-point row.
    auto thumbnail = std::make_shared<ui::ImageView>(ui::Rect(8 + i * 104.0, 5, 96, 160));
    thumbnail->setContentMode(ui::ContentMode::ScaleAspectFill);
    thumbnail->setClipsToBounds(true);
    // Only the "ListViewCell" layout tags its thumbnails, 101 to 103 from left to right.
    if (tagged) thumbnail->setTag(101 + i);
    outlets[i] = thumbnail.get();
    content.addSubview(thumbnail);
  }
  // A full-row view, added last and hidden, so it does not cover the thumbnails while it stays
  // hidden.
  auto demo = std::make_shared<ui::ImageView>(ui::Rect(0, 0, 320, ListViewCell::kRowHeight));
  demo->setHidden(true);
  content.addSubview(demo);
  cell->setOutlets(outlets[0], outlets[1], outlets[2], demo.get());
  return cell;
}

}  // namespace

void ListViewCell::registerLayouts() {
  if (!ui::CellLayouts::hasLayout(kApplyNibName))
    ui::CellLayouts::registerLayout(kApplyNibName, [](const std::string& id) { return makeCell(id, true); });
  if (!ui::CellLayouts::hasLayout(kDetailNibName))
    ui::CellLayouts::registerLayout(kDetailNibName, [](const std::string& id) { return makeCell(id, false); });
}

std::shared_ptr<ui::TableView> ListViewCell::makeTable(ui::Rect frame, const std::string& nibName,
                                                      const std::string& reuseIdentifier,
                                                      ui::TableViewDataSource* dataSource, ui::TableViewDelegate* delegate) {
  auto table = std::make_shared<ui::TableView>(frame);
  table->setRowHeight(kRowHeight);
  table->setDelegate(delegate);
  table->setDataSource(dataSource);
  table->setSeparatorColor(ui::Color::clear());
  table->setTableHeaderView(std::make_shared<ui::View>(ui::Rect(0, 0, 320, 10)));
  // Both layouts are registered before registerNib names one of them.
  registerLayouts();
  table->registerNib(nibName, reuseIdentifier);
  table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  return table;
}

ListViewCell::ListViewCell(ui::Rect frame, std::string reuseIdentifier)
    : TableViewCell(frame, std::move(reuseIdentifier)) {}

void ListViewCell::showThumbnails(const std::vector<std::string>& names, std::size_t row,
                                  const std::function<void(ui::ImageView& view, std::size_t index)>& prepare) {
  constexpr std::size_t kPerRow = 3;
  ui::ImageView* views[kPerRow] = {pictureOneView_, pictureTwoView_, pictureThreeView_};
  for (std::size_t k = 0; k < kPerRow; ++k) {
    // Dereferenced without a check: the three outlets must already be set by setOutlets.
    ui::ImageView& view = *views[k];
    // With seven names and row 2, the indices are 6, 7 and 8. The left view shows names[6], and
    // the other two views are hidden.
    const std::size_t index = kPerRow * row + k;
    if (index >= names.size()) {
      view.setHidden(true);
      continue;
    }
    view.setHidden(false);
    view.setUserInteractionEnabled(true);
    // prepare runs on a view that is already shown, before its image is set.
    prepare(view, index);
    const auto path = platform::Bundle::mainBundle()->pathForResource(names[index], "");
    // A name missing from the bundle leaves the view shown with no image.
    view.setImage(path ? platform::Image::fromFile(*path) : nullptr);
  }
}

void ListViewCell::setThumbnailTap(ui::ImageView& thumbnail, std::function<void()> action) {
  // auto makes a copy of the list, so the loop removes recognizers while iterating the copy, not
  // the list it changes.
  const auto existing = thumbnail.gestureRecognizers();
  for (const auto& recognizer : existing) thumbnail.removeGestureRecognizer(recognizer.get());
  thumbnail.addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([action = std::move(action)](ui::GestureRecognizer&) { action(); }));
}
