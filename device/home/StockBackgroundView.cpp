#include "device/home/StockBackgroundView.h"

namespace home {

namespace {

constexpr platform::Color kTop{0.07, 0.13, 0.30};
constexpr platform::Color kMiddle{0.20, 0.20, 0.45};
constexpr platform::Color kBottom{0.36, 0.18, 0.40};
constexpr platform::Color kGlow{0.55, 0.60, 0.85, 0.25};

}  // namespace

StockBackgroundView::StockBackgroundView(ui::Rect frame) : ui::View(frame) {
  setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

void StockBackgroundView::drawRect(ui::GraphicsContext& context, ui::Rect) {
  const ui::Rect area = bounds();
  context.fillLinearGradient(area, {area.midX(), area.minY()}, {area.midX(), area.maxY()},
                             {{0.0, kTop}, {0.55, kMiddle}, {1.0, kBottom}});
  context.fillRadialGradient(area, {area.width() * 0.3, area.height() * 0.28}, area.width() * 0.9,
                             {{0.0, kGlow}, {1.0, kGlow.withAlpha(0)}});
}

}  // namespace home
