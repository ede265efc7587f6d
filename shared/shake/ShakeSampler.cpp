/*
 * Owns a motion manager and its operation queue between start and stop, and feeds each
 * accelerometer sample to the client's handler. start makes both and stop lets both go. start
 * works again after stop, because it only checks whether a manager exists. The shake test and the
 * log line keep no state.
 */
#include "shared/shake/ShakeSampler.h"

#include "platform/foundation/Log.h"

void ShakeSampler::start(SampleHandler handler) {
  if (motionManager_) return;
  motionManager_ = std::make_shared<platform::motion::MotionManager>();
  motionManager_->setAccelerometerUpdateInterval(kAccelerometerUpdateInterval);
  queue_ = std::make_shared<platform::dispatch::OperationQueue>();
  // Holds the manager only weakly: the sampler owns it.
  auto onUpdate = [handler = std::move(handler), manager = std::weak_ptr(motionManager_)](
                      const std::optional<platform::motion::AccelerometerData>& data,
                      const std::optional<platform::motion::MotionError>& error) {
    // An error or a missing sample stops the updates without calling the handler.
    if (error || !data) {
      if (const auto running = manager.lock()) running->stopAccelerometerUpdates();
      return;
    }
    handler(data->acceleration);
  };
  motionManager_->startAccelerometerUpdatesToQueue(queue_, std::move(onUpdate));
}

void ShakeSampler::stop() {
  if (motionManager_) {
    motionManager_->stopAccelerometerUpdates();
    motionManager_.reset();
  }
  queue_.reset();
}

bool ShakeSampler::isShake(const platform::motion::Acceleration& a) {
  return a.x > kShakeThreshold || a.y > kShakeThreshold || a.z > kShakeThreshold;
}

void ShakeSampler::logSample(const platform::motion::Acceleration& a) { platform::logf("%f, %f, %f", a.x, a.y, a.z); }
