#pragma once
// The shake detection of the application's camera views: a shake swaps the session's back and front
// cameras. Unlike the plug-ins' detector, the swap runs right on the accelerometer's queue.
//
//   start           isShaking NO, isShakeDetectable YES; the first call makes the motion manager
//                   (samples every 0.1 s) and its operation queue and starts the updates
//   a sample        (on the queue) an error stops the updates for good; otherwise, while detection
//                   is on and no swap is under way: one console line "%f, %f, %f", and a component
//                   above 1.5 g (signed, strictly) sets isShaking and swaps the cameras
//   the swap        CameraSwitch on the session, then isShaking NO (also when there was no camera
//                   to swap to)
//
// Threads: the flags are atomics shared by the owner's thread and the queue. The handler holds the
// session only weakly and never its owner. The destructor stops the updates and waits for a sample
// being handled, so nothing runs on the queue once it has returned.

#include <atomic>
#include <memory>

#include "platform/capture/CaptureSession.h"
#include "shared/shake/ShakeSampler.h"

class CameraShakeSwap {
 public:
  CameraShakeSwap() = default;
  ~CameraShakeSwap() = default;  // the sampler stops the updates and waits for a running sample
  CameraShakeSwap(const CameraShakeSwap&) = delete;
  CameraShakeSwap& operator=(const CameraShakeSwap&) = delete;

  // Arms the detection for the session's cameras (observed: the session may go first).
  void start(std::weak_ptr<av::CaptureSession> session);
  // Stops the updates for good and waits for a sample being handled.
  void stop() { sampler_.stop(); }

  // swapFrontAndBackCameras: the swap, then isShaking NO. Any thread.
  void swapFrontAndBackCameras();

  bool isShaking() const { return state_->isShaking; }
  void setIsShaking(bool shaking) { state_->isShaking = shaking; }
  bool isShakeDetectable() const { return state_->isShakeDetectable; }
  void setIsShakeDetectable(bool detectable) { state_->isShakeDetectable = detectable; }
  const std::shared_ptr<platform::motion::MotionManager>& motionManager() const { return sampler_.motionManager(); }
  const std::shared_ptr<platform::dispatch::OperationQueue>& queue() const { return sampler_.queue(); }

 private:
  struct State {
    std::atomic<bool> isShaking{false};
    std::atomic<bool> isShakeDetectable{false};
    std::weak_ptr<av::CaptureSession> session;  // observed; set before the updates start
    void swap();
  };

  const std::shared_ptr<State> state_ = std::make_shared<State>();  // shared with the handler
  ShakeSampler sampler_;
};
