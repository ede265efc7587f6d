#pragma once
// The shake detection and chime that every principal class carries (the application's fireworks and
// fire-sign previews carry it too, opened from their creation on). The owner has one detector and
// answers its hooks (ShakeDetector::Effects):
//
//   AddShakeToActive  (end of initWithFrame:) flags cleared; the first call makes the motion manager
//                     (samples every 0.1 s) and its operation queue and starts the updates
//   setIsShakeDetectable  (setAnimating:) opens or closes detection
//   a sample          (on the queue) while detection is open: one console line "%f, %f, %f"; a
//                     component above 1.5 g (signed, strictly) puts the shake toggle on the main queue
//   the shake toggle  (main queue) window shut: open it (isShaking) and run shakeStartEffect, or, for
//                     the clock, playSound3; inside the window: interuptShakeEffect, or stopPlaySound
//   an accelerometer error   stops the updates for good
//   playSound3        the bundle's "hourlychimebeg.m4a" as a system sound, played; its end (or the next
//                     toggle) runs stopPlaySound, which disposes of it and shuts the window
//
// The window's end is the effect's affair (the fireworks' burst or the fire sign's shake window
// clears isShaking through the principal class).
//
// Threads: isShakeDetectable is written on the main thread and read on the sample queue, isShaking
// lives on the main thread; both are atomic. The sample handler holds neither the principal class
// nor the detector: toggles reach them through weak references, on the main queue.
//
// Teardown (the detector's destructor, when the principal class goes): the updates stop, the queue is
// let go (its running sample finishes first) and a chime still playing is disposed of with its
// completion, so that the chime's end never reaches a wallpaper that is gone.

#include <atomic>
#include <memory>

#include "platform/audio/SystemSound.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/motion/MotionManager.h"
#include "shared/shake/ShakeSampler.h"

class ShakeDetector {
 public:
  static constexpr double kAccelerometerUpdateInterval = ShakeSampler::kAccelerometerUpdateInterval;
  static constexpr double kShakeThreshold = ShakeSampler::kShakeThreshold;
  static constexpr const char* kChimeName = "hourlychimebeg";
  static constexpr const char* kChimeType = "m4a";

  // What a shake does; the principal class answers (on the main queue).
  class Effects {
   public:
    virtual ~Effects() = default;
    // The toggle with the window shut, which it has just opened.
    virtual void shakeStartEffect() {}
    // A toggle inside the window.
    virtual void interuptShakeEffect() {}
  };

  // What the shake toggle runs: the principal class's effect hooks, or the chime (the clock).
  enum class Toggle { Effect, Chime };

  explicit ShakeDetector(Toggle toggle = Toggle::Effect);
  ~ShakeDetector();
  ShakeDetector(const ShakeDetector&) = delete;
  ShakeDetector& operator=(const ShakeDetector&) = delete;

  // Clears isShaking and isShakeDetectable; the first call also makes the motion manager and the
  // queue and starts the updates, whose toggles go to `effects` while it lives (observed, not owned:
  // the principal class, which owns this detector).
  void AddShakeToActive(std::weak_ptr<Effects> effects);

  // The chime routines (main thread).
  void playSound3();
  void stopPlaySound();

  bool isShaking() const;
  void setIsShaking(bool shaking);
  bool isShakeDetectable() const;
  void setIsShakeDetectable(bool detectable);
  const std::shared_ptr<platform::motion::MotionManager>& motionManager() const { return sampler_.motionManager(); }
  const std::shared_ptr<platform::dispatch::OperationQueue>& queue() const { return sampler_.queue(); }
  // The chime's system sound while it exists (0 when there is none).
  platform::audio::SystemSoundID soundFileObject() const;

  struct State;

 private:
  std::shared_ptr<State> state_;  // shared with the sample handler and the queued toggles
  ShakeSampler sampler_;
};
