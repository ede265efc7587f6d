#pragma once
// A row of a table: a content view that fills the cell (subviews go there), a text label and an
// image view made on first use, a selection background shown while the cell is selected or
// highlighted (unless the selection style is none) and a separator line at the bottom, which
// the table sets up. Cells are made with std::make_shared or by a cell layout (CellLayouts).

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace ui {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray, Default };

class TableViewCell : public View {
 public:
  static constexpr double kDefaultHeight = 44;

  explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default, std::string reuseIdentifier = {});
  // For cells made from a layout: the frame the layout gives.
  TableViewCell(Rect frame, std::string reuseIdentifier);

  TableViewCellStyle style() const { return style_; }
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }
  View& contentView() const { return *contentView_; }
  // Made on first use and added to the content view.
  Label& textLabel();
  ImageView& imageView();
  bool hasTextLabel() const { return textLabel_ != nullptr; }
  bool hasImageView() const { return imageView_ != nullptr; }

  TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(TableViewCellSelectionStyle style);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected) { setSelected(selected, false); }
  virtual void setSelected(bool selected, bool animated);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted) { setHighlighted(highlighted, false); }
  virtual void setHighlighted(bool highlighted, bool animated);

  // Called when a table takes the cell from its reuse pool, before handing it out again.
  virtual void prepareForReuse();
  // Called by the table after a cell layout has built the cell.
  virtual void awakeFromNib() {}

  // The separator: a line of this colour along the bottom, starting `inset` points from the
  // left; hidden when `visible` is false. Set by the table.
  void setSeparator(bool visible, Color color, double inset);

  void layoutSubviews() override;
  std::string className() const override { return "UITableViewCell"; }

 private:
  friend class TableView;
  void setReuseIdentifier(std::string identifier) { reuseIdentifier_ = std::move(identifier); }
  void updateSelectionBackground();

  TableViewCellStyle style_ = TableViewCellStyle::Default;
  std::string reuseIdentifier_;
  std::shared_ptr<View> selectionView_;
  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> separatorView_;
  std::shared_ptr<Label> textLabel_;
  std::shared_ptr<ImageView> imageView_;
  TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::Blue;
  bool selected_ = false;
  bool highlighted_ = false;
  double separatorInset_ = 15;
};

}  // namespace ui
