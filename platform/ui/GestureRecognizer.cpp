/*
 * Gives the tap and pan recognizers a shared state machine: each starts Possible and moves through
 * Began and Changed to Ended, or to Cancelled or Failed. setState calls every action on each state
 * except Possible and Failed. Locations are kept in window coordinates and converted to a view's
 * on request, and a recognizer that has left Possible ignores new touches until reset.
 */
#include "platform/ui/GestureRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace ui {

using platform::Point;

namespace {

// A tap fails when the touch moves more than 10 points, while a pan begins at 10 or more, so a
// move of exactly 10 keeps a tap alive and starts a pan.
constexpr double kSlop = 10;  // points a touch may wander in a tap, or must move to start a pan

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// From window coordinates to a view's (nullptr: stays in window coordinates).
Point fromWindow(const View* view, Point p) { return view ? view->convertPointFromView(p, nullptr) : p; }

Point windowLocation(const TouchSet& touches) {
  return touches.empty() ? Point{} : touches.front()->locationInView(nullptr);
}

bool active(GestureState state) { return state == GestureState::Began || state == GestureState::Changed; }

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::addTarget(Action action) {
  if (action) actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) return;
  // Disabling an active gesture sends its actions once with Cancelled; after that, any state other
  // than Possible is reset.
  if (active(state_)) setState(GestureState::Cancelled);
  if (state_ != GestureState::Possible) reset();
}

Point GestureRecognizer::locationInView(const View* view) const { return fromWindow(view, lastLocation_); }

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  // Only an active gesture reports the cancel to its actions; one still Possible fails silently.
  setState(active(state_) ? GestureState::Cancelled : GestureState::Failed);
}

void GestureRecognizer::reset() { state_ = GestureState::Possible; }

void GestureRecognizer::setState(GestureState state) {
  state_ = state;
  if (state == GestureState::Possible || state == GestureState::Failed) return;
  const auto keep = weak_from_this().lock();  // an action may drop the last owner
  // Iterates a copy, so an action that adds targets does not disturb the loop.
  const auto actions = actions_;
  for (const auto& action : actions) action(*this);
}

// Tap.

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  if (state() != GestureState::Possible) return;
  start_ = lastLocation_ = windowLocation(touches);
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  if (state() != GestureState::Possible) return;
  lastLocation_ = windowLocation(touches);
  if (distance(lastLocation_, start_) > kSlop) setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  if (state() != GestureState::Possible) return;
  lastLocation_ = windowLocation(touches);
  if (distance(lastLocation_, start_) > kSlop) {
    setState(GestureState::Failed);
    return;
  }
  // An empty touch set counts as one tap. With numberOfTapsRequired 2, the first lift-off returns
  // below still Possible, and the second ends the gesture once shouldBegin agrees.
  const int taps = touches.empty() ? 1 : touches.front()->tapCount();
  if (taps < numberOfTapsRequired) return;  // waits for the next tap
  if (shouldBegin && !shouldBegin(*this)) {
    setState(GestureState::Failed);
    return;
  }
  setState(GestureState::Ended);
}

// Pan.

Point PanGestureRecognizer::translationInView(const View* view) const {
  // Both ends are converted before subtracting, so the translation is measured in the view's own
  // axes and scale.
  const Point a = fromWindow(view, start_), b = fromWindow(view, lastLocation_);
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
  const Point last = fromWindow(view, lastLocation_);
  // Moves the origin so that the current translation equals the given one: with the last location
  // at (100, 50) in the view, a translation of (0, 0) puts the origin there.
  const Point start{last.x - translation.x, last.y - translation.y};
  start_ = view ? view->convertPointToView(start, nullptr) : start;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
  const Point a = fromWindow(view, lastLocation_);
  // Converts the point one second ahead and subtracts the converted current point, which carries
  // the window-space velocity into the view's axes and scale.
  const Point b = fromWindow(view, {lastLocation_.x + velocity_.x, lastLocation_.y + velocity_.y});
  return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
  if (state() != GestureState::Possible) return;
  start_ = lastLocation_ = windowLocation(touches);
  velocity_ = {};
  lastTime_ = event.timestamp;
}

void PanGestureRecognizer::touchesMoved(const TouchSet& touches, const Event& event) {
  const GestureState s = state();
  if (s != GestureState::Possible && !active(s)) return;
  const Point location = windowLocation(touches);
  const double dt = event.timestamp - lastTime_;
  // A zero interval keeps the old velocity and avoids a division by zero; moving 12 points in 0.02
  // s gives 600 points per second.
  if (dt > 0) {
    velocity_ = {(location.x - lastLocation_.x) / dt, (location.y - lastLocation_.y) / dt};
    lastTime_ = event.timestamp;
  }
  lastLocation_ = location;
  if (active(s)) {
    setState(GestureState::Changed);
  } else if (distance(location, start_) >= kSlop) {
    setState(shouldBegin && !shouldBegin(*this) ? GestureState::Failed : GestureState::Began);
  }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
  const GestureState s = state();
  if (s != GestureState::Possible && !active(s)) return;
  const Point location = windowLocation(touches);
  if (event.timestamp - lastTime_ > 0.1) velocity_ = {};  // the finger rested before lifting
  lastLocation_ = location;
  // A pan that never passed the slop fails on lift-off instead of ending.
  setState(active(s) ? GestureState::Ended : GestureState::Failed);
}

void PanGestureRecognizer::reset() {
  GestureRecognizer::reset();
  velocity_ = {};
}

}  // namespace ui
