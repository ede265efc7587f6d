/*
 * Builds a table row from three stacked subviews (a selection background, a content view and a
 * separator line) and places an optional image and text label inside the content view. The
 * selected and highlighted flags and the selection style are combined in one place, which shows or
 * hides the selection background and sets the highlight of the label and image. That is recomputed
 * whenever any of the three changes. The label and image are made only when first asked for, so
 * layout and highlighting skip them until then.
 */
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kMargin = 15;
constexpr double kSeparatorHeight = 0.5;
constexpr Color kSelectionColor = Color::withWhite(0.85);

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(Rect{0, 0, 320, kDefaultHeight}, std::move(reuseIdentifier)) {
  // The delegated constructor has already built and sized the subviews at 320 by the default
  // height; only the style is stored afterwards.
  style_ = style;
}

TableViewCell::TableViewCell(Rect frame, std::string reuseIdentifier)
    : View(frame),
      reuseIdentifier_(std::move(reuseIdentifier)),
      selectionView_(std::make_shared<View>()),
      contentView_(std::make_shared<View>()),
      separatorView_(std::make_shared<View>()) {
  setBackgroundColor(Color::white());
  selectionView_->setBackgroundColor(kSelectionColor);
  selectionView_->setHidden(true);
  separatorView_->setHidden(true);
  separatorView_->setUserInteractionEnabled(false);
  // The order of adding sets the stacking: the selection background sits below the content and the
  // separator sits above both.
  addSubview(selectionView_);
  addSubview(contentView_);
  addSubview(separatorView_);
  const Rect area = bounds();
  selectionView_->setFrame(area);
  contentView_->setFrame(area);
}

Label& TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    contentView_->addSubview(textLabel_);
    // The new subview has no frame yet, so a layout pass is requested to place it.
    setNeedsLayout();
  }
  return *textLabel_;
}

ImageView& TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return *imageView_;
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
  selectionStyle_ = style;
  updateSelectionBackground();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  updateSelectionBackground();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  updateSelectionBackground();
}

void TableViewCell::updateSelectionBackground() {
  // For example, a highlighted cell with style Gray shows the background, but a selected cell with
  // style None shows nothing and leaves the label and image unhighlighted.
  const bool shown = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  selectionView_->setHidden(!shown);
  if (textLabel_) textLabel_->setHighlighted(shown);
  if (imageView_) imageView_->setHighlighted(shown);
}

void TableViewCell::prepareForReuse() {
  setSelected(false, false);
  setHighlighted(false, false);
}

void TableViewCell::setSeparator(bool visible, Color color, double inset) {
  separatorView_->setHidden(!visible);
  separatorView_->setBackgroundColor(color);
  separatorInset_ = inset;
  // Raised on every call so the line stays above any subview added to the cell itself after
  // construction.
  bringSubviewToFront(separatorView_.get());
  setNeedsLayout();
}

void TableViewCell::layoutSubviews() {
  View::layoutSubviews();
  const Rect area = bounds();
  selectionView_->setFrame(area);
  contentView_->setFrame(area);
  separatorView_->setFrame({separatorInset_, area.height() - kSeparatorHeight,
                            std::max(0.0, area.width() - separatorInset_), kSeparatorHeight});
  // Worked example in a 320 by 44 cell with a 40-point-wide image: the image is placed at x 15,
  // then x becomes 70, and the label gets width 320 - 70 - 15 = 235. Without an image the label
  // starts at 15 with width 290.
  double x = kMargin;
  if (imageView_ && imageView_->image()) {
    const Size size = imageView_->image()->size();
    // A taller image is cut to the cell height and centred vertically.
    const double height = std::min(size.height, area.height());
    imageView_->setFrame({x, (area.height() - height) / 2, size.width, height});
    x += size.width + kMargin;
  }
  if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, area.width() - x - kMargin), area.height()});
}

}  // namespace ui
