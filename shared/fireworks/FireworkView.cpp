/*
 * Builds a three-level view tree once in the constructor and afterwards changes only the pictures
 * and the emitter's birth rate. setAnimating and setShakeEffect both write that single rate, so
 * the last caller wins. layoutSubviews is the only place the emitter is repositioned. Destruction
 * detaches the layer and both image views.
 */
#include "shared/fireworks/FireworkView.h"

#include "shared/fireworks/FireworkRecipe.h"
#include "shared/resources/PluginResources.h"

FireworkView::FireworkView(ui::Rect frame, std::string imagePrefix) : View(frame), imagePrefix_(std::move(imagePrefix)) {
  setBackgroundColor(ui::Color::clear());

  backgroundView_ = std::make_shared<ui::ImageView>(getWallpaperRect());
  addSubview(backgroundView_);

  // The host view is sized to the bounds at creation. Its layer carries the emitter, which places
  // the particles between the background and foreground image views.
  auto host = std::make_shared<ui::View>(bounds());
  host->setBackgroundColor(ui::Color::clear());

  const auto spark = getImageDataFromName("spark.data");
  const auto cells = FireworkRecipe::makeCells(spark, FireworkRecipe::kPluginRocketColorRange);
  // Birth rate 0: no rockets launch until setAnimating or setShakeEffect.
  emitterLayer_ = FireworkRecipe::makeEmitterLayer(cells, 0.0f);

  host->layer().addSublayer(emitterLayer_);
  addSubview(std::move(host));

  foregroundView_ = std::make_shared<ui::ImageView>(getWallpaperRect());
  addSubview(foregroundView_);
}

FireworkView::~FireworkView() {
  if (emitterLayer_) {
    emitterLayer_->removeFromSuperlayer();
    emitterLayer_.reset();
  }
  if (backgroundView_) {
    backgroundView_->removeFromSuperview();
    backgroundView_.reset();
  }
  if (foregroundView_) {
    foregroundView_->removeFromSuperview();
    foregroundView_.reset();
  }
}

void FireworkView::setWallpaperGround(int n) {
  const int set = n >= 1 && n <= kImageSetCount ? n : 1;
  // Example: prefix "firework_cb" and n = 2 give the stem "firework_cb_2_", then front
  // "firework_cb_2_1.data" and back "firework_cb_2_2.data".
  const std::string stem = imagePrefix_ + "_" + std::to_string(set) + "_";
  // A cleared property takes nothing, as a message to nil does.
  auto front = getImageDataFromName(stem + "1.data");
  if (foregroundView_) foregroundView_->setImage(std::move(front));
  auto back = getImageDataFromName(stem + "2.data");
  if (backgroundView_) backgroundView_->setImage(std::move(back));
}

void FireworkView::setAnimating(bool animating) {
  if (emitterLayer_) emitterLayer_->setBirthRate(animating ? 1.0f : 0.0f);
}

void FireworkView::setShakeEffect(double factor) {
  // Example: a burst passes 8.0, then 0.0, then 1.0.
  if (emitterLayer_) emitterLayer_->setBirthRate(static_cast<float>(factor));
}

void FireworkView::layoutSubviews() {
  View::layoutSubviews();
  const ui::Rect b = bounds();
  // Example: bounds 320 × 568 put the emitter at (160, 568), the bottom edge.
  if (emitterLayer_) emitterLayer_->setEmitterPosition({b.width() / 2, b.height()});
}

ui::Rect FireworkView::getWallpaperRect() const { return PluginResources::wallpaperRect(bounds()); }

std::shared_ptr<platform::Image> FireworkView::getImageDataFromName(std::string_view fileName) const {
  // Unlike FireSignView, this view has no choice of picture source: every lookup goes to the
  // plug-in resources.
  return PluginResources::imageFromName(fileName);
}

std::optional<std::string> FireworkView::getImagePathFromName(std::string_view name) const {
  return PluginResources::imagePathFromName(name);
}
