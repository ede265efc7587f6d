/*
 * Routes screen-space input to windows. A touch-down picks the topmost window that can take it,
 * and TouchRouter remembers that window by touch id, so the rest of the touch goes to it even
 * after the finger leaves its frame. Points are moved into window coordinates by subtracting the
 * window frame's origin. Shakes go to the key window and to the accelerometer.
 */
#include "platform/ui/ScreenInput.h"

#include <algorithm>
#include <vector>

#include "platform/motion/Accelerometer.h"
#include "platform/ui/Window.h"

namespace ui::detail {

namespace {

bool isShown(const Window* window) {
  const std::vector<Window*> windows = Window::windows();
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

platform::Point inWindow(const Window* window, platform::Point screenPoint) {
  const platform::Rect frame = window->frame();
  return {screenPoint.x - frame.x(), screenPoint.y - frame.y()};
}

}  // namespace

Window* windowAt(platform::Point screenPoint) {
  std::vector<Window*> windows = Window::windows();  // back to front
  // The stable sort keeps the back-to-front order within a level, so the reverse walk below tries
  // higher levels first and, within one level, the frontmost window first.
  std::stable_sort(windows.begin(), windows.end(),
                   [](const Window* a, const Window* b) { return a->windowLevel() < b->windowLevel(); });
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    Window* window = *it;
    // Hidden windows, windows with alpha of 0.01 or less, and non-interactive windows let the
    // touch fall through to those behind.
    if (window->isHidden() || window->alpha() <= 0.01 || !window->isUserInteractionEnabled()) continue;
    if (window->frame().contains(screenPoint)) return window;
  }
  // A point over no eligible window goes to the key window, which can be null; began checks for
  // that.
  return Window::keyWindow();
}

Window* TouchRouter::windowOf(int touchId) const {
  auto it = windows_.find(touchId);
  // A window that has left the window list since touch-down gets nothing more for that touch.
  if (it == windows_.end() || !isShown(it->second)) return nullptr;
  return it->second;
}

void TouchRouter::began(int touchId, platform::Point screenPoint) {
  Window* window = windowAt(screenPoint);
  if (window == nullptr) return;
  windows_[touchId] = window;
  window->sendTouchBegan(touchId, inWindow(window, screenPoint));
}

void TouchRouter::moved(int touchId, platform::Point screenPoint) {
  if (Window* window = windowOf(touchId)) window->sendTouchMoved(touchId, inWindow(window, screenPoint));
}

void TouchRouter::ended(int touchId, platform::Point screenPoint) {
  Window* window = windowOf(touchId);
  // The route is dropped whether or not its window is still shown, so the id can start a fresh
  // touch.
  windows_.erase(touchId);
  if (window != nullptr) window->sendTouchEnded(touchId, inWindow(window, screenPoint));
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

}  // namespace ui::detail
