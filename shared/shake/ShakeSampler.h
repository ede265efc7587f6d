#pragma once
// The accelerometer side of shake detection, the same in the plug-ins (ShakeDetector) and in the
// application's clock preview (one source compiled into both): a motion manager sampling every
// 0.1 s on an operation queue of its own, the shake test (a component above 1.5 g, signed, strictly)
// and the console line of an evaluated sample ("%f, %f, %f").
//
// An accelerometer error stops the updates for good: the client hears of no further sample.
// The client's sample handler runs on the queue (calls may overlap); it must not hold its owner
// strongly, as the owner's teardown waits for a running sample.

#include <functional>
#include <memory>

#include "platform/dispatch/Dispatch.h"
#include "platform/motion/MotionManager.h"

class ShakeSampler {
 public:
  static constexpr double kAccelerometerUpdateInterval = 0.1;
  static constexpr double kShakeThreshold = 1.5;  // g, compared with each signed component

  // Called on the queue with each sample's acceleration.
  using SampleHandler = std::function<void(const platform::motion::Acceleration&)>;

  ShakeSampler() = default;
  // Stops the updates and lets the queue go.
  ~ShakeSampler() { stop(); }
  ShakeSampler(const ShakeSampler&) = delete;
  ShakeSampler& operator=(const ShakeSampler&) = delete;

  // Makes the motion manager (0.1 s) and a new queue and starts the updates to `handler`.
  // Nothing happens when they are running already.
  void start(SampleHandler handler);
  // Stops the updates and lets the manager and the queue go (a sample being handled now finishes
  // first; queued ones are dropped).
  void stop();

  // Whether a sample is a shake: x, y or z above 1.5 g.
  static bool isShake(const platform::motion::Acceleration& acceleration);
  // The console line of an evaluated sample.
  static void logSample(const platform::motion::Acceleration& acceleration);

  // motionManager and queue: null before start and after stop.
  const std::shared_ptr<platform::motion::MotionManager>& motionManager() const { return motionManager_; }
  const std::shared_ptr<platform::dispatch::OperationQueue>& queue() const { return queue_; }

 private:
  std::shared_ptr<platform::motion::MotionManager> motionManager_;
  std::shared_ptr<platform::dispatch::OperationQueue> queue_;
};
