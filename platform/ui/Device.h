#pragma once
// The current device as the system's code sees it, answered from the device profile.

#include <optional>
#include <string>
#include <string_view>

namespace ui {

class Device {
 public:
  static const Device& current();

  // The hardware model string: the kernel's machine identifier of the device ("iPhone6,1").
  std::string hardwareModel() const;
  std::string model() const;  // "iPhone", "iPad", "iPod touch" from the model string, else "iPhone Simulator"
  std::string systemName() const;
  std::string systemVersion() const;
  std::optional<std::string> identifierForVendor() const;
  // Whether the system version compares not lower than `version`, number by number.
  bool systemVersionAtLeast(std::string_view version) const;
};

}  // namespace ui
