#pragma once
// UIDevice(Hardware): which class of device the code runs on, answered from the hardware model
// string ("iPhone6,1"). Each question reads the model string afresh and tests its prefixes as plain,
// case-sensitive text in the order listed; the broad questions (isiPad, isiPhone, isiPod) overlap
// the narrow ones, so callers that need the narrow class ask it first.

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

}  // namespace Hardware
