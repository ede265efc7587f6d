#pragma once
// The device's accelerometer, which every motion manager samples. Its reading is the device at rest,
// upright (0, -1, 0) g, unless a source moves it:
//
// - the machine's own accelerometer, through Qt Sensors, when it has one (looked for when the first
//   manager starts on the real clock; never while a manual clock is in force, so tests stay exact);
// - scripted samples and errors (tests), and a shake: the script driver's `shake` command and a key
//   in the desktop window each deliver one sample above the 1.5 g a shake is recognised by.
//
// Delivered samples and errors go at once to every manager receiving updates, besides the samples
// each manager takes every update interval.

#include <cstddef>

#include "platform/motion/MotionManager.h"

namespace platform::motion {

class Accelerometer {
 public:
  // The acceleration of one shake sample.
  static constexpr Acceleration kShake{2.0, -1.0, 0.0};
  // At rest, upright.
  static constexpr Acceleration kRest{0.0, -1.0, 0.0};

  static Accelerometer& shared();

  // The reading now: what every manager's next periodic sample holds.
  Acceleration current() const;
  // Sets the reading (a real sensor's readings come this way).
  void setCurrent(Acceleration acceleration);

  // One sample, handed at once to every manager receiving updates. Any thread.
  void deliverSample(Acceleration acceleration);
  // One shake: a sample of kShake.
  void deliverShake() { deliverSample(kShake); }
  // An error, handed at once to every manager receiving updates.
  void deliverError(const MotionError& error);

  // Blocks until every sample and error handed to a queue so far has been handled (or dropped with
  // its queue). Tests call it before they look at what the handlers did.
  void waitUntilDelivered();
  // Managers receiving updates now.
  std::size_t activeManagers() const;

 private:
  Accelerometer() = default;
};

}  // namespace platform::motion
