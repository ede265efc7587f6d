#pragma once
// What every principal class is: a view that answers the home screen's procedural-wallpaper
// protocol and carries the shake detection (ShakeDetector) whose hooks it answers. This base keeps
// the delegate and the detector and answers `view`, `setWallpaperVariant:` and the delegate
// accessors; the principal class hosts its renderer and answers the rest.
//
// A principal class is made by PrincipalClass::make (initWithFrame:), which calls AddShakeToActive
// once the object is shared. Main thread only, but for the detector's sample queue.

#include <memory>

#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/View.h"
#include "shared/shake/ShakeDetector.h"

class ProceduralWallpaperView : public ui::View,
                                public springboard::SBFProceduralWallpaper,
                                public ShakeDetector::Effects {
 public:
  // The receiver itself.
  std::shared_ptr<ui::View> view() override { return shared_from_this(); }
  springboard::SBFProceduralWallpaperDelegate* delegate() const override { return delegate_; }
  void setDelegate(springboard::SBFProceduralWallpaperDelegate* delegate) override { delegate_ = delegate; }
  // The variant is ignored.
  void setWallpaperVariant(int) override {}

  // The last step of initWithFrame:: shake detection, closed (the first call starts the
  // accelerometer; a later one only clears the flags).
  void AddShakeToActive();

  // motionManager, queue, isShaking, isShakeDetectable, soundFileObject and the chime routines.
  ShakeDetector& shakeDetector() { return shakeDetector_; }
  const ShakeDetector& shakeDetector() const { return shakeDetector_; }

 protected:
  // `toggle`: what a shake does (the effect hooks, or the clock's chime).
  explicit ProceduralWallpaperView(ui::Rect frame, ShakeDetector::Toggle toggle = ShakeDetector::Toggle::Effect)
      : View(frame), shakeDetector_(toggle) {}

 private:
  springboard::SBFProceduralWallpaperDelegate* delegate_ = nullptr;  // not owned, never messaged
  ShakeDetector shakeDetector_;
};
