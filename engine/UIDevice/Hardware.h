#pragma once
// UIDevice(Hardware): which class of device the code runs on, answered from the hardware model
// string ("iPhone6,1"). Each question reads the model string afresh and tests its prefixes as plain,
// case-sensitive text in the order listed; the broad questions (isiPad, isiPhone, isiPod) overlap
// the narrow ones, so callers that need the narrow class ask it first. Each question is also asked
// of a given model string, for a device other than the one the code runs on.

#include <string_view>

namespace Hardware {

bool isiPhone4();        // "iPhone3"
bool isiPhone4S();       // "iPhone4"
bool isiPhone5_5S_5C();  // "iPhone5", "iPhone6"
bool isiTouch5();        // "iPod5"
bool isiPad2_Mini1();    // "iPad2"
bool isiPadRetina();     // "iPad3", "iPad4"
bool isiPad();           // "iPad"
bool isiPhone();         // "iPhone"
bool isiPod();           // "iPod"

bool isiPhone4(std::string_view model);
bool isiPhone4S(std::string_view model);
bool isiPhone5_5S_5C(std::string_view model);
bool isiTouch5(std::string_view model);
bool isiPad2_Mini1(std::string_view model);
bool isiPadRetina(std::string_view model);
bool isiPad(std::string_view model);
bool isiPhone(std::string_view model);
bool isiPod(std::string_view model);

}  // namespace Hardware
