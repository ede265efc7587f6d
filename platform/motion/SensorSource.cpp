#include "platform/motion/SensorSource.h"

#include <QAccelerometer>
#include <QByteArray>
#include <QSensor>

#include "platform/foundation/Log.h"
#include "platform/graphics/EventThread.h"
#include "platform/motion/Accelerometer.h"

namespace platform::motion::detail {

namespace {

// Qt reports m/s^2 with the reaction to gravity (a device lying face up reads +9.8 on z); the
// motion service reports g with gravity itself (-1 on z).
constexpr double kStandardGravity = 9.80665;

gui::EventThread& sensorThread() {
  static auto* thread = new gui::EventThread("motion");  // lives until the process ends
  return *thread;
}

QByteArray machineAccelerometer() {
  for (const QByteArray& identifier : QSensor::sensorsForType(QAccelerometer::sensorType)) {
    if (!identifier.startsWith("dummy.")) return identifier;
  }
  return {};
}

}  // namespace

void startSensorSource() {
  sensorThread().post([] {
    const QByteArray identifier = machineAccelerometer();
    if (identifier.isEmpty()) return;
    auto* sensor = new QAccelerometer();  // deleted on this thread at exit
    sensor->setIdentifier(identifier);
    if (!sensor->connectToBackend() || !sensor->start()) {
      platform::log("Accelerometer " + identifier.toStdString() + " cannot be started");
      delete sensor;
      return;
    }
    QObject::connect(sensor, &QAccelerometer::readingChanged, sensor, [sensor] {
      const QAccelerometerReading* reading = sensor->reading();
      if (reading == nullptr) return;
      Accelerometer::shared().setCurrent({-reading->x() / kStandardGravity, -reading->y() / kStandardGravity,
                                          -reading->z() / kStandardGravity});
    });
    QObject::connect(sensor, &QSensor::sensorError, sensor, [identifier](int code) {
      const std::string what = "accelerometer " + identifier.toStdString() + " error " + std::to_string(code);
      Accelerometer::shared().deliverError({MotionError::kSensorFailure, what});
    });
    sensorThread().addShutdownTask([sensor] { delete sensor; });
  });
}

}  // namespace platform::motion::detail
