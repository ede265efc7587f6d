#pragma once
// Touches, events and the responder chain.

#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse) on the screen, from touch-down to lift-off. Locations are kept in the
// window's coordinates; `locationInView` converts.
class Touch {
 public:
  platform::Point locationInView(const View* view) const;
  platform::Point previousLocationInView(const View* view) const;
  TouchPhase phase() const { return phase_; }
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  // The view the touch began in (hit-tested at touch-down), and its window (non-owning).
  View* view() const { return view_; }
  Window* window() const { return window_; }

 private:
  friend class Window;
  platform::Point location_;
  platform::Point previousLocation_;
  TouchPhase phase_ = TouchPhase::Began;
  int tapCount_ = 1;
  double timestamp_ = 0;
  View* view_ = nullptr;
  Window* window_ = nullptr;
};

using TouchSet = std::vector<std::shared_ptr<Touch>>;

struct Event {
  double timestamp = 0;
  TouchSet allTouches;
};

class Responder {
 public:
  virtual ~Responder() = default;
  // The next responder: a view's view controller (when it is the controller's view) or its
  // superview; a controller's view's superview; nullptr at the end.
  virtual Responder* nextResponder() const { return nullptr; }

  // Touch handlers; the base forwards to the next responder.
  virtual void touchesBegan(const TouchSet& touches, const Event& event);
  virtual void touchesMoved(const TouchSet& touches, const Event& event);
  virtual void touchesEnded(const TouchSet& touches, const Event& event);
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // A shake of the device (the desktop's key stands in for it).
  virtual void motionEnded(const Event& event);
};

}  // namespace ui
