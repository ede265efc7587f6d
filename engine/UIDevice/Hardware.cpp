/*
 * Answers device-class questions by testing the hardware model string against fixed text prefixes.
 * Each form without an argument reads the running device's model and passes it to the form that
 * takes a model, so both share one prefix list.
 */
#include "engine/UIDevice/Hardware.h"

#include <initializer_list>
#include <string>

#include "platform/ui/Device.h"

namespace Hardware {
namespace {

// Whether the model string begins with one of the prefixes, tried in order.
bool hasPrefix(std::string_view model, std::initializer_list<std::string_view> prefixes) {
  // Stops at the first prefix that matches, so a model matching several prefixes is tested only
  // until the first hit.
  for (std::string_view prefix : prefixes) {
    if (model.starts_with(prefix)) return true;
  }
  return false;
}

// Read again on every call, with nothing cached.
std::string currentModel() { return ui::Device::current().hardwareModel(); }

}  // namespace

bool isiPhone4(std::string_view model) { return hasPrefix(model, {"iPhone3"}); }
bool isiPhone4S(std::string_view model) { return hasPrefix(model, {"iPhone4"}); }
// For "iPhone6,1" the first prefix fails and the second matches, so this answers true; isiPhone
// also answers true for the same string.
bool isiPhone5_5S_5C(std::string_view model) { return hasPrefix(model, {"iPhone5", "iPhone6"}); }
bool isiTouch5(std::string_view model) { return hasPrefix(model, {"iPod5"}); }
bool isiPad2_Mini1(std::string_view model) { return hasPrefix(model, {"iPad2"}); }
bool isiPadRetina(std::string_view model) { return hasPrefix(model, {"iPad3", "iPad4"}); }
bool isiPad(std::string_view model) { return hasPrefix(model, {"iPad"}); }
bool isiPhone(std::string_view model) { return hasPrefix(model, {"iPhone"}); }
bool isiPod(std::string_view model) { return hasPrefix(model, {"iPod"}); }

bool isiPhone4() { return isiPhone4(currentModel()); }
bool isiPhone4S() { return isiPhone4S(currentModel()); }
bool isiPhone5_5S_5C() { return isiPhone5_5S_5C(currentModel()); }
bool isiTouch5() { return isiTouch5(currentModel()); }
bool isiPad2_Mini1() { return isiPad2_Mini1(currentModel()); }
bool isiPadRetina() { return isiPadRetina(currentModel()); }
bool isiPad() { return isiPad(currentModel()); }
bool isiPhone() { return isiPhone(currentModel()); }
bool isiPod() { return isiPod(currentModel()); }

}  // namespace Hardware
