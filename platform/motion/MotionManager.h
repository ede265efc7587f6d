#pragma once
// The motion manager: accelerometer samples for one client, delivered on an operation queue at an
// update interval. Every manager samples the device's one accelerometer (Accelerometer.h), which
// stands still at rest unless a real sensor moves it, a script or a key shakes it, or a test
// delivers samples or an error.
//
// Samples are taken on the dispatch clock (the manual clock in tests) every update interval and
// handed to the queue; the samples and errors of the accelerometer's other sources are handed over
// at once, in addition. The handler runs on the queue's threads, so two calls may overlap.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace platform::dispatch {
class OperationQueue;
}

namespace platform::motion {

// Acceleration in g along the device's axes (x to the right, y up the screen, z out of the screen);
// a device standing upright at rest measures (0, -1, 0).
struct Acceleration {
  double x = 0;
  double y = 0;
  double z = 0;
  friend bool operator==(const Acceleration&, const Acceleration&) = default;
};

struct AccelerometerData {
  double timestamp = 0;  // seconds on the dispatch clock when the sample was taken
  Acceleration acceleration;
};

// An error of the motion service, as the handler receives it.
struct MotionError {
  static constexpr int kUnknown = 1;
  static constexpr int kSensorFailure = 2;  // the machine's sensor reported an error

  int code = kUnknown;
  std::string description;
};

// Called once per sample or error: exactly one of the two is set.
using AccelerometerHandler =
    std::function<void(const std::optional<AccelerometerData>& data, const std::optional<MotionError>& error)>;

class MotionManager {
 public:
  static constexpr double kDefaultUpdateInterval = 0.01;

  MotionManager();
  // Stops the updates.
  ~MotionManager();
  MotionManager(const MotionManager&) = delete;
  MotionManager& operator=(const MotionManager&) = delete;

  double accelerometerUpdateInterval() const;
  // Seconds between samples; takes effect at the next start. Values below 0.01 count as 0.01.
  void setAccelerometerUpdateInterval(double seconds);

  // Always true: the device has an accelerometer (a real one, or the platform's stand-in).
  bool isAccelerometerAvailable() const { return true; }
  bool isAccelerometerActive() const;
  // The last sample handed to the handler, if any.
  std::optional<AccelerometerData> accelerometerData() const;

  // Starts (or restarts) the updates: each sample and error goes to the handler as an operation of
  // the queue. The manager does not keep the queue alive: while the caller lets it go, nothing is
  // delivered. A null queue or handler starts nothing.
  void startAccelerometerUpdatesToQueue(const std::shared_ptr<dispatch::OperationQueue>& queue,
                                        AccelerometerHandler handler);
  // Stops the updates; from any thread, the handler included. No handler call begins afterwards
  // (one running now may finish). Never waits for the queue.
  void stopAccelerometerUpdates();

  struct Updates;

 private:
  mutable std::mutex mutex_;
  double interval_ = kDefaultUpdateInterval;
  std::shared_ptr<Updates> updates_;  // the running updates, shared with the timer and deliveries
};

}  // namespace platform::motion
