#pragma once
// Private to the platform library: the screen of an application that runs headless without a
// script. What a window would show is written, about once a second while it changes, to the
// device's "/var/mobile/Media/Screenshots/<name>.png" (<name>: the main bundle's name
// without ".app"), so a person can look at a headless device.

#include <string>

namespace ui::host {

// The device path of the picture of the screen of the running application.
std::string headlessScreenPath();
// Starts writing the screen (on the main run loop; once per process).
void startHeadlessScreen();

}  // namespace ui::host
