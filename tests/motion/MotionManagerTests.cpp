// The motion manager and the device's accelerometer: samples every update interval on the dispatch
// clock, delivered and scripted samples and errors, stopping (also from the handler), a queue let go,
// and the shake that the script driver's command delivers.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/motion/Accelerometer.h"
#include "platform/motion/MotionManager.h"
#include "platform/ui/host/ScriptDriver.h"

namespace {

using platform::motion::Acceleration;
using platform::motion::Accelerometer;
using platform::motion::AccelerometerData;
using platform::motion::MotionError;
using platform::motion::MotionManager;

// What a handler received, in order.
struct Received {
  // Guards the vectors and the count, since handlers run on the operation queue while the test
  // thread reads them.
  std::mutex mutex;
  std::vector<AccelerometerData> samples;
  std::vector<MotionError> errors;
  int calls = 0;
};

class MotionManagerTest : public testing::Test {
 protected:
  MotionManagerTest() : queue_(std::make_shared<platform::dispatch::OperationQueue>("samples")) {
    queue_->setMaxConcurrentOperationCount(1);  // in order, as the tests read them
  }
  // The accelerometer is one shared object across tests, so a reading set by one test would leak
  // into the next without this reset.
  ~MotionManagerTest() override { Accelerometer::shared().setCurrent(Accelerometer::kRest); }

  void start(MotionManager& manager, double interval = 0.1) {
    manager.setAccelerometerUpdateInterval(interval);
    // The handler captures the shared_ptr, not this, so a late delivery still finds the Received
    // alive.
    manager.startAccelerometerUpdatesToQueue(queue_, [received = received_](const auto& data, const auto& error) {
      std::lock_guard lock(received->mutex);
      ++received->calls;
      if (data) received->samples.push_back(*data);
      if (error) received->errors.push_back(*error);
    });
  }
  // Lets the handlers run what was handed over.
  void settle() { Accelerometer::shared().waitUntilDelivered(); }
  std::size_t sampleCount() {
    std::lock_guard lock(received_->mutex);
    return received_->samples.size();
  }

  // Timers fire only when the test advances this clock, so sample counts depend on advance() calls
  // alone.
  platform::dispatch::ManualClock clock_;
  std::shared_ptr<platform::dispatch::OperationQueue> queue_;
  std::shared_ptr<Received> received_ = std::make_shared<Received>();
};

TEST_F(MotionManagerTest, SamplesTheReadingEveryUpdateIntervalOnTheClock) {
  MotionManager manager;
  start(manager, 0.1);
  EXPECT_TRUE(manager.isAccelerometerActive());
  clock_.advance(0.05);
  settle();
  EXPECT_EQ(sampleCount(), 0u);
  // At 0.05 s no interval has passed; after 1.0 s in all, ticks at 0.1, 0.2 … 1.0 give exactly 10
  // samples.
  clock_.advance(0.95);
  settle();
  ASSERT_EQ(sampleCount(), 10u);
  EXPECT_DOUBLE_EQ(received_->samples.front().timestamp, 0.1);
  EXPECT_DOUBLE_EQ(received_->samples.back().timestamp, 1.0);
  EXPECT_EQ(received_->samples.back().acceleration, Accelerometer::kRest);  // standing upright, at rest

  // The new reading is picked up by the next tick, at 1.1 s, and is also kept as the manager's
  // latest accelerometerData.
  Accelerometer::shared().setCurrent({0.2, -0.9, 0.3});
  clock_.advance(0.1);
  settle();
  ASSERT_EQ(sampleCount(), 11u);
  EXPECT_EQ(received_->samples.back().acceleration, (Acceleration{0.2, -0.9, 0.3}));
  ASSERT_TRUE(manager.accelerometerData());
  EXPECT_EQ(manager.accelerometerData()->acceleration, (Acceleration{0.2, -0.9, 0.3}));
}

TEST_F(MotionManagerTest, UpdateIntervalHasAFloorAndTakesEffectAtTheNextStart) {
  MotionManager manager;
  // 0.001 is raised to the 0.01 floor; start(manager, 0.5) then sets 0.5, giving samples at 0.5
  // and 1.0, so two within 1 s.
  manager.setAccelerometerUpdateInterval(0.001);
  EXPECT_DOUBLE_EQ(manager.accelerometerUpdateInterval(), 0.01);
  start(manager, 0.5);
  clock_.advance(1);
  settle();
  EXPECT_EQ(sampleCount(), 2u);
}

TEST_F(MotionManagerTest, DeliveredSamplesAndErrorsArriveAtOnceBesideThePeriodicOnes) {
  MotionManager manager;
  start(manager);
  // None of the three deliveries waits for a tick: the clock is never advanced, and settle() alone
  // hands them over.
  Accelerometer::shared().deliverShake();
  Accelerometer::shared().deliverSample({0, 0, 1.4});
  Accelerometer::shared().deliverError({MotionError::kSensorFailure, "broken"});
  settle();
  std::lock_guard lock(received_->mutex);
  ASSERT_EQ(received_->samples.size(), 2u);
  EXPECT_EQ(received_->samples[0].acceleration, Accelerometer::kShake);
  EXPECT_GT(received_->samples[0].acceleration.x, 1.5);
  EXPECT_EQ(received_->samples[1].acceleration, (Acceleration{0, 0, 1.4}));
  ASSERT_EQ(received_->errors.size(), 1u);
  EXPECT_EQ(received_->errors[0].code, MotionError::kSensorFailure);
  EXPECT_EQ(received_->calls, 3);  // each call carries a sample or an error, never both
}

TEST_F(MotionManagerTest, StoppedManagersReceiveNothingAndLeaveNoTimer) {
  MotionManager manager;
  start(manager);
  // activeManagers counts started managers; stopping must also cancel the sampling timer, which
  // pendingTimers checks.
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 1u);
  manager.stopAccelerometerUpdates();
  EXPECT_FALSE(manager.isAccelerometerActive());
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 0u);
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  Accelerometer::shared().deliverShake();
  clock_.advance(1);
  settle();
  EXPECT_EQ(sampleCount(), 0u);

  {
    // Destroying a running manager without stopping it must likewise drop its timer and its
    // registration.
    MotionManager destroyed;
    start(destroyed);
  }
  EXPECT_EQ(clock_.pendingTimers(), 0u);
  EXPECT_EQ(Accelerometer::shared().activeManagers(), 0u);
}

TEST_F(MotionManagerTest, AHandlerMayStopItsOwnManagerAndNothingFollows) {
  auto manager = std::make_shared<MotionManager>();
  manager->setAccelerometerUpdateInterval(0.1);
  auto calls = std::make_shared<std::atomic<int>>(0);
  // The handler holds only a weak_ptr, so it does not keep the manager alive, and it stops the
  // manager from inside its own call.
  manager->startAccelerometerUpdatesToQueue(queue_, [calls, weak = std::weak_ptr<MotionManager>(manager)](
                                                        const auto&, const std::optional<MotionError>& error) {
    ++*calls;
    if (error) {
      if (auto running = weak.lock()) running->stopAccelerometerUpdates();
    }
  });
  // A default MotionError triggers the stop; the later shake and tick must then reach no handler,
  // leaving calls at 1.
  Accelerometer::shared().deliverError({});
  settle();
  EXPECT_FALSE(manager->isAccelerometerActive());
  Accelerometer::shared().deliverShake();
  clock_.advance(1);
  settle();
  EXPECT_EQ(*calls, 1);
}

TEST_F(MotionManagerTest, NothingIsDeliveredOnceTheClientLetsItsQueueGo) {
  MotionManager manager;
  start(manager);
  queue_.reset();  // the manager does not keep the queue alive
  Accelerometer::shared().deliverShake();
  clock_.advance(1);
  settle();
  EXPECT_EQ(sampleCount(), 0u);
}

TEST_F(MotionManagerTest, NullQueueOrHandlerStartsNothing) {
  MotionManager manager;
  // A null queue, and then a null handler, each leave the manager inactive with no timer created.
  manager.startAccelerometerUpdatesToQueue(nullptr, [](const auto&, const auto&) {});
  EXPECT_FALSE(manager.isAccelerometerActive());
  manager.startAccelerometerUpdatesToQueue(queue_, nullptr);
  EXPECT_FALSE(manager.isAccelerometerActive());
  EXPECT_EQ(clock_.pendingTimers(), 0u);
}

TEST_F(MotionManagerTest, ScriptShakeDeliversOneSampleAboveTheShakeThreshold) {
  MotionManager manager;
  start(manager, 10);  // no periodic sample within the test
  ui::host::ScriptDriver driver;
  ASSERT_TRUE(driver.run("shake"));
  settle();
  std::lock_guard lock(received_->mutex);
  ASSERT_EQ(received_->samples.size(), 1u);
  const Acceleration a = received_->samples[0].acceleration;
  // One axis above 1.5 is enough for the sample to count as a shake.
  EXPECT_TRUE(a.x > 1.5 || a.y > 1.5 || a.z > 1.5);
}

}  // namespace
