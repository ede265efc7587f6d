#include "app/DynamicWall/QRCamera/CameraShakeSwap.h"

#include "platform/foundation/Log.h"
#include "wallpapers/Ostrelid/CameraSwitch.h"

void CameraShakeSwap::State::swap() {
  if (const auto running = session.lock()) CameraSwitch::swapFrontAndBackCameras(*running);
  isShaking = false;
}

void CameraShakeSwap::start(std::weak_ptr<av::CaptureSession> session) {
  state_->isShaking = false;
  state_->isShakeDetectable = true;
  if (motionManager_) return;
  state_->session = std::move(session);
  motionManager_ = std::make_shared<platform::motion::MotionManager>();
  motionManager_->setAccelerometerUpdateInterval(kAccelerometerUpdateInterval);
  queue_ = std::make_shared<platform::dispatch::OperationQueue>();
  motionManager_->startAccelerometerUpdatesToQueue(
      queue_, [state = state_, manager = std::weak_ptr<platform::motion::MotionManager>(motionManager_)](
                  const std::optional<platform::motion::AccelerometerData>& data,
                  const std::optional<platform::motion::MotionError>& error) {
        if (error || !data) {
          if (const auto running = manager.lock()) running->stopAccelerometerUpdates();
          return;
        }
        if (state->isShaking || !state->isShakeDetectable) return;
        const auto& a = data->acceleration;
        platform::logf("%f, %f, %f", a.x, a.y, a.z);
        const bool shake = a.x > kShakeThreshold || a.y > kShakeThreshold || a.z > kShakeThreshold;
        // Samples may be handled side by side: only the one that opens the window swaps.
        if (shake && !state->isShaking.exchange(true)) state->swap();
      });
}

void CameraShakeSwap::stop() {
  if (motionManager_) {
    motionManager_->stopAccelerometerUpdates();
    motionManager_.reset();
  }
  queue_.reset();  // waits for a sample being handled now
}

void CameraShakeSwap::swapFrontAndBackCameras() { state_->swap(); }
