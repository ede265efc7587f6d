/*
 * Builds the clock preview scene and wires its shake chime. A shake sample claims the shared
 * isShaking flag on the sample queue, chimeForShake plays the chime on the main queue, and the
 * sound's completion releases the flag. The Flags object is shared by the scene, the sampler
 * handler and the completions.
 */
#include "app/DynamicWall/DynamicClock/MyScene.h"

#include <algorithm>

#include "engine/Engine/ScrambledAsset.h"
#include "platform/audio/AudioSession.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/ui/Application.h"

std::shared_ptr<MyScene> MyScene::sceneWithSize(sprite::Size size) {
  auto scene = std::make_shared<MyScene>(size);
  // These calls run after make_shared rather than in the constructor, because both take a weak
  // reference to the scene through weakSelf.
  scene->observeApplicationState();
  scene->startShakeDetection();
  return scene;
}

MyScene::MyScene(sprite::Size size) : AnalogClockScene(size) {
  postionX_ = kPostionX;
  postionY_ = postionYForDevice(249);
  ratio_ = ratioOf(430);
  setupIndexes();
  setupIndexActionsThatWillRunForever();
  moveIndexesToCurrentTime(currentLocalizedTime());
  if (!playMySound_) playMySound_ = sprite::Action::playSoundFileNamed(kChimeFileName, true);
}

void MyScene::observeApplicationState() {
  auto& center = platform::NotificationCenter::defaultCenter();
  const auto weak = platform::weakSelf(*this);
  // Each observer holds only a weak reference and a member pointer, so a notification that arrives
  // after the scene is gone does nothing.
  const auto observe = [&](const char* name, void (MyScene::*handler)()) {
    return platform::ObserverToken(center.addObserver(name, [weak, handler](const platform::Notification&) {
      if (const auto self = weak.lock()) (self.get()->*handler)();
    }));
  };
  didEnterBackground_ =
      observe(ui::ApplicationDidEnterBackgroundNotification, &MyScene::handleDidEnterBackgroundNotification);
  willEnterForeground_ =
      observe(ui::ApplicationWillEnterForegroundNotification, &MyScene::handleWillEnterForegroundNotification);
  didBecomeActive_ = observe(ui::ApplicationDidBecomeActiveNotification, &MyScene::handleDidBecomeActiveNotification);
  willResignActive_ = observe(ui::ApplicationWillResignActiveNotification, &MyScene::handleWillResignActiveNotification);
}

void MyScene::startShakeDetection() {
  const auto weak = platform::weakSelf(*this);
  // The handler captures the flags, not the scene, and reaches the scene only through the weak
  // reference on the main queue.
  sampler_.start([flags = flags_, weak](const platform::motion::Acceleration& a) {
    if (flags->isShaking || !flags->isShakeDetectable) return;
    ShakeSampler::logSample(a);
    if (!ShakeSampler::isShake(a)) return;
    bool idle = false;
    // Only one of several racing samples can switch isShaking from false to true; the others
    // return here.
    if (!flags->isShaking.compare_exchange_strong(idle, true)) return;  // a sample beside this one won
    platform::dispatch::mainQueue()->async([weak, flags] {
      if (const auto self = weak.lock()) {
        self->chimeForShake();
      } else {
        // With the scene gone no sound will clear the flag, so it is cleared here.
        flags->isShaking = false;
      }
    });
  });
}

void MyScene::chimeForShake() {
  // Detection may have closed between the sample and this hop to the main queue. Clearing the flag
  // lets a later shake chime.
  if (!isShakeDetectable()) {
    setIsShaking(false);
    return;
  }
  playSound(kChimeFileName);
}

void MyScene::playSound(std::string_view) {
  if (!isShakeDetectable()) return;
  runAction(playMySound_, [flags = flags_] { flags->isShaking = false; });
}

void MyScene::playSound(std::string_view name, int count) {
  const auto sound = sprite::Action::playSoundFileNamed(name, true);
  // A negative count is clamped to 0 before the size_t conversion, so it cannot wrap into a huge
  // repeat count.
  runAction(sprite::Action::repeatAction(sound, static_cast<std::size_t>(std::max(count, 0))),
            [flags = flags_] { flags->isShaking = false; });
}

void MyScene::handleWillEnterForegroundNotification() { followApplication(true); }

void MyScene::handleDidBecomeActiveNotification() { followApplication(true); }

void MyScene::handleDidEnterBackgroundNotification() { followApplication(false); }

void MyScene::handleWillResignActiveNotification() { followApplication(false); }

void MyScene::followApplication(bool active) {
  setIsShakeDetectable(active);
  platform::audio::AudioSession::sharedInstance().setActive(active);
}

// Uses the same lookup as MainBundleAssets::imageFromName.
std::shared_ptr<platform::Image> MyScene::getImageDataFromName(std::string_view fileName) const {
  const auto bundle = platform::Bundle::mainBundle();
  if (!bundle) return nullptr;
  const auto image = ScrambledAsset::imageFromResource(*bundle, fileName);
  return image ? image->withResourceName(std::string(fileName)) : nullptr;
}
