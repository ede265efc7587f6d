#pragma once
// The application's clock preview: the analog clock (AnalogClockScene) behind the demo screen's
// mock lock screen, in one fixed layout (the plug-in's first, over a background of its own),
// built and set going when the scene is made, with a chime on shake. There are no presets and no
// stop or restart; the clock runs until the demo screen lets the scene go.
//
// Layout: clock centre (160, 249), 44 points lower on an iPhone 4S; hands 430/820 of their
// picture size; the background "430-638@2x.jpg", 320 by 576 points at the centre of the scene.
// All five pictures are scrambled assets of the main bundle. The scene colour stays white 0.93.
//
// Chime: the accelerometer is sampled every 0.1 s on the scene's operation queue. While no chime
// plays and shakes are detectable, each sample is logged, and a component above 1.5 g opens the
// chime (isShaking) there and hands playSound to the main queue, which runs the sound action
// playMySound ("hourlychimebeg.m4a" of the main bundle) on the scene; its end closes the chime.
// Shakes during the chime are ignored (and not logged). An accelerometer error stops the updates
// for the life of the scene. Shakes are detectable while the application is active:
// isShakeDetectable, and the audio session, follow the application's four life-cycle notifications.
//
// Main thread only, but for the two flags, which the sample queue reads and writes too. The queue
// holds only the flags; the scene's teardown stops the updates and waits for a sample in hand.

#include <atomic>
#include <memory>
#include <string_view>

#include "platform/foundation/NotificationCenter.h"
#include "platform/sprite/Action.h"
#include "shared/clock/AnalogClockScene.h"
#include "shared/shake/ShakeSampler.h"

class MyScene : public AnalogClockScene {
 public:
  static constexpr const char* kBackgroundName = "430-638@2x.jpg";
  static constexpr sprite::Size kBackgroundSize{320, 576};
  static constexpr double kPostionX = 160;
  static constexpr const char* kChimeFileName = "hourlychimebeg.m4a";

  // sceneWithSize: the clock built and running, the life-cycle notifications observed, the
  // accelerometer sampled for the chime.
  static std::shared_ptr<MyScene> sceneWithSize(sprite::Size size);
  // initWithSize: the clock built and running and the chime action made (sceneWithSize also
  // observes the notifications and starts the accelerometer).
  explicit MyScene(sprite::Size size);

  // A chime started by a shake is still playing.
  bool isShaking() const { return flags_->isShaking; }
  void setIsShaking(bool shaking) { flags_->isShaking = shaking; }
  // Shakes are acted on (while the application is active).
  bool isShakeDetectable() const { return flags_->isShakeDetectable; }
  void setIsShakeDetectable(bool detectable) { flags_->isShakeDetectable = detectable; }

  // The chime action: the sound file, lasting as long as the sound.
  const std::shared_ptr<sprite::Action>& playMySound() const { return playMySound_; }
  // playSound:: while shakes are detectable, runs playMySound on the scene; its end clears
  // isShaking. The name is not used.
  void playSound(std::string_view name);
  // playSound:repeatCount: (nothing calls it): the sound file of that name `count` times in a row
  // on the scene, whatever isShakeDetectable says; the end clears isShaking.
  void playSound(std::string_view name, int count);

  // motionManager and queue (null until sceneWithSize has started them).
  const std::shared_ptr<platform::motion::MotionManager>& motionManager() const { return sampler_.motionManager(); }
  const std::shared_ptr<platform::dispatch::OperationQueue>& queue() const { return sampler_.queue(); }

  // The life-cycle handlers: entering the foreground or becoming active opens shake detection and
  // activates the audio session; entering the background or resigning active closes and
  // deactivates them.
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
  // What the sample queue shares with the scene.
  struct Flags {
    std::atomic<bool> isShaking{false};
    std::atomic<bool> isShakeDetectable{true};
  };

  void observeApplicationState();
  // Shake detection and the audio session, on or off with the application.
  void followApplication(bool active);
  void startShakeDetection();
  // The shake handler's hand-off, on the main queue: the chime, unless the application went
  // inactive meanwhile (then the chime's window closes again).
  void chimeForShake();

  std::shared_ptr<Flags> flags_ = std::make_shared<Flags>();  // shared with the sample handler
  std::shared_ptr<sprite::Action> playMySound_;
  platform::ObserverToken didEnterBackground_, willEnterForeground_, didBecomeActive_, willResignActive_;
  ShakeSampler sampler_;  // last: stopped first when the scene goes
};
