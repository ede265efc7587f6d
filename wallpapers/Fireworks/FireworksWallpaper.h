#pragma once
// The instance side of the two fireworks plug-ins' principal classes, Halvenor and Murdelle (the
// same class under two names: they differ in their class methods and in their pictures' prefix).
//
// The wallpaper view is black and hosts one FireworkView, made with the frame it was given, as its
// only subview. Presets choose the image set; animation switches the rockets and opens shake
// detection. A shake fires a burst: the emitter's rate factor 8.0 for 5 s, then 0.0 for 3 s, then
// 1.0, and the shake window closes; a shake inside the window does nothing.
//
// FireworksClass<Theme> is the principal class itself: Halvenor and Murdelle are its two
// instances, whose themes name the class, its thumbnails and its pictures' prefix. Made by create()
// (initWithFrame:), which arms the shake detection once the object is shared. Main thread only, but
// for the shake detector's sample queue.

#include <memory>
#include <string>

#include "wallpapers/Common/PrincipalClass.h"
#include "wallpapers/Common/ProceduralWallpaperView.h"
#include "wallpapers/Fireworks/FireworkView.h"

class FireworksWallpaper : public ProceduralWallpaperView {
 public:
  static constexpr int kPresetCount = 5;
  static constexpr double kBurstRate = 8.0;
  static constexpr double kBurstSeconds = 5;
  static constexpr double kPauseSeconds = 3;

  ~FireworksWallpaper() override;

  // Opens or closes shake detection, then switches the rockets.
  void setAnimating(bool animating) override;
  // The preset's "index" to setWallpaperGround (0 when missing).
  void setWallpaperOptions(const platform::Value& options) override;

  // The shake effects: the burst; a shake inside the window does nothing.
  void shakeStartEffect() override;
  void interuptShakeEffect() override {}

  const std::shared_ptr<FireworkView>& fireworkView() const { return fireworkView_; }
  void setFireworkView(std::shared_ptr<FireworkView> view) { fireworkView_ = std::move(view); }

 protected:
  FireworksWallpaper(ui::Rect frame, std::string imagePrefix);

 private:
  std::shared_ptr<FireworkView> fireworkView_;  // owned (also our only subview)
};

// A theme: kClassName, kThumbnailStem (the presets' thumbnails "<stem>1" to "<stem>5"),
// kPresetCount and kImagePrefix (FireworkView's pictures).
template <class Theme>
class FireworksClass final : public FireworksWallpaper, public PrincipalClass::IndexedPresets<Theme> {
 public:
  explicit FireworksClass(ui::Rect frame) : FireworksWallpaper(frame, Theme::kImagePrefix) {}
  // initWithFrame:.
  static std::shared_ptr<FireworksClass> create(ui::Rect frame) { return PrincipalClass::make<FireworksClass>(frame); }

  std::string className() const override { return Theme::kClassName; }
};
