/*
 * Answers each question from the device profile at the time of the call; the single shared
 * instance keeps no state of its own.
 */
#include "platform/ui/Device.h"

#include "platform/foundation/Strings.h"

#include "platform/foundation/DeviceProfile.h"

namespace ui {

const Device& Device::current() {
  static const Device device;
  return device;
}

std::string Device::hardwareModel() const { return platform::DeviceProfile::current().hardwareModel; }

std::string Device::model() const {
  const std::string machine = hardwareModel();
  // Only the prefix counts: "iPad4,1" gives "iPad", and a machine string matching none, such as
  // "x86_64", gives "iPhone Simulator".
  if (machine.starts_with("iPhone")) return "iPhone";
  if (machine.starts_with("iPad")) return "iPad";
  if (machine.starts_with("iPod")) return "iPod touch";
  return "iPhone Simulator";
}

std::string Device::systemName() const { return platform::DeviceProfile::current().systemName; }

std::string Device::systemVersion() const { return platform::DeviceProfile::current().systemVersion; }

std::optional<std::string> Device::identifierForVendor() const {
  return platform::DeviceProfile::current().vendorIdentifier;
}

}  // namespace ui

namespace ui {

bool Device::systemVersionAtLeast(std::string_view version) const {
  // A negative comparison result means the system version is lower.
  return platform::compareNumeric(systemVersion(), version) >= 0;
}

}  // namespace ui
