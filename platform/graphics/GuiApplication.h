#pragma once
// The window system's application object, which fonts, text and windows need. Made on first use
// on the calling thread (the main thread). With a display named by the device profile's
// "Display" entry (for example ":0") it connects to that display; otherwise it works offscreen,
// so nothing here needs a display or any environment variable.

#include <string>

namespace platform::gui {

// Makes sure the application object exists; returns whether a display is in use.
bool ensureApplication();
bool hasDisplay();
// Runs the window system's pending events once (no wait).
void processEvents();

}  // namespace platform::gui
