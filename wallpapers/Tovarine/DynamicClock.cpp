/*
 * Implements the Tovarine clock wallpaper by passing each class-method query, after a call to the
 * empty trace function, to the indexed-presets helper. The constructor makes a ClockView with the
 * view's own bounds and adds it as a subview. Options and animation are forwarded to that view's
 * scene, and the plug-in's entry point exports the class table.
 */
#include "wallpapers/Tovarine/DynamicClock.h"

std::string DynamicClock::identifier() {
  showAlertViewWithAlertTitle("identifier", "class identifier asked");
  return Presets::identifier();
}

platform::Value DynamicClock::presetWallpaperOptions() {
  showAlertViewWithAlertTitle("presetWallpaperOptions", "presets asked");
  return Presets::presetWallpaperOptions();
}

bool DynamicClock::colorChangesSignificantly() {
  showAlertViewWithAlertTitle("colorChangesSignificantly", "colour change asked");
  return Presets::colorChangesSignificantly();
}

std::shared_ptr<platform::Image> DynamicClock::thumbnailImageForOptions(const platform::Value& options) {
  return Presets::thumbnailImageForOptions(options);
}

std::string DynamicClock::representativeThumbnailImageName() {
  showAlertViewWithAlertTitle("representativeThumbnailImageName", "representative picture asked");
  // Returns one of the two fixed names declared in the header instead of the helper's value.
  return PrincipalClass::representativeName(kRepresentative4S, kRepresentativeOther);
}

std::string DynamicClock::thumbnailImageName() {
  showAlertViewWithAlertTitle("thumbnailImageName", "thumbnail asked");
  return Presets::thumbnailImageName();
}

void DynamicClock::showAlertViewWithAlertTitle(const std::string&, const std::string&) {}

std::shared_ptr<DynamicClock> DynamicClock::create(ui::Rect frame) {
  showAlertViewWithAlertTitle("initWithFrame:", "wallpaper made");
  return PrincipalClass::make<DynamicClock>(frame);
}

// The base view gets the Chime toggle for its shake detector.
DynamicClock::DynamicClock(ui::Rect frame) : ProceduralWallpaperView(frame, ShakeDetector::Toggle::Chime) {
  sceneView_ = std::make_shared<ClockView>(bounds());
  addSubview(sceneView_);
}

DynamicClock::~DynamicClock() {
  if (sceneView_) {
    // Removed from its superview before the pointer is released.
    sceneView_->removeFromSuperview();
    sceneView_.reset();
  }
}

std::shared_ptr<ui::View> DynamicClock::view() {
  showAlertViewWithAlertTitle("view", "wallpaper view asked");
  return ProceduralWallpaperView::view();
}

void DynamicClock::setWallpaperOptions(const platform::Value& options) {
  showAlertViewWithAlertTitle("setWallpaperOptions:", "preset chosen");
  // A missing "index" is passed as 0; nothing happens without a scene view.
  if (sceneView_) sceneView_->scene()->postLoadWallpaperElements(PrincipalClass::indexOption(options));
}

void DynamicClock::setWallpaperVariant(int) { showAlertViewWithAlertTitle("setWallpaperVariant:", "variant ignored"); }

void DynamicClock::setAnimating(bool animating) {
  showAlertViewWithAlertTitle("setAnimating:", animating ? "clock started" : "clock stopped");
  if (sceneView_) {
    if (animating) {
      // The scene is changed before shake detection is switched, both when turning on and when
      // turning off.
      sceneView_->scene()->resetTime();
    } else {
      sceneView_->scene()->removeTimeIndex();
    }
  }
  shakeDetector().setIsShakeDetectable(animating);
}

extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return PrincipalClass::table<DynamicClock>();
}
