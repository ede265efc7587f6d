#pragma once
// The home screen's plain stock background, shown when no wallpaper is chosen or the chosen one
// cannot be shown: a calm gradient of deep blue to violet drawn in code.

#include "platform/ui/View.h"

namespace home {

class StockBackgroundView : public ui::View {
 public:
  explicit StockBackgroundView(ui::Rect frame);
  void drawRect(ui::GraphicsContext& context, ui::Rect rect) override;
  std::string className() const override { return "SBStockBackgroundView"; }
};

}  // namespace home
