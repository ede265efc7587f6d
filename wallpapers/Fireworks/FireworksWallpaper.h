#pragma once
// The principal class of the two fireworks plug-ins, Halvenor and Murdelle: one class under two
// names (FireworksClass<Theme>), which differ in their class methods and their pictures' prefix.
//
// A black view hosting one FireworkView (HostingWallpaperView). Presets choose the image set;
// animation switches the rockets and opens shake detection. A shake fires a burst: the emitter's
// rate factor 8.0 for 5 s, then 0.0 for 3 s, then 1.0, and the shake window closes; a shake inside
// the window does nothing.
//
// Made by create() (initWithFrame:), which arms the shake detection once the object is shared.
// Main thread only, but for the shake detector's sample queue.

#include <memory>
#include <string>

#include "shared/fireworks/FireworkBurst.h"
#include "shared/fireworks/FireworkView.h"
#include "wallpapers/Common/HostingWallpaperView.h"
#include "wallpapers/Common/PrincipalClass.h"

class FireworksWallpaper : public HostingWallpaperView<FireworkView> {
 public:
  static constexpr int kPresetCount = 5;

  // The shake effects: the burst (FireworkBurst); a shake inside the window does nothing.
  void shakeStartEffect() override;
  void interuptShakeEffect() override {}

  const std::shared_ptr<FireworkView>& fireworkView() const { return renderer(); }
  void setFireworkView(std::shared_ptr<FireworkView> view) { setRenderer(std::move(view)); }

 protected:
  FireworksWallpaper(ui::Rect frame, std::string imagePrefix) : HostingWallpaperView(frame, std::move(imagePrefix)) {}

 private:
  FireworkBurst burst_;  // its steps hold this wallpaper until the burst is over
};

// A fireworks theme: the class's name, its thumbnails' stem ("<stem>1" to "<stem>5") and its
// pictures' prefix (FireworkView).
struct FireworksTheme {
  const char* className;
  const char* thumbnailStem;
  const char* imagePrefix;
};

// The class methods' description (PrincipalClass::IndexedPresets) of a theme.
template <const FireworksTheme& kTheme>
struct FireworksDescription {
  static constexpr const char* kClassName = kTheme.className;
  static constexpr const char* kThumbnailStem = kTheme.thumbnailStem;
  static constexpr int kPresetCount = FireworksWallpaper::kPresetCount;
};

template <const FireworksTheme& kTheme>
class FireworksClass final : public FireworksWallpaper,
                             public PrincipalClass::IndexedPresets<FireworksDescription<kTheme>> {
 public:
  explicit FireworksClass(ui::Rect frame) : FireworksWallpaper(frame, kTheme.imagePrefix) {}
  // initWithFrame:.
  static std::shared_ptr<FireworksClass> create(ui::Rect frame) { return PrincipalClass::make<FireworksClass>(frame); }

  std::string className() const override { return kTheme.className; }
};

inline constexpr FireworksTheme kHalvenorTheme{"Halvenor", "halvenorthumb", FireworkView::kHalvenorImagePrefix};
inline constexpr FireworksTheme kMurdelleTheme{"Murdelle", "murdellethumb", FireworkView::kMurdelleImagePrefix};
using Halvenor = FireworksClass<kHalvenorTheme>;
using Murdelle = FireworksClass<kMurdelleTheme>;
