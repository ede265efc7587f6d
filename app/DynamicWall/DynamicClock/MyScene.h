#pragma once
// The application's clock preview: the analog clock (AnalogClockScene) behind the demo screen's
// mock lock screen, in one fixed layout (the plug-in's first, over a background of its own),
// built and set going when the scene is made. There are no presets and no stop or restart; the
// clock runs until the demo screen lets the scene go.
//
// Layout: clock centre (160, 249), 44 points lower on an iPhone 4S; hands 430/820 of their
// picture size; the background "430-638@2x.jpg", 320 by 576 points at the centre of the scene.
// All five pictures are scrambled assets of the main bundle. The scene colour stays white 0.93.
//
// Shakes are acted on while the application is active: isShakeDetectable follows the
// application's four life-cycle notifications. Main thread only, but for the two flags, which the
// accelerometer's queue reads and writes too.

#include <atomic>
#include <memory>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"
#include "wallpapers/Tovarine/AnalogClockScene.h"

class MyScene : public AnalogClockScene {
 public:
  static constexpr const char* kBackgroundName = "430-638@2x.jpg";
  static constexpr sprite::Size kBackgroundSize{320, 576};
  static constexpr double kPostionX = 160;

  // sceneWithSize: the clock built and running, the life-cycle notifications observed.
  static std::shared_ptr<MyScene> sceneWithSize(sprite::Size size);
  // initWithSize: the clock built and running (sceneWithSize also observes the notifications).
  explicit MyScene(sprite::Size size);
  ~MyScene() override;

  // A chime started by a shake is still playing.
  bool isShaking() const { return isShaking_; }
  void setIsShaking(bool shaking) { isShaking_ = shaking; }
  // Shakes are acted on (while the application is active).
  bool isShakeDetectable() const { return isShakeDetectable_; }
  void setIsShakeDetectable(bool detectable) { isShakeDetectable_ = detectable; }

  // The life-cycle handlers: entering the foreground or becoming active opens shake detection,
  // entering the background or resigning active closes it.
  void handleWillEnterForegroundNotification();
  void handleDidBecomeActiveNotification();
  void handleDidEnterBackgroundNotification();
  void handleWillResignActiveNotification();

  // The main bundle's scrambled picture of that file name.
  std::shared_ptr<platform::Image> getImageDataFromName(std::string_view fileName) const override;

 protected:
  std::string backgroundAssetName() const override { return kBackgroundName; }
  sprite::Size backgroundSize() const override { return kBackgroundSize; }

 private:
  void observeApplicationState();

  std::atomic<bool> isShaking_{false};
  std::atomic<bool> isShakeDetectable_{true};
  platform::ObserverToken didEnterBackground_, willEnterForeground_, didBecomeActive_, willResignActive_;
};
