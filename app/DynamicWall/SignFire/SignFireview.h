#pragma once
// The demo screen's fire sign: the plug-in's fire-sign renderer (the same emitters, cells, colour
// table, flame amounts, touch control and shake effect, from FireSignRecipe) burning at once under
// one fixed front image of the main bundle ("firesign_front.data"), with shake detection of its own.
// A shake puts the flame out for 1.5 s and relights it in the next colour; shakes within 2.5 s of
// the one that started it do nothing.
//
// What differs from the plug-in's FireSignView: the smoke cell is made with colour entry 1 (the
// first amount recolours it to entry 0 at once); the front image is set at creation; the flame burns
// at amount 2.0 from creation on (no animation switch, no presets); pictures come from the main
// bundle.
//
// Teardown: the shake detector goes with the view and stops the accelerometer; the delayed relight
// and the end of the shake window hold the view only weakly and are cancelled with it.
//
// Made by create() (initWithFrame:), which arms the shake detection once the view is shared. Main
// thread only, but for the shake detector's sample queue.

#include <memory>
#include <string>
#include <string_view>

#include "platform/animation/EmitterCell.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/View.h"
#include "wallpapers/Common/ShakeDetector.h"

class SignFireview : public ui::View, public ShakeDetector::Effects {
 public:
  static constexpr const char* kFrontImageName = "firesign_front.data";
  static constexpr double kRelightDelay = 1.5;
  static constexpr double kShakeWindowSeconds = 2.5;
  static constexpr float kBurningAmount = 2.0f;

  // initWithFrame: burning at amount 2.0 under the front image, shake detection armed.
  static std::shared_ptr<SignFireview> create(ui::Rect frame);
  explicit SignFireview(ui::Rect frame);  // use create()
  ~SignFireview() override;

  // The flame strength (FireSignRecipe::applyFireAmount).
  void setFireAmount(float amount);
  // Turns the height of one of the event's touches into an amount.
  void controlFireHeight(const ui::Event& event);
  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  // Flame out at once; 1.5 s later the next colour and amount 2.0.
  void setShakeEffect();

  // Shake detection: flags reset, detection open; the first call starts the accelerometer.
  void AddShakeToActive();
  // The shake effect and the 2.5 s window; a shake inside the window does nothing.
  void shakeStartEffect() override;
  void interuptShakeEffect() override {}

  // (bounds x, (bounds height - 568) / 2, 320, 568).
  ui::Rect getWallpaperRect() const;
  // The main bundle's scrambled picture of that file name; nullptr when missing.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const;

  int shakeCount() const { return shakeCount_; }
  const std::shared_ptr<ui::EmitterLayer>& fireEmitter() const { return fireEmitter_; }
  const std::shared_ptr<ui::EmitterLayer>& smokeEmitter() const { return smokeEmitter_; }
  const std::shared_ptr<ui::EmitterCell>& fire() const { return fire_; }
  const std::shared_ptr<ui::EmitterCell>& smoke() const { return smoke_; }
  const ShakeDetector& shakeDetector() const { return shakeDetector_; }
  bool isShaking() const { return shakeDetector_.isShaking(); }
  bool isShakeDetectable() const { return shakeDetector_.isShakeDetectable(); }

  std::string className() const override { return "SignFireview"; }

 private:
  void relight();
  std::weak_ptr<SignFireview> weakSelf();

  int shakeCount_ = 0;
  std::shared_ptr<ui::EmitterLayer> fireEmitter_;   // owned, also a sublayer of ours
  std::shared_ptr<ui::EmitterLayer> smokeEmitter_;  // owned, also a sublayer of ours
  std::shared_ptr<ui::EmitterCell> smoke_;
  std::shared_ptr<ui::EmitterCell> fire_;
  ShakeDetector shakeDetector_;
  platform::dispatch::OwnedTimer relightTimer_;  // stops when the view goes
  platform::dispatch::OwnedTimer windowTimer_;   // stops when the view goes
};
