#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ViewController.h"

namespace ui {

namespace {

struct Registry {
  struct Entry {
    Window* window;
    std::uint64_t order;  // later made visible = in front within its level
  };
  std::vector<Entry> windows;
  Window* key = nullptr;
  std::uint64_t nextOrder = 0;
  // The last lift-off, for counting taps.
  double lastTapTime = -1e9;
  Point lastTapLocation;
  int lastTapCount = 0;
};

Registry& registry() {
  static Registry* shared = new Registry();  // never destroyed: windows held by statics go later
  return *shared;
}

constexpr double kMultiTapInterval = 0.35;  // seconds between taps of one sequence
constexpr double kMultiTapDistance = 30;    // points between taps of one sequence

bool effectivelyVisible(const View* view) {
  for (; view; view = view->superview()) {
    if (view->isHidden() || view->alpha() <= 0) return false;
  }
  return true;
}

// From a window's coordinates to the screen's: its layer's place on the screen.
AffineTransform toScreen(const Window& window) {
  const Layer& layer = window.layer();
  const Rect b = layer.bounds();
  const Point p = layer.position();
  return AffineTransform::translation(-b.midX(), -b.midY())
      .concat(layer.affineTransform())
      .concat(AffineTransform::translation(p.x, p.y));
}

// The window that takes a touch, and its view under the finger.
struct TouchTarget {
  Window* window = nullptr;
  View* view = nullptr;
};

// A point given in `from`'s coordinates (nullptr: the screen's) in `window`'s.
Point pointIn(const Window& window, Point point, const Window* from) {
  if (from == &window) return point;
  const AffineTransform fromScreen = toScreen(window).inverted();
  return from ? toScreen(*from).concat(fromScreen).apply(point) : fromScreen.apply(point);
}

// The one rule for who takes a touch that begins at a point (in `from`'s coordinates, nullptr: the
// screen's): the frontmost visible window whose hit test finds a view there. The hit test passes
// over hidden, nearly transparent (alpha below 0.01) and non-interactive windows and those that do
// not contain the point, and answers the window itself where none of its subviews takes the point.
TouchTarget touchTargetAt(Point point, const Window* from) {
  const auto all = Window::windows();  // visible ones, back to front
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (View* hit = (*it)->hitTest(pointIn(**it, point, from), nullptr)) return {*it, hit};
  }
  return {};
}

void installRootView(Window& window, ViewController& controller) {
  const std::shared_ptr<View>& view = controller.view();
  if (!view || view->superview() == &window) return;
  view->setFrame(window.bounds());
  view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
  controller.beginAppearanceTransition(true, false);
  window.addSubview(view);
  controller.endAppearanceTransition();
}

}  // namespace

struct Window::TouchState {
  int id = 0;
  std::shared_ptr<Touch> touch;
  std::weak_ptr<View> window;  // the window that took the touch
  Window* windowRaw = nullptr;
  std::weak_ptr<View> view;  // the hit view
  View* viewRaw = nullptr;
  bool viewShared = false;  // whether the view is owned by a shared_ptr (so `view` can expire)
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  std::vector<bool> excluded;  // recognizers left out once another one recognised
  bool viewBegan = false;
  bool viewCancelled = false;

  View* hitView() const {
    if (!viewShared) return viewRaw;
    return view.expired() ? nullptr : viewRaw;
  }
};

Window::Window(Rect frame) : View(frame) {
  setHidden(true);  // as on the phone, a window shows once made visible
  Registry& r = registry();
  r.windows.push_back({this, r.nextOrder++});
}

Window::~Window() {
  Registry& r = registry();
  std::erase_if(r.windows, [this](const Registry::Entry& e) { return e.window == this; });
  if (r.key == this) r.key = nullptr;
}

Window* Window::keyWindow() { return registry().key; }

Window* Window::windowAtScreenPoint(Point screenPoint) { return touchTargetAt(screenPoint, nullptr).window; }

Point Window::convertPointFromScreen(Point screenPoint) const { return pointIn(*this, screenPoint, nullptr); }

std::vector<Window*> Window::windows() {
  std::vector<Registry::Entry> visible;
  for (const auto& entry : registry().windows) {
    if (!entry.window->isHidden()) visible.push_back(entry);
  }
  std::stable_sort(visible.begin(), visible.end(), [](const Registry::Entry& a, const Registry::Entry& b) {
    if (a.window->windowLevel() != b.window->windowLevel()) return a.window->windowLevel() < b.window->windowLevel();
    return a.order < b.order;
  });
  std::vector<Window*> result;
  result.reserve(visible.size());
  for (const auto& entry : visible) result.push_back(entry.window);
  return result;
}

void Window::makeKeyAndVisible() {
  Registry& r = registry();
  for (auto& entry : r.windows) {
    if (entry.window == this) entry.order = r.nextOrder++;
  }
  setHidden(false);
  makeKeyWindow();
  if (root_) installRootView(*this, *root_);
}

void Window::makeKeyWindow() { registry().key = this; }

bool Window::isKeyWindow() const { return registry().key == this; }

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (root_ == controller) return;
  const std::shared_ptr<ViewController> old = root_;
  root_ = std::move(controller);
  if (old && old->isViewLoaded() && old->view()->superview() == this) {
    old->beginAppearanceTransition(false, false);
    old->view()->removeFromSuperview();
    old->endAppearanceTransition();
  }
  if (root_ && !isHidden()) installRootView(*this, *root_);
}

// Touches.

void Window::sendTouchBegan(int touchId, Point location) {
  const auto keep = weak_from_this().lock();
  if (std::any_of(touches_.begin(), touches_.end(), [touchId](const auto& t) { return t->id == touchId; })) {
    sendTouchCancelled(touchId);
  }
  auto state = std::make_shared<TouchState>();
  state->id = touchId;

  const TouchTarget taker = touchTargetAt(location, this);
  View* const hit = taker.view;
  Window* const target = taker.window;
  touches_.push_back(state);
  if (!hit) return;  // nothing under the finger: its moves go nowhere

  const Point local = target == this ? location : convertPointToView(location, target);
  const double now = platform::dispatch::now();
  Registry& r = registry();
  const bool sequence = now >= r.lastTapTime && now - r.lastTapTime <= kMultiTapInterval &&
                        std::hypot(local.x - r.lastTapLocation.x, local.y - r.lastTapLocation.y) <= kMultiTapDistance;
  auto touch = std::make_shared<Touch>();
  touch->location_ = touch->previousLocation_ = local;
  touch->phase_ = TouchPhase::Began;
  touch->tapCount_ = sequence ? r.lastTapCount + 1 : 1;
  touch->timestamp_ = now;
  touch->view_ = hit;
  touch->window_ = target;
  state->touch = touch;
  state->window = target->weak_from_this();
  state->windowRaw = target;
  state->view = hit->weak_from_this();
  state->viewRaw = hit;
  state->viewShared = !state->view.expired();
  for (View* v = hit; v; v = v->superview()) {
    for (const auto& recognizer : v->gestureRecognizers()) {
      if (recognizer->isEnabled()) state->recognizers.push_back(recognizer);
    }
  }
  state->excluded.assign(state->recognizers.size(), false);
  deliver(*state, TouchPhase::Began);
}

void Window::sendTouchMoved(int touchId, Point location) { update(touchId, location, TouchPhase::Moved); }

void Window::sendTouchEnded(int touchId, Point location) { update(touchId, location, TouchPhase::Ended); }

void Window::sendTouchCancelled(int touchId) { update(touchId, std::nullopt, TouchPhase::Cancelled); }

void Window::update(int touchId, std::optional<Point> location, TouchPhase phase) {
  const auto keep = weak_from_this().lock();
  auto it = std::find_if(touches_.begin(), touches_.end(), [touchId](const auto& t) { return t->id == touchId; });
  if (it == touches_.end()) return;
  const std::shared_ptr<TouchState> state = *it;
  const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  if (ends) touches_.erase(it);
  if (!state->touch) return;
  const auto targetKeep = state->window.lock();
  Touch& touch = *state->touch;
  if (location) {
    const Point local = state->windowRaw == this || !targetKeep ? *location
                                                                 : convertPointToView(*location, state->windowRaw);
    touch.previousLocation_ = touch.location_;
    touch.location_ = local;
  }
  touch.phase_ = phase;
  touch.timestamp_ = platform::dispatch::now();
  if (!state->hitView()) touch.view_ = nullptr;
  deliver(*state, phase);
  if (!ends) return;

  if (phase == TouchPhase::Ended) {
    Registry& r = registry();
    r.lastTapTime = touch.timestamp_;
    r.lastTapLocation = touch.location_;
    r.lastTapCount = touch.tapCount_;
  }
  // Recognizers go back to Possible once no touch of theirs is left.
  for (const auto& recognizer : state->recognizers) {
    const bool busy = std::any_of(touches_.begin(), touches_.end(), [&](const auto& other) {
      return std::find(other->recognizers.begin(), other->recognizers.end(), recognizer) != other->recognizers.end();
    });
    if (!busy && recognizer->state() != GestureState::Possible) recognizer->reset();
  }
}

void Window::deliver(TouchState& state, TouchPhase phase) {
  TouchSet touches{state.touch};
  Event event{state.touch->timestamp_, {}};
  for (const auto& other : touches_) {
    if (other->touch) event.allTouches.push_back(other->touch);
  }
  if (std::find(event.allTouches.begin(), event.allTouches.end(), state.touch) == event.allTouches.end()) {
    event.allTouches.push_back(state.touch);
  }

  // Recognizers first; the first to recognise shuts the others out.
  bool cancelView = false;
  for (std::size_t i = 0; i < state.recognizers.size(); ++i) {
    GestureRecognizer& recognizer = *state.recognizers[i];
    const GestureState before = recognizer.state();
    if (state.excluded[i] || !recognizer.isEnabled() || before == GestureState::Failed ||
        before == GestureState::Ended || before == GestureState::Cancelled) {
      continue;
    }
    switch (phase) {
      case TouchPhase::Began: recognizer.touchesBegan(touches, event); break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary: recognizer.touchesMoved(touches, event); break;
      case TouchPhase::Ended: recognizer.touchesEnded(touches, event); break;
      case TouchPhase::Cancelled: recognizer.touchesCancelled(touches, event); break;
    }
    const GestureState after = recognizer.state();
    if (before == GestureState::Possible && (after == GestureState::Began || after == GestureState::Ended)) {
      if (recognizer.cancelsTouchesInView()) cancelView = true;
      for (std::size_t j = 0; j < state.recognizers.size(); ++j) {
        if (j != i && state.recognizers[j]->state() == GestureState::Possible) state.excluded[j] = true;
      }
    }
  }

  // Then the view, unless a recognizer took the touch.
  View* view = state.hitView();
  if (!view || state.viewCancelled) return;
  const auto keepView = state.viewShared ? state.view.lock() : nullptr;
  if (cancelView) {
    state.viewCancelled = true;
    if (state.viewBegan) view->touchesCancelled(touches, event);
    return;
  }
  switch (phase) {
    case TouchPhase::Began:
      state.viewBegan = true;
      view->touchesBegan(touches, event);
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary: view->touchesMoved(touches, event); break;
    case TouchPhase::Ended: view->touchesEnded(touches, event); break;
    case TouchPhase::Cancelled: view->touchesCancelled(touches, event); break;
  }
}

void Window::sendShake() {
  const auto keep = weak_from_this().lock();
  const Event event{platform::dispatch::now(), {}};
  // The deepest controller on screen: presented controllers first, then the visible child.
  ViewController* controller = root_.get();
  while (controller) {
    if (const auto& presented = controller->presentedViewController()) {
      controller = presented.get();
      continue;
    }
    ViewController* next = nullptr;
    for (const auto& child : controller->childViewControllers()) {
      if (child->isViewLoaded() && child->view()->window() && effectivelyVisible(child->view().get())) {
        next = child.get();
      }
    }
    if (!next) break;
    controller = next;
  }
  if (controller) {
    controller->motionEnded(event);
  } else {
    motionEnded(event);
  }
}

}  // namespace ui
