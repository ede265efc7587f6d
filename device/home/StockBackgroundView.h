#pragma once
// The home screen's stock background: a stock bokeh wallpaper, its background picture over the
// whole view (filling it, centred) with its particle picture drifting over it in soft lights of
// many sizes, through an emitter. Without a picture it is a calm gradient of deep blue to violet
// drawn in code, the home screen's own when the device has no stock bundle.
//
// Main thread only.

#include <memory>

#include "platform/animation/EmitterLayer.h"
#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace home {

class StockBackgroundView : public ui::View {
 public:
  // Seconds of drifting the particles start with (the screen shows them spread out at once).
  static constexpr double kFillSeconds = 12;

  explicit StockBackgroundView(ui::Rect frame);

  // The wallpaper shown: a background picture (nullptr: the gradient) and the particle (nullptr:
  // none). Particles drift only while animating.
  void setWallpaper(std::shared_ptr<platform::Image> background, std::shared_ptr<platform::Image> particle);
  const std::shared_ptr<platform::Image>& background() const { return background_; }
  // On while the view is the wallpaper shown; off while a plug-in's wallpaper covers it.
  void setAnimating(bool animating);
  // The particles' emitter while animating with a particle, else nullptr.
  const std::shared_ptr<ui::EmitterLayer>& emitter() const { return emitter_; }

  void drawRect(ui::GraphicsContext& context, ui::Rect rect) override;
  void layoutSubviews() override;
  std::string className() const override { return "SBStockBackgroundView"; }

 private:
  void startParticles();
  void stopParticles();

  std::shared_ptr<platform::Image> background_;
  std::shared_ptr<platform::Image> filled_;  // the background scaled to the view's pixels once
  std::shared_ptr<platform::Image> particle_;
  std::shared_ptr<ui::EmitterLayer> emitter_;  // owned (also our layer's sublayer) while animating
  bool animating_ = false;
};

}  // namespace home
