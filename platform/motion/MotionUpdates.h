#pragma once
// Private to the motion module: the running updates of one manager, shared by the manager, its
// sampling timer and the deliveries in flight, and the accelerometer's list of them.

#include <memory>
#include <mutex>
#include <optional>

#include "platform/dispatch/Dispatch.h"
#include "platform/motion/MotionManager.h"

namespace platform::motion {

struct MotionManager::Updates {
  std::mutex mutex;
  bool active = true;
  double interval = 0;
  std::weak_ptr<dispatch::OperationQueue> queue;  // not kept alive: the client owns it
  std::shared_ptr<const AccelerometerHandler> handler;
  dispatch::OwnedTimer timer;  // the next periodic sample; stops when the updates go
  std::optional<AccelerometerData> latest;
};

namespace detail {

// Hands one sample or error to the updates' queue (nothing once they are stopped).
void deliver(const std::shared_ptr<MotionManager::Updates>& updates, const std::optional<AccelerometerData>& data,
             const std::optional<MotionError>& error);
// The accelerometer's list of running updates; a first start on the real clock also looks for
// the machine's own sensor.
void addActive(const std::shared_ptr<MotionManager::Updates>& updates);
void removeActive(const MotionManager::Updates* updates);

}  // namespace detail

}  // namespace platform::motion
