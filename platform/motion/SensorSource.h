#pragma once
// Private to the motion module: the machine's own accelerometer as a source of readings.

namespace platform::motion::detail {

// Looks, on an event thread of its own, for an accelerometer of the machine through Qt Sensors
// (leaving out Qt's stand-in "dummy" sensors); when there is one, its readings become the
// accelerometer's reading and its errors reach every running manager. Called once, from the main
// thread.
void startSensorSource();

}  // namespace platform::motion::detail
