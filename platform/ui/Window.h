#pragma once
// Windows: the roots of view trees. The key window receives touches and is what the renderer
// draws. Touch delivery: the window that takes a touch is chosen at touch-down (windowAtScreenPoint),
// then its hit view; gesture recognizers of the hit view and its ancestors see the touch first, then
// the view's touch handlers (cancelled once a recognizer recognises).

#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace ui {

class ViewController;

class Window : public View {
 public:
  explicit Window(Rect frame = {});
  ~Window() override;

  static Window* keyWindow();
  // Every window made visible, back to front (non-owning).
  static std::vector<Window*> windows();

  void makeKeyAndVisible();
  void makeKeyWindow();
  bool isKeyWindow() const;
  // Windows above the normal level (alerts, the progress HUD) are drawn and hit first.
  double windowLevel() const { return level_; }
  void setWindowLevel(double level) { level_ = level; }

  const std::shared_ptr<ViewController>& rootViewController() const { return root_; }
  void setRootViewController(std::shared_ptr<ViewController> controller);

  // The window that takes a touch beginning at a point of the screen, as on the phone: the
  // frontmost visible window (by level, then order) that contains the point and takes touches
  // (hidden, nearly transparent and non-interactive windows let the touch through to those
  // below); nullptr when there is none. Every touch, whichever window it is sent to, goes by it.
  static Window* windowAtScreenPoint(Point screenPoint);
  // A point of the screen in this window's coordinates (a window lies on the screen by its frame).
  Point convertPointFromScreen(Point screenPoint) const;

  // Touch input in window coordinates (the desktop's mouse, the script driver, tests). The touch
  // goes to windowAtScreenPoint of where it begins, this window or one in front of it.
  void sendTouchBegan(int touchId, Point location);
  void sendTouchMoved(int touchId, Point location);
  void sendTouchEnded(int touchId, Point location);
  void sendTouchCancelled(int touchId);
  // A shake: delivered as motionEnded to the first responder chain from the root controller.
  void sendShake();

  std::string className() const override { return "UIWindow"; }

 private:
  std::shared_ptr<ViewController> root_;
  double level_ = 0;
  struct TouchState;
  std::vector<std::shared_ptr<TouchState>> touches_;
  void update(int touchId, std::optional<Point> location, TouchPhase phase);
  void deliver(TouchState& state, TouchPhase phase);
};

// Draws every visible window (by level, then order) into an image of the screen at its scale.
// No display is needed.
std::shared_ptr<platform::Image> renderScreen();
// Draws one view tree (the view at its bounds) into an image at a scale.
std::shared_ptr<platform::Image> renderView(const View& view, double scale);

}  // namespace ui
