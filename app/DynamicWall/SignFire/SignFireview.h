#pragma once
// The demo screen's fire sign: the plug-in's fire-sign renderer (FireSignView, the same source
// file: emitters, cells, colour table, flame amounts, touch control and shake effect) burning at
// once under one fixed front image of the main bundle ("firesign_front.data"), with shake detection
// of its own. A shake puts the flame out for 1.5 s and relights it in the next colour; shakes within
// 2.5 s of the one that started it do nothing.
//
// What differs from the plug-in's renderer: the pictures come from the main bundle; the smoke cell
// is made with colour entry 1 (the first amount recolours it to entry 0 at once); the front image is
// set at creation; the flame burns at amount 2.0 from creation on (no animation switch, no presets:
// the renderer's setWallpaperGround and setAnimating go unused).
//
// Teardown: the shake detector goes with the view and stops the accelerometer; the delayed relights
// and the end of the shake window hold the view only weakly and are cancelled with it.
//
// Made by create() (initWithFrame:), which arms the shake detection once the view is shared. Main
// thread only, but for the shake detector's sample queue.

#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "shared/firesign/FireSignView.h"
#include "shared/shake/ShakeDetector.h"

class SignFireview : public FireSignView, public ShakeDetector::Effects {
 public:
  static constexpr const char* kFrontImageName = "firesign_front.data";

  // initWithFrame: burning at amount 2.0 under the front image, shake detection armed.
  static std::shared_ptr<SignFireview> create(ui::Rect frame);
  explicit SignFireview(ui::Rect frame);  // use create()

  // Shake detection: flags reset, detection open; the first call starts the accelerometer.
  void AddShakeToActive();
  // The shake effect and the 2.5 s window (FireSignView::startShakeEffect); a shake inside the
  // window does nothing.
  void shakeStartEffect() override;
  void interuptShakeEffect() override {}

  const ShakeDetector& shakeDetector() const { return shakeDetector_; }
  bool isShaking() const { return shakeDetector_.isShaking(); }
  bool isShakeDetectable() const { return shakeDetector_.isShakeDetectable(); }

  std::string className() const override { return "SignFireview"; }

 private:
  ShakeDetector shakeDetector_;
};
