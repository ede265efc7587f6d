#pragma once
// The demo screen's fireworks: the plug-ins' fireworks emitter (FireworkRecipe, the same source
// file) between a background and a foreground picture of the application's own, running from its
// creation on, with shake detection of its own. A shake fires the plug-ins' burst (FireworkBurst, the
// same source file): the emitter's rate factor 8.0 for 5 s, then 0.0 for 3 s, then 1.0; shakes
// meanwhile do nothing.
//
// What differs from the plug-ins' FireworkView: the rockets' colour ranges are 0.6 (not 0.5); the
// layer's birth rate is 1.0 at creation; both pictures fill the bounds (no wallpaper rect); the
// image views are never subviews: their layers and the emitter go straight into this view's layer,
// back to front background, emitter, foreground; the pictures come from the main bundle, chosen by
// the wallpaper identifier ("firework_cb_5_2.jpg"/"firework_cb_5_1.data" for the first theme,
// "firework_cti_2_2.jpg"/"firework_cti_2_1.data" for the second).
//
// Teardown: the shake detector goes with the view and stops the accelerometer; a burst under way
// is cancelled (its steps hold the view only weakly).
//
// Made by create() (initWithFrame:), which arms the shake detection once the view is shared. Main
// thread only, but for the shake detector's sample queue.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/animation/EmitterLayer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "shared/fireworks/FireworkBurst.h"
#include "shared/shake/ShakeDetector.h"

class LiveFireworkWallpaper : public ui::View, public ShakeDetector::Effects {
 public:
  // initWithFrame: the view, its emitter running and shake detection armed; no pictures yet.
  static std::shared_ptr<LiveFireworkWallpaper> create(ui::Rect frame);
  explicit LiveFireworkWallpaper(ui::Rect frame);  // use create()

  // The theme's pictures by the wallpaper identifier (the background first, then the foreground);
  // any other identifier leaves both views as they are.
  void setBackgroundWallpaperType(std::string_view identifier);
  // The superclass's layout, then the emitter at the bottom centre of the bounds.
  void layoutSubviews() override;
  // The layer's birth rate = factor in single precision.
  void setShakeEffect(double factor);
  // The main bundle's scrambled picture of that file name; nullptr when missing.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const;

  // Shake detection: flags reset, detection open; the first call starts the accelerometer.
  void AddShakeToActive();
  // The burst (FireworkBurst); a shake inside its window does nothing.
  void shakeStartEffect() override;
  void interuptShakeEffect() override {}

  // The procedural-wallpaper surface this view mirrors; nothing calls it but `view`.
  static std::string identifier() { return "MagicWallpaper"; }
  static bool colorChangesSignificantly() { return true; }
  static platform::Value presetWallpaperOptions();
  void setWallpaperOptions(const platform::Value&) {}
  void setWallpaperVariant(int) {}
  ui::View& view() { return *this; }
  // The layer's birth rate: 1.0 for true, 0.0 for false.
  void setAnimating(bool animating);
  std::optional<std::string> getImagePathFromName(std::string_view name) const;

  const std::shared_ptr<ui::EmitterLayer>& emitterLayer() const { return emitterLayer_; }
  const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
  const std::shared_ptr<ui::ImageView>& foregroundView() const { return foregroundView_; }
  const ShakeDetector& shakeDetector() const { return shakeDetector_; }
  bool isShaking() const { return shakeDetector_.isShaking(); }
  bool isShakeDetectable() const { return shakeDetector_.isShakeDetectable(); }

  std::string className() const override { return "LiveFireworkWallpaper"; }

 private:
  std::shared_ptr<ui::EmitterLayer> emitterLayer_;  // owned, also a sublayer of ours
  std::shared_ptr<ui::ImageView> backgroundView_;   // owned; its layer is a sublayer of ours
  std::shared_ptr<ui::ImageView> foregroundView_;   // owned; its layer is a sublayer of ours
  ShakeDetector shakeDetector_;
  FireworkBurst burst_;  // its steps hold the view weakly; it stops when the view goes
};
