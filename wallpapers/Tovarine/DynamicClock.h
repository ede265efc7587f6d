#pragma once
// The principal class of the Tovarine plug-in (the analog clock): a view hosting one ClockView,
// made with the view's own bounds. Presets 1 to 3 choose the clock's layout; animation starts the
// hands from the local time (or only notes the time when they run) and opens shake detection, and
// stops and removes them. A shake plays the bundle's chime; a shake while it plays stops it.
//
// Every protocol method but thumbnailImageForOptions and the delegate accessors first passes its
// name and a trace text to showAlertViewWithAlertTitle, which does nothing.
//
// Made by create() (initWithFrame:), which arms the shake detection once the object is shared.
// Main thread only, but for the shake detector's sample queue.

#include <memory>
#include <string>

#include "shared/clock/ClockView.h"
#include "wallpapers/Common/PrincipalClass.h"
#include "wallpapers/Common/ProceduralWallpaperView.h"

struct DynamicClockDescription {
  static constexpr const char* kClassName = "DynamicClock";
  static constexpr const char* kThumbnailStem = "tovarinethumb";
  static constexpr int kPresetCount = 3;
};

class DynamicClock final : public ProceduralWallpaperView {
  using Presets = PrincipalClass::IndexedPresets<DynamicClockDescription>;

 public:
  static constexpr const char* kClassName = DynamicClockDescription::kClassName;
  // The representative pictures: the stem, "h" and the screen's digit.
  static constexpr const char* kRepresentative4S = "tovarinethumbh4";
  static constexpr const char* kRepresentativeOther = "tovarinethumbh5";

  // The class methods.
  static std::string identifier();
  // "tovarinethumb1" with "index" "1" up to "tovarinethumb3" with "3".
  static platform::Value presetWallpaperOptions();
  static bool colorChangesSignificantly();
  static std::shared_ptr<platform::Image> thumbnailImageForOptions(const platform::Value& options);
  // "tovarinethumbh4" on an iPhone 4S, else "tovarinethumbh5".
  static std::string representativeThumbnailImageName();
  static std::string thumbnailImageName();
  // A trace point of the original's development: does nothing.
  static void showAlertViewWithAlertTitle(const std::string& title, const std::string& text);

  // initWithFrame:.
  static std::shared_ptr<DynamicClock> create(ui::Rect frame);
  explicit DynamicClock(ui::Rect frame);  // use create()
  ~DynamicClock() override;

  std::shared_ptr<ui::View> view() override;
  // The preset's "index" (0 when missing) to the scene's postLoadWallpaperElements.
  void setWallpaperOptions(const platform::Value& options) override;
  void setWallpaperVariant(int variant) override;
  // On: the scene's resetTime, then shake detection opened; off: its removeTimeIndex, then closed.
  void setAnimating(bool animating) override;

  const std::shared_ptr<ClockView>& sceneView() const { return sceneView_; }
  void setSceneView(std::shared_ptr<ClockView> view) { sceneView_ = std::move(view); }
  std::string className() const override { return kClassName; }

 private:
  std::shared_ptr<ClockView> sceneView_;  // owned (also our only subview)
};
