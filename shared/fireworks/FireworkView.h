#pragma once
// The wallpaper of the two fireworks plug-ins, Halvenor and Murdelle: a background picture, an
// additive particle emitter of rockets that rise from the bottom centre and burst, and a
// foreground picture in front of the particles. The view draws nothing itself and runs no timer:
// two image views show the pictures and one emitter layer does all the particle work.
//
// Both plug-ins compile this one class; they differ only in the prefix of their pictures' names,
// "firework_cb" (Halvenor) and "firework_cti" (Murdelle), which the principal class passes in.
// Pictures and the spark are scrambled assets of the bundle that holds this code.
//
// View tree, back to front: backgroundView (the wallpaper rect), a plain clear host view (the
// bounds at creation) whose layer holds emitterLayer, foregroundView (the wallpaper rect).
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/animation/EmitterLayer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class FireworkView : public ui::View {
 public:
  static constexpr const char* kHalvenorImagePrefix = "firework_cb";
  static constexpr const char* kMurdelleImagePrefix = "firework_cti";
  // The number of image sets; setWallpaperGround maps any other index to set 1.
  static constexpr int kImageSetCount = 5;

  // initWithFrame: builds the view tree and the emitter, with the layer's birth rate 0 (nothing
  // launches until setAnimating) and no pictures (until setWallpaperGround).
  FireworkView(ui::Rect frame, std::string imagePrefix);
  ~FireworkView() override;

  // Shows image set n (1 to 5; anything else shows set 1): "<prefix>_<n>_1.data" in front,
  // "<prefix>_<n>_2.data" behind.
  void setWallpaperGround(int n);
  // The layer's birth rate: 1.0 for true, 0.0 for false.
  void setAnimating(bool animating);
  // The layer's birth rate = factor in single precision (8.0, 0.0 and 1.0 in a shake burst).
  // setAnimating and setShakeEffect write the same rate: the last call wins.
  void setShakeEffect(double factor);

  // The superclass's layout, then the emitter at the bottom centre of the bounds.
  void layoutSubviews() override;

  // (bounds x, (bounds height - 568) / 2, 320, 568): the phone screen centred vertically.
  ui::Rect getWallpaperRect() const;
  // The image of a scrambled asset of this code's bundle ("spark.data"), named after the file;
  // nullptr when it is missing or undecodable.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const;
  // The path of a resource of that bundle: the name as it stands when it ends in "png", else the
  // name with the type "png".
  std::optional<std::string> getImagePathFromName(std::string_view name) const;

  const std::shared_ptr<ui::EmitterLayer>& emitterLayer() const { return emitterLayer_; }
  void setEmitterLayer(std::shared_ptr<ui::EmitterLayer> layer) { emitterLayer_ = std::move(layer); }
  const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<ui::ImageView> view) { backgroundView_ = std::move(view); }
  const std::shared_ptr<ui::ImageView>& foregroundView() const { return foregroundView_; }
  void setForegroundView(std::shared_ptr<ui::ImageView> view) { foregroundView_ = std::move(view); }

  const std::string& imagePrefix() const { return imagePrefix_; }
  std::string className() const override { return "FireworkView"; }

 private:
  std::string imagePrefix_;
  std::shared_ptr<ui::EmitterLayer> emitterLayer_;
  std::shared_ptr<ui::ImageView> backgroundView_;
  std::shared_ptr<ui::ImageView> foregroundView_;
};
