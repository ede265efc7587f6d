/*
 * Shows the guide's rows in a table. The content file is read and measured on a background queue;
 * then, on the main queue, the models and heights are swapped in, the table is reloaded and shown.
 * Each row's type picks a kind from kRowKinds, the picture type, or an empty cell. Text kinds get
 * a GCDLabel and pictures an image view, which reused cells find again by tag. Heights come from
 * heightOfRow, both at load and when a cached height is missing. The controller is each label's
 * delegate and answers a tapped piece with an alert.
 */
#include "app/instru/TableViewController.h"

#include <cfloat>
#include <map>

#include "app/Common/ScreenMetrics.h"
#include "app/DynamicWall/ListView/ListNavigationView.h"
#include "app/instru/GuideContent.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/foundation/XMLDocument.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/facilities/ProgressHUD.h"

namespace {

// File type 5 shifted by GuideContent::kTypeOffset: the row that shows a bundle picture.
constexpr int kPictureType = 150;
constexpr int kLabelTag = 1;
constexpr int kPictureTag = 2;
constexpr double kMargin = 20;
// Every row is this much taller than its text or picture.
constexpr double kRowPadding = 30;

// labelTop is the label's offset inside its cell, and extraHeight is added to the measured text.
// Kind 145 sits 35 points down with 20 extra; the others sit 15 down with none.
struct RowKind {
  int type;
  const char* reuseIdentifier;
  double fontSize;                      // of the label and of the measure
  platform::TextAlignment alignment;
  bool setsFont;                        // the kinds whose label font and alignment the table sets
  double labelTop;
  double measuredLineSpace;
  double extraHeight;                   // on top of the measured text
};

// Kinds 145 to 149 are file types 0 to 4. The three title kinds share one reuse identifier, so
// setsFont makes the table reset font and alignment each time one of these cells is reused.
constexpr RowKind kRowKinds[] = {
    {145, "TitleCell", 32, platform::TextAlignment::Center, true, 35, 40, 20},
    {146, "TitleCell", 20, platform::TextAlignment::Left, true, 15, 20, 0},
    {147, "TitleCell", 16, platform::TextAlignment::Left, true, 15, 15, 0},
    {148, "MainTextCell", 16, platform::TextAlignment::Left, false, 15, 10, 0},
    {149, "ReferenceTextCell", 16, platform::TextAlignment::Left, false, 15, 10, 0},
};
constexpr const char* kPictureIdentifier = "ImageCell";
// Rows of an unknown kind show an empty cell.
constexpr const char* kEmptyIdentifier = "EmptyCell";
// The line spacing every label of the table draws with.
constexpr int kLabelLineSpace = 10;

// Linear search that returns nullptr for the picture type and for any type outside 145 to 149.
const RowKind* textKind(int type) {
  for (const RowKind& kind : kRowKinds) {
    if (kind.type == type) return &kind;
  }
  return nullptr;
}

// The height a picture takes at a width.
double pictureHeight(const platform::Image& picture, double width) {
  // Keeps the aspect ratio, so a 400×200 picture at width 280 is 140 high. A picture with no width
  // gives 0 instead of dividing by zero.
  const platform::Size size = picture.size();
  return size.width > 0 ? width * size.height / size.width : 0;
}

// The rows of a content file, measured at a view width, with their pictures decoded (one decode a
// file name).
struct Rows {
  std::vector<std::shared_ptr<DetailViewCellModel>> models;
  std::vector<float> heights;
};

// Runs off the main thread. Every model gets exactly one height, so both vectors have the same
// length. A picture row whose file is absent gets no image and measures as kRowPadding alone.
Rows readRows(const platform::Bundle& bundle, const std::string& fileName, double viewWidth) {
  Rows rows;
  rows.models = GuideContent::readItems(platform::XMLDocument::fromFile(bundle.bundlePath() + "/" + fileName));
  std::map<std::string, std::shared_ptr<platform::Image>> pictures;
  for (const auto& model : rows.models) {
    if (model->type() == kPictureType && model->content()) {
      const std::string& name = *model->content();
      // try_emplace stores a null image the first time a name is seen. A missing file is therefore
      // looked up only once, and every row with that name shares the same image, possibly null.
      auto [it, added] = pictures.try_emplace(name);
      if (added) {
        const auto path = bundle.pathForResource(name, "");
        if (path) it->second = platform::Image::fromFile(*path);
      }
      model->setImageData(it->second);
    }
    rows.heights.push_back(static_cast<float>(TableViewController::heightOfRow(*model, viewWidth)));
  }
  return rows;
}

}  // namespace

// Detaching before removal leaves the table with no data source or delegate pointing at the
// controller being destroyed.
TableViewController::~TableViewController() {
  if (listView_) {
    listView_->setDataSource(nullptr);
    listView_->setDelegate(nullptr);
    listView_->removeFromSuperview();
  }
  contentArray_.clear();
  tableHeightArray_.clear();
}

void TableViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  const double bar = ScreenMetrics::barHeight();
  // The bar and the table are 320 points wide on any screen; the table starts below the bar and
  // fills the remaining height.
  auto navigation = std::make_shared<ListNavigationView>(ui::Rect(0, 0, 320, bar));
  navigation->textLabel()->setText(navibarText_);
  navigation->rightButton()->setHidden(true);
  // The button captures only a weak reference, so it never keeps the controller alive.
  const auto weakSelf = platform::weakSelf(*this);
  navigation->leftButton()->addTarget(
      [weakSelf](ui::Control&) {
        if (auto self = weakSelf.lock()) self->backActionUp();
      },
      ui::ControlEventTouchUpInside, this);
  view()->addSubview(navigation);

  listView_ = std::make_shared<ui::TableView>(ui::Rect(0, bar, 320, ScreenMetrics::screenHeight() - bar));
  listView_->setRowHeight(100);
  listView_->setDelegate(this);
  listView_->setDataSource(this);
  // The table stays hidden until loadContent has set the rows and reloaded it.
  listView_->setHidden(true);
  view()->addSubview(listView_);
  listView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  loadContent();
}

void TableViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // The table reaches down to the bottom of the screen: where the tab bar covers it, the last rows
  // scroll up above the bar.
  const ui::TabBarController* tabs = tabBarController();
  const double covered = tabs && !tabs->isTabBarOutOfSight() ? ui::TabBarController::kTabBarHeight : 0;
  listView_->setContentInset({0, 0, covered, 0});
}

// While the file is read the HUD shows; every path through the background block dismisses it on
// the main queue.
void TableViewController::loadContent() {
  ui::ProgressHUD::show();
  const auto weakSelf = platform::weakSelf(*this);
  auto bundle = platform::Bundle::mainBundle();
  // The width is read on the main thread before the hop; all heights are measured at this width.
  const double viewWidth = view()->frame().width();
  platform::dispatch::globalQueue(platform::dispatch::Priority::Background)
      ->async([weakSelf, bundle, fileName = contentFileName_, viewWidth] {
        // With no file name or no bundle, the table stays hidden and empty.
        if (fileName.empty() || !bundle) {
          platform::dispatch::mainQueue()->async([] { ui::ProgressHUD::dismiss(); });
          return;
        }
        auto rows = std::make_shared<Rows>(readRows(*bundle, fileName, viewWidth));
        platform::dispatch::mainQueue()->async([weakSelf, rows] {
          // The HUD is dismissed before self is checked, so it goes away even if the screen was
          // popped during the read.
          ui::ProgressHUD::dismiss();
          auto self = weakSelf.lock();
          if (!self) return;
          // Models and heights are replaced together before the reload, so the row count and the
          // cached heights come from the same file.
          self->contentArray_ = std::move(rows->models);
          self->tableHeightArray_ = std::move(rows->heights);
          self->listView_->reloadData();
          self->listView_->setHidden(false);
        });
      });
}

void TableViewController::backActionUp() {
  if (auto* navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

std::size_t TableViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
  return contentArray_.size();
}

platform::Size TableViewController::sizeWithConstrainedToSize(platform::Size limit, const platform::Font& font,
                                                             double lineSpace, const std::string& string) {
  const auto attributed = platform::AttributedString::uniform(
      string, font, platform::Color::black(), GCDLabel::paragraphStyle(font, lineSpace, platform::TextAlignment::Natural));
  return platform::suggestFrameSize(attributed, limit);
}

// Text kinds measure the content at the view width less both margins, then add the kind's extra
// height. Pictures scale to that same width, and anything else counts 0. Padding is added to each:
// a kind 148 text measuring 60 gives 90.
double TableViewController::heightOfRow(const DetailViewCellModel& model, double viewWidth) {
  double height = 0;
  if (const RowKind* kind = textKind(model.type())) {
    height = sizeWithConstrainedToSize({viewWidth - 2 * kMargin, DBL_MAX}, platform::Font::systemFont(kind->fontSize),
                                       kind->measuredLineSpace, model.content().value_or(""))
                 .height +
             kind->extraHeight;
  } else if (model.type() == kPictureType && model.imageData()) {
    height = pictureHeight(*model.imageData(), viewWidth - 2 * kMargin);
  }
  return height + kRowPadding;
}

// Rows beyond the contents get only the padding. A positive cached height is used as is. Otherwise
// the row is measured now at the current width and cached when it has a slot.
std::optional<double> TableViewController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                            const ui::IndexPath& indexPath) {
  const std::size_t row = indexPath.row;
  if (row >= contentArray_.size()) return kRowPadding;
  if (row < tableHeightArray_.size() && tableHeightArray_[row] > 0) return tableHeightArray_[row];
  const double height = heightOfRow(*contentArray_[row], view()->frame().width());
  if (row < tableHeightArray_.size()) tableHeightArray_[row] = static_cast<float>(height);
  return height;
}

// The identifier follows the kind, so a dequeued cell already holds the right subview: an image
// view, a label, or none for empty cells.
std::shared_ptr<ui::TableViewCell> TableViewController::tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                                      const ui::IndexPath& indexPath) {
  const std::size_t row = indexPath.row;
  const DetailViewCellModel& model = *contentArray_.at(row);
  const RowKind* kind = textKind(model.type());
  const bool picture = model.type() == kPictureType;
  const std::string identifier = kind ? kind->reuseIdentifier : picture ? kPictureIdentifier : kEmptyIdentifier;

  auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, identifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (picture) {
      auto view = std::make_shared<ui::ImageView>();
      view->setTag(kPictureTag);
      cell->contentView().addSubview(view);
    } else if (kind) {
      auto label = std::make_shared<GCDLabel>();
      // Line space and the 16-point font are set only when the cell is created. Kinds 148 and 149
      // keep this font, while title kinds replace it on every use.
      label->setLineSpace(kLabelLineSpace);
      label->setFont(platform::Font::systemFont(16));
      label->setTag(kLabelTag);
      cell->contentView().addSubview(label);
    }
  }

  // Subviews use the cell's width, not the view width at which heights were measured.
  const double width = cell->frame().width();
  if (picture) {
    auto* view = static_cast<ui::ImageView*>(cell->viewWithTag(kPictureTag));
    const auto& image = model.imageData();
    // Without an image, the view keeps the frame of the cell's previous row.
    if (image) view->setFrame({kMargin, 15, width - 2 * kMargin, pictureHeight(*image, width - 2 * kMargin)});
    view->setImage(image);  // none clears what a reused cell showed
  } else if (kind) {
    auto* label = static_cast<GCDLabel*>(cell->viewWithTag(kLabelTag));
    // This is set on every use, because the label holds only a weak reference to its delegate.
    label->setDelegate(platform::sharedSelf(*this));
    if (kind->setsFont) {
      label->setFont(platform::Font::systemFont(kind->fontSize));
      label->setTextAlignment(kind->alignment);
    }
    // The label is the row height less padding, starting labelTop points down. For example, a kind
    // 145 text measuring 80 gives a 130 row and a 100-high label at y 35.
    const double rowHeight = tableViewHeightForRowAtIndexPath(tableView, indexPath).value_or(0);
    // The frame is set before the text: a new size drops the label's pictures, and the text set
    // next renders at the new size.
    label->setFrame({kMargin, kind->labelTop, width - 2 * kMargin, rowHeight - kRowPadding});
    const std::string& content = model.content() ? *model.content() : std::string();
    platform::logf("content %s for index: %d", content.c_str(), static_cast<int>(row));
    if (content.empty()) label->clear();  // the label keeps an old text when given an empty one
    else label->setText(content);
  }
  return cell;
}

// The title follows the first marker found, checked in the order "@", "#", "http". A piece holding
// both "@" and "#" gets the "@" title, and a piece with none gets an empty title.
void TableViewController::GCDLabelCallback(const std::string& text) {
  std::string title;
  if (text.find('@') != std::string::npos) title = "提醒";
  else if (text.find('#') != std::string::npos) title = "话题";
  else if (text.find("http") != std::string::npos) title = "链接";
  auto alert = std::make_shared<ui::AlertView>(title, text, nullptr, "cancel", std::vector<std::string>{"ok"});
  alert->show();
}

// Paths that do not exist are skipped silently. An existing file that fails to register is logged,
// and the loop continues.
void TableViewController::loadCustomFont(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    if (!platform::fs::fileExists(path)) continue;
    if (!platform::Font::registerFile(path)) platform::logf("Failed to load font: %s", ("not a font file: " + path).c_str());
  }
}
