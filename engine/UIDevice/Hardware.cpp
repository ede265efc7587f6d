#include "engine/UIDevice/Hardware.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/Device.h"

namespace Hardware {
namespace {

// Whether the current model string begins with one of the prefixes, tried in order.
bool modelHasPrefix(std::initializer_list<std::string_view> prefixes) {
  const std::string model = ui::Device::current().hardwareModel();
  for (std::string_view prefix : prefixes) {
    if (model.starts_with(prefix)) return true;
  }
  return false;
}

}  // namespace

bool isiPhone4() { return modelHasPrefix({"iPhone3"}); }
bool isiPhone4S() { return modelHasPrefix({"iPhone4"}); }
bool isiPhone5_5S_5C() { return modelHasPrefix({"iPhone5", "iPhone6"}); }
bool isiTouch5() { return modelHasPrefix({"iPod5"}); }
bool isiPad2_Mini1() { return modelHasPrefix({"iPad2"}); }
bool isiPadRetina() { return modelHasPrefix({"iPad3", "iPad4"}); }
bool isiPad() { return modelHasPrefix({"iPad"}); }
bool isiPhone() { return modelHasPrefix({"iPhone"}); }
bool isiPod() { return modelHasPrefix({"iPod"}); }

}  // namespace Hardware
