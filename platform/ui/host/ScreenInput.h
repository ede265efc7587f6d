#pragma once
// Private to the platform library: input in screen points (the desktop's mouse, the script
// driver) routed to the window that takes it. A touch goes to the window that
// Window::windowAtScreenPoint names where it begins (an alert or the HUD lies above the app) and
// stays with that window.

#include <map>

#include "platform/graphics/Geometry.h"

namespace ui {
class Window;
}

namespace ui::host {

class TouchRouter {
 public:
  void began(int touchId, platform::Point screenPoint);
  void moved(int touchId, platform::Point screenPoint);
  void ended(int touchId, platform::Point screenPoint);
  void cancelled(int touchId);

 private:
  // The window a touch began in, while it still exists.
  Window* windowOf(int touchId) const;
  std::map<int, Window*> windows_;
};

// A shake of the device: sent to the key window (motionEnded) and to the accelerometer (one shake
// sample to every motion manager receiving updates).
void sendShake();

}  // namespace ui::host
