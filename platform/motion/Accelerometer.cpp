#include "platform/motion/Accelerometer.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/motion/MotionUpdates.h"
#include "platform/motion/SensorSource.h"

namespace platform::motion {

namespace {

using Updates = MotionManager::Updates;

struct Hub {
  mutable std::mutex mutex;
  Acceleration current = Accelerometer::kRest;
  std::vector<std::weak_ptr<Updates>> active;
  bool sensorSought = false;

  // Deliveries handed to a queue and not yet handled or dropped.
  std::mutex pendingMutex;
  std::condition_variable idle;
  std::size_t pending = 0;

  std::vector<std::shared_ptr<Updates>> running() {
    std::vector<std::shared_ptr<Updates>> list;
    std::lock_guard lock(mutex);
    for (const auto& weak : active) {
      if (auto updates = weak.lock()) list.push_back(std::move(updates));
    }
    return list;
  }

  // A token held by a delivery's operation: the delivery counts as pending until it is destroyed
  // (after the operation ran, or when its queue dropped it).
  std::shared_ptr<void> beginDelivery() {
    {
      std::lock_guard lock(pendingMutex);
      ++pending;
    }
    return std::shared_ptr<void>(nullptr, [this](void*) {
      std::lock_guard lock(pendingMutex);
      if (--pending == 0) idle.notify_all();
    });
  }
};

Hub& hub() {
  static auto* shared = new Hub();  // lives until the process ends: deliveries may finish late
  return *shared;
}

}  // namespace

namespace detail {

void deliver(const std::shared_ptr<Updates>& updates, const std::optional<AccelerometerData>& data,
             const std::optional<MotionError>& error) {
  std::shared_ptr<dispatch::OperationQueue> queue;
  std::shared_ptr<const AccelerometerHandler> handler;
  {
    std::lock_guard lock(updates->mutex);
    if (!updates->active) return;
    queue = updates->queue.lock();
    handler = updates->handler;
    if (data) updates->latest = data;
  }
  if (!queue) return;
  queue->addOperation([updates, handler, data, error, token = hub().beginDelivery()] {
    {
      std::lock_guard lock(updates->mutex);
      if (!updates->active) return;
    }
    (*handler)(data, error);
  });
}

void addActive(const std::shared_ptr<Updates>& updates) {
  bool seekSensor = false;
  {
    Hub& h = hub();
    std::lock_guard lock(h.mutex);
    std::erase_if(h.active, [](const std::weak_ptr<Updates>& weak) { return weak.expired(); });
    h.active.push_back(updates);
    // The machine's own sensor is looked for once, on the real clock, from the main thread (its
    // event thread needs the application object made there).
    if (!h.sensorSought && dispatch::ManualClock::current() == nullptr && dispatch::isMainThread()) {
      h.sensorSought = seekSensor = true;
    }
  }
  if (seekSensor) startSensorSource();
}

void removeActive(const Updates* updates) {
  Hub& h = hub();
  std::lock_guard lock(h.mutex);
  std::erase_if(h.active, [updates](const std::weak_ptr<Updates>& weak) {
    const auto locked = weak.lock();
    return !locked || locked.get() == updates;
  });
}

}  // namespace detail

Accelerometer& Accelerometer::shared() {
  static Accelerometer accelerometer;
  return accelerometer;
}

Acceleration Accelerometer::current() const {
  std::lock_guard lock(hub().mutex);
  return hub().current;
}

void Accelerometer::setCurrent(Acceleration acceleration) {
  std::lock_guard lock(hub().mutex);
  hub().current = acceleration;
}

void Accelerometer::deliverSample(Acceleration acceleration) {
  const AccelerometerData data{dispatch::now(), acceleration};
  for (const auto& updates : hub().running()) detail::deliver(updates, data, std::nullopt);
}

void Accelerometer::deliverError(const MotionError& error) {
  for (const auto& updates : hub().running()) detail::deliver(updates, std::nullopt, error);
}

void Accelerometer::waitUntilDelivered() {
  Hub& h = hub();
  std::unique_lock lock(h.pendingMutex);
  h.idle.wait(lock, [&h] { return h.pending == 0; });
}

std::size_t Accelerometer::activeManagers() const { return hub().running().size(); }

}  // namespace platform::motion
