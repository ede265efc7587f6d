#include "shared/shake/ShakeDetector.h"

#include "platform/foundation/Log.h"
#include "shared/resources/PluginResources.h"

using platform::audio::SystemSoundID;

struct ShakeDetector::State {
  explicit State(Toggle kind) : toggle(kind) {}

  const Toggle toggle;
  std::atomic<bool> isShaking{false};
  std::atomic<bool> isShakeDetectable{false};
  std::weak_ptr<Effects> effects;  // main thread only

  // The chime (main thread only).
  SystemSoundID soundFileObject = 0;
  bool soundExists = false;

  void shakeToggle();
  void playSound3();
  void stopPlaySound();
  void disposeSound();
};

namespace {

// completionCallback: the chime has ended by itself. The client data is the detector's state, which
// outlives the sound: the detector disposes of the sound (and with it this registration) when it goes.
void completionCallback(SystemSoundID sound, void* clientData) {
  auto* state = static_cast<ShakeDetector::State*>(clientData);
  if (state->soundExists && state->soundFileObject == sound) state->stopPlaySound();
}

}  // namespace

void ShakeDetector::State::shakeToggle() {
  const auto effect = effects.lock();  // keeps the principal class while its hooks run
  if (!effect) return;
  if (!isShaking) {
    isShaking = true;
    if (toggle == Toggle::Chime) {
      playSound3();
    } else {
      effect->shakeStartEffect();
    }
  } else if (toggle == Toggle::Chime) {
    stopPlaySound();
  } else {
    effect->interuptShakeEffect();
  }
}

void ShakeDetector::State::playSound3() {
  disposeSound();  // a chime left over (its window closed by other means) goes first
  const auto bundle = PluginResources::bundle();
  const auto path = bundle ? bundle->pathForResource(kChimeName, kChimeType) : std::nullopt;
  if (!path) {
    platform::logf("%s.%s is missing from the bundle", kChimeName, kChimeType);
    return;  // no completion: the next toggle closes the window
  }
  SystemSoundID sound = 0;
  if (platform::audio::createSystemSound("file://" + *path, &sound) != platform::audio::SoundStatus::NoError) return;
  soundFileObject = sound;
  soundExists = true;
  platform::audio::addSystemSoundCompletion(sound, completionCallback, this);
  platform::audio::playSystemSound(sound);
}

void ShakeDetector::State::stopPlaySound() {
  if (!isShaking) return;
  disposeSound();
  isShaking = false;
}

void ShakeDetector::State::disposeSound() {
  if (!soundExists) return;
  platform::audio::removeSystemSoundCompletion(soundFileObject);
  platform::audio::disposeSystemSound(soundFileObject);
  soundExists = false;
  soundFileObject = 0;
}

ShakeDetector::ShakeDetector(Toggle toggle) : state_(std::make_shared<State>(toggle)) {}

ShakeDetector::~ShakeDetector() {
  sampler_.stop();  // waits for a sample being handled now; queued ones are dropped
  state_->disposeSound();
  state_->effects.reset();
}

void ShakeDetector::AddShakeToActive(std::weak_ptr<Effects> effects) {
  state_->isShaking = false;
  state_->isShakeDetectable = false;
  if (sampler_.motionManager()) return;
  state_->effects = std::move(effects);
  // The sample handler, on the queue: holds the flags only.
  sampler_.start([state = state_](const platform::motion::Acceleration& a) {
    if (!state->isShakeDetectable) return;
    ShakeSampler::logSample(a);
    if (!ShakeSampler::isShake(a)) return;
    platform::dispatch::mainQueue()->async([weak = std::weak_ptr<State>(state)] {
      if (const auto toggled = weak.lock()) toggled->shakeToggle();
    });
  });
}

void ShakeDetector::playSound3() { state_->playSound3(); }

void ShakeDetector::stopPlaySound() { state_->stopPlaySound(); }

bool ShakeDetector::isShaking() const { return state_->isShaking; }

void ShakeDetector::setIsShaking(bool shaking) { state_->isShaking = shaking; }

bool ShakeDetector::isShakeDetectable() const { return state_->isShakeDetectable; }

void ShakeDetector::setIsShakeDetectable(bool detectable) { state_->isShakeDetectable = detectable; }

SystemSoundID ShakeDetector::soundFileObject() const { return state_->soundFileObject; }
