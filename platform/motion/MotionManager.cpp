/*
 * Runs one manager's accelerometer updates. A start makes a fresh shared Updates record holding
 * the interval, a weak queue and the handler, arms a self-rearming timer on it and adds it to the
 * accelerometer's list; a stop takes the record out of the manager, marks it inactive, stops its
 * timer and removes it from the list. The manager's mutex guards only the interval and the record
 * pointer; the record's own mutex guards its active flag, timer and latest sample.
 */
#include "platform/motion/MotionManager.h"

#include <algorithm>

#include "platform/motion/Accelerometer.h"
#include "platform/motion/MotionUpdates.h"

namespace platform::motion {

namespace {

constexpr double kMinimumUpdateInterval = 0.01;

using Updates = MotionManager::Updates;

// Arms the next periodic sample. Called with the updates' lock held.
void armSampling(const std::shared_ptr<Updates>& updates) {
  // The timer holds the record only weakly, so armed sampling never keeps stopped updates alive.
  updates->timer.start(updates->interval, [weak = std::weak_ptr<Updates>(updates)] {
    const auto running = weak.lock();
    if (!running) return;
    {
      std::lock_guard lock(running->mutex);
      if (!running->active) return;
      // Re-arming happens under the lock and only after the active check, so a stop that takes the
      // lock first leaves no timer armed.
      armSampling(running);
    }
    // Called after the lock is released because deliver locks the same non-recursive mutex.
    detail::deliver(running, AccelerometerData{dispatch::now(), Accelerometer::shared().current()}, std::nullopt);
  });
}

void stopUpdates(const std::shared_ptr<Updates>& updates) {
  if (!updates) return;
  {
    std::lock_guard lock(updates->mutex);
    updates->active = false;
    updates->timer.stop();
  }
  detail::removeActive(updates.get());
}

}  // namespace

MotionManager::MotionManager() = default;

MotionManager::~MotionManager() { stopAccelerometerUpdates(); }

double MotionManager::accelerometerUpdateInterval() const {
  std::lock_guard lock(mutex_);
  return interval_;
}

void MotionManager::setAccelerometerUpdateInterval(double seconds) {
  std::lock_guard lock(mutex_);
  // For example 0.001 is stored as 0.01; a running record keeps the interval it was started with.
  interval_ = std::max(kMinimumUpdateInterval, seconds);
}

bool MotionManager::isAccelerometerActive() const {
  std::lock_guard lock(mutex_);
  return updates_ != nullptr;
}

std::optional<AccelerometerData> MotionManager::accelerometerData() const {
  std::shared_ptr<Updates> updates;
  {
    std::lock_guard lock(mutex_);
    updates = updates_;
  }
  if (!updates) return std::nullopt;
  std::lock_guard lock(updates->mutex);
  return updates->latest;
}

void MotionManager::startAccelerometerUpdatesToQueue(const std::shared_ptr<dispatch::OperationQueue>& queue,
                                                     AccelerometerHandler handler) {
  // Stopping first means a restart never leaves the previous timer or list entry running.
  stopAccelerometerUpdates();
  if (!queue || !handler) return;
  auto updates = std::make_shared<Updates>();
  {
    std::lock_guard lock(mutex_);
    updates->interval = interval_;
    updates_ = updates;
  }
  updates->queue = queue;
  updates->handler = std::make_shared<const AccelerometerHandler>(std::move(handler));
  {
    std::lock_guard lock(updates->mutex);
    if (!updates->active) return;  // stopped meanwhile by another thread
    armSampling(updates);
  }
  // The record is added to the list only after its timer is armed and its lock released.
  detail::addActive(updates);
}

void MotionManager::stopAccelerometerUpdates() {
  std::shared_ptr<Updates> updates;
  {
    std::lock_guard lock(mutex_);
    // Swapping under the lock hands the record to exactly one caller, so concurrent stops stop it
    // once and the others see null.
    updates.swap(updates_);
  }
  stopUpdates(updates);
}

}  // namespace platform::motion
