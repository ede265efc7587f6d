/*
 * Routes screen-point touches and shakes to windows. TouchRouter remembers, for each touch id, the
 * window found under the point where the touch began. Later moved, ended and cancelled events go
 * only to that window, in its own coordinates, and only while Window::windows() still lists it. A
 * touch that began on no window, or whose window has gone, is dropped without a message. An ended
 * or cancelled event always forgets the id.
 */
#include "platform/ui/host/ScreenInput.h"

#include <algorithm>
#include <vector>

#include "platform/motion/Accelerometer.h"
#include "platform/ui/Window.h"

namespace ui::host {

namespace {

// Searches a fresh copy of the window list, so a pointer that may be stale is only compared, never
// dereferenced.
bool isShown(const Window* window) {
  const std::vector<Window*> windows = Window::windows();
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

}  // namespace

Window* TouchRouter::windowOf(int touchId) const {
  auto it = windows_.find(touchId);
  if (it == windows_.end() || !isShown(it->second)) return nullptr;
  return it->second;
}

void TouchRouter::began(int touchId, platform::Point screenPoint) {
  Window* window = Window::windowAtScreenPoint(screenPoint);
  if (window == nullptr) {  // on no window: the touch goes nowhere
    // Forgetting the id here keeps a later move or end from reaching a window that an earlier
    // touch with the same id began in.
    windows_.erase(touchId);
    return;
  }
  windows_[touchId] = window;
  window->sendTouchBegan(touchId, window->convertPointFromScreen(screenPoint));
}

void TouchRouter::moved(int touchId, platform::Point screenPoint) {
  if (Window* window = windowOf(touchId)) window->sendTouchMoved(touchId, window->convertPointFromScreen(screenPoint));
}

void TouchRouter::ended(int touchId, platform::Point screenPoint) {
  Window* window = windowOf(touchId);
  // The entry is erased whether or not the window still exists, so the id starts clean at its next
  // began.
  windows_.erase(touchId);
  if (window != nullptr) window->sendTouchEnded(touchId, window->convertPointFromScreen(screenPoint));
}

void TouchRouter::cancelled(int touchId) {
  Window* window = windowOf(touchId);
  windows_.erase(touchId);
  if (window != nullptr) window->sendTouchCancelled(touchId);
}

void sendShake() {
  if (Window* window = Window::keyWindow()) window->sendShake();
  // The accelerometer sees the shake too: one sample above the 1.5 g a shake is recognised by.
  platform::motion::Accelerometer::shared().deliverShake();
}

}  // namespace ui::host
