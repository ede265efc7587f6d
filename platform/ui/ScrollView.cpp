/*
 * Scrolls by moving the bounds origin, the content offset, as a pan recognizer drags; on release
 * it snaps to a page, springs back inside the limits, or coasts with decaying velocity. Each
 * movement after the finger lifts runs on one 60 Hz timer: animateTo and decelerate set the motion
 * and bump motionNumber_, step advances it, and stopMotion or finishMotion end it. The counter
 * lets a step notice that a delegate callback stopped or replaced its motion. The delegate hears
 * will-begin-dragging, did-scroll on each change, did-end-dragging, then will-begin and
 * did-end-decelerating.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double kStepSeconds = 1.0 / 60.0;
constexpr double kAnimationSeconds = 0.3;
constexpr double kBounceBackSeconds = 0.3;
constexpr double kPageSnapSeconds = 0.3;
// Deceleration: the velocity keeps this fraction a millisecond; it stops below the minimum.
constexpr double kDecelerationPerMillisecond = 0.998;
// Points per second: a slower release does not coast, and a coast ends once it drops below this.
constexpr double kMinimumVelocity = 20;
// A release at least this fast (points per second) turns to the next page.
constexpr double kPageFlickVelocity = 200;

// Cubic ease-out: fast at the start, flat at the end; t = 0.5 gives 0.875.
double easeOut(double t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

}  // namespace

ScrollView::ScrollView(Rect frame) : View(frame) {
  setClipsToBounds(true);
  pan_ = std::make_shared<PanGestureRecognizer>(
      [this](GestureRecognizer& recognizer) { handlePan(static_cast<PanGestureRecognizer&>(recognizer)); });
  addGestureRecognizer(pan_);
}

void ScrollView::setContentSize(Size size) {
  contentSize_ = size;
  setNeedsLayout();
}

void ScrollView::setContentInset(EdgeInsets insets) { contentInset_ = insets; }

void ScrollView::setContentOffset(Point offset) {
  Rect b = bounds();
  // An unchanged offset returns early, so neither contentOffsetDidChange nor the delegate hears of
  // it.
  if (b.origin == offset) return;
  b.origin = offset;
  setBounds(b);
  contentOffsetDidChange();
  if (delegate_ != nullptr) delegate_->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  // Any running motion stops first, so an explicit offset wins over a coast or bounce.
  stopMotion();
  if (!animated) {
    setContentOffset(offset);
    return;
  }
  animateTo(offset, kAnimationSeconds, Motion::Animation);
}

Point ScrollView::minimumContentOffset() const { return {-contentInset_.left, -contentInset_.top}; }

Point ScrollView::maximumContentOffset() const {
  const Point least = minimumContentOffset();
  const Rect b = bounds();
  // The maximum never falls below the minimum: content 200 wide in a 320-point view with no insets
  // gives a maximum x of 0, equal to the minimum.
  return {std::max(least.x, contentSize_.width + contentInset_.right - b.width()),
          std::max(least.y, contentSize_.height + contentInset_.bottom - b.height())};
}

Point ScrollView::clamped(Point offset) const {
  const Point least = minimumContentOffset(), most = maximumContentOffset();
  return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

void ScrollView::scrollRectToVisible(Rect rect, bool animated) {
  const Rect b = bounds();
  Point target = b.origin;
  // Each axis moves the least needed: a rect starting before the visible area aligns its leading
  // edge, one ending past it aligns its trailing edge, and one already inside leaves that axis
  // alone.
  if (rect.minX() < b.minX()) target.x = rect.minX();
  else if (rect.maxX() > b.maxX()) target.x = rect.maxX() - b.width();
  if (rect.minY() < b.minY()) target.y = rect.minY();
  else if (rect.maxY() > b.maxY()) target.y = rect.maxY() - b.height();
  setContentOffset(clamped(target), animated);
}

void ScrollView::setScrollEnabled(bool enabled) {
  scrollEnabled_ = enabled;
  pan_->setEnabled(enabled);
}

bool ScrollView::scrollsHorizontally() const {
  // alwaysBounceHorizontal makes the axis scroll even when the content and its insets fit.
  return alwaysBounceHorizontal_ || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
  return alwaysBounceVertical_ || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

Point ScrollView::rubberBanded(Point wanted) const {
  const Point least = minimumContentOffset(), most = maximumContentOffset();
  auto axis = [this](double value, double low, double high) {
    // Past a limit the content follows the finger half as far with bouncing, or not at all without
    // it: 40 points above a minimum of 0 gives -20.
    if (value < low) return bounces_ ? low + (value - low) / 2 : low;
    if (value > high) return bounces_ ? high + (value - high) / 2 : high;
    return value;
  };
  const Point now = contentOffset();
  // An axis that does not scroll keeps its current offset whatever the finger does.
  return {scrollsHorizontally() ? axis(wanted.x, least.x, most.x) : now.x,
          scrollsVertically() ? axis(wanted.y, least.y, most.y) : now.y};
}

void ScrollView::handlePan(PanGestureRecognizer& pan) {
  switch (pan.state()) {
    case GestureState::Began:
      stopMotion();
      tracking_ = dragging_ = true;
      dragStartOffset_ = contentOffset();
      if (delegate_ != nullptr) delegate_->scrollViewWillBeginDragging(*this);
      // Began also applies the first translation.
      [[fallthrough]];
    case GestureState::Changed: {
      // A Changed that arrives without a handled Began, while dragging_ is false, is ignored.
      if (!dragging_) return;
      const Point moved = pan.translationInView(nullptr);
      // The offset is computed from the whole translation since the drag began, not from step
      // deltas, so rubber banding never compounds.
      setContentOffset(rubberBanded({dragStartOffset_.x - moved.x, dragStartOffset_.y - moved.y}));
      break;
    }
    case GestureState::Ended:
    case GestureState::Cancelled: {
      if (!dragging_) return;
      tracking_ = dragging_ = false;
      Point velocity{};
      // A cancelled pan releases with zero velocity, so it can only snap to a page or spring back.
      if (pan.state() == GestureState::Ended) {
        const Point finger = pan.velocityInView(nullptr);
        // The finger's velocity is negated because the offset moves opposite to the finger; an
        // axis that cannot scroll gets zero.
        velocity = {scrollsHorizontally() ? -finger.x : 0, scrollsVertically() ? -finger.y : 0};
      }
      release(velocity);
      break;
    }
    default:
      break;
  }
}

Point ScrollView::pageTarget(Point velocity) const {
  const Rect b = bounds();
  auto axis = [](double offset, double page, double speed) {
    if (page <= 0) return offset;
    double index = 0;
    // Above the flick speed the target is one page past the current one in the direction of
    // travel; the 1e-9 keeps an offset lying exactly on a page from counting as partway. With
    // 320-point pages and offset 330: speed 300 gives floor(1.03) + 1 = 2, so 640; speed 0 rounds
    // to page 1, so 320.
    if (speed > kPageFlickVelocity) index = std::floor(offset / page + 1e-9) + 1;
    else if (speed < -kPageFlickVelocity) index = std::ceil(offset / page - 1e-9) - 1;
    else index = std::round(offset / page);
    return index * page;
  };
  const Point now = contentOffset();
  return clamped({scrollsHorizontally() ? axis(now.x, b.width(), velocity.x) : now.x,
                  scrollsVertically() ? axis(now.y, b.height(), velocity.y) : now.y});
}

void ScrollView::release(Point velocity) {
  const Point now = contentOffset();
  Point target = now;
  bool moves = false;
  bool momentum = false;
  if (pagingEnabled_) {
    target = pageTarget(velocity);
    moves = target != now;
  } else if (clamped(now) != now) {
    target = clamped(now);
    moves = true;
  } else if (std::hypot(velocity.x, velocity.y) > kMinimumVelocity) {
    moves = momentum = true;
  }
  // The delegate learns whether movement follows before any of it starts.
  if (delegate_ != nullptr) delegate_->scrollViewDidEndDragging(*this, moves);
  if (!moves) return;
  decelerating_ = true;
  if (delegate_ != nullptr) delegate_->scrollViewWillBeginDecelerating(*this);
  // Springing back and page snapping run as timed animations but are reported as deceleration.
  if (momentum) decelerate(velocity);
  else animateTo(target, pagingEnabled_ ? kPageSnapSeconds : kBounceBackSeconds, Motion::Deceleration);
}

void ScrollView::animateTo(Point target, double duration, Motion motion) {
  motion_ = motion;
  // Bumping motionNumber_ marks any earlier motion as replaced, so a step still running for it
  // stops at its check.
  ++motionNumber_;
  from_ = contentOffset();
  to_ = target;
  startTime_ = platform::dispatch::now();
  duration_ = duration;
  scheduleStep();
}

void ScrollView::decelerate(Point velocity) {
  motion_ = Motion::Deceleration;
  ++motionNumber_;
  velocity_ = velocity;
  duration_ = 0;  // no fixed end: runs until the velocity dies
  startTime_ = platform::dispatch::now();
  scheduleStep();
}

void ScrollView::scheduleStep() {
  // The timer is a member: it stops when the view goes, so `this` is alive whenever it fires.
  timer_.start(kStepSeconds, [this] { step(); });
}

void ScrollView::step() {
  // The delegate hears of every step and may drop the last owner of this view, or stop or replace
  // the movement: the view stays alive until the step ends, and a step whose movement has been
  // stopped or replaced meanwhile ends at once.
  const auto keep = weak_from_this().lock();
  // Copied before setContentOffset, whose delegate call may bump motionNumber_.
  const std::uint64_t motion = motionNumber_;
  const double now = platform::dispatch::now();
  if (duration_ > 0) {
    // Progress runs from 0 to 1 over the duration, and the last step lands exactly on to_.
    const double t = std::clamp((now - startTime_) / duration_, 0.0, 1.0);
    const double k = easeOut(t);
    setContentOffset({from_.x + (to_.x - from_.x) * k, from_.y + (to_.y - from_.y) * k});
    // A delegate that stopped or replaced the motion now owns it: this step must neither finish
    // nor reschedule.
    if (motion != motionNumber_) return;
    if (t >= 1) {
      finishMotion();
      return;
    }
  } else {
    // Velocity is applied over the real time since the last step rather than an assumed 1/60 s, so
    // a late timer does not slow the coast.
    const double dt = now - startTime_;
    startTime_ = now;
    const Point before = contentOffset();
    const Point wanted{before.x + velocity_.x * dt, before.y + velocity_.y * dt};
    const Point inside = clamped(wanted);
    setContentOffset(inside);
    if (motion != motionNumber_) return;
    // The decay follows elapsed milliseconds: over about 16.7 ms the velocity keeps 0.998^16.7,
    // about 0.967 of itself.
    const double decay = std::pow(kDecelerationPerMillisecond, dt * 1000);
    // An axis that hit a limit drops to zero velocity, so a coast stops at the edge without
    // bouncing.
    velocity_ = {inside.x == wanted.x ? velocity_.x * decay : 0, inside.y == wanted.y ? velocity_.y * decay : 0};
    // For example, 1000 points per second falls below 20 after ln(0.02) / ln(0.998), about 1954
    // ms.
    if (std::hypot(velocity_.x, velocity_.y) < kMinimumVelocity) {
      finishMotion();
      return;
    }
  }
  scheduleStep();
}

void ScrollView::stopMotion() {
  if (motion_ == Motion::None) return;
  // Unlike finishMotion, this sends no end callback to the delegate.
  timer_.stop();
  motion_ = Motion::None;
  ++motionNumber_;
  decelerating_ = false;
}

void ScrollView::finishMotion() {
  // The motion is read before the reset so the matching callback is chosen; the state is cleared
  // before the delegate call, which may start a new motion.
  const Motion ended = motion_;
  motion_ = Motion::None;
  ++motionNumber_;
  timer_.stop();
  if (ended == Motion::Deceleration) {
    decelerating_ = false;
    if (delegate_ != nullptr) delegate_->scrollViewDidEndDecelerating(*this);
  } else if (ended == Motion::Animation) {
    if (delegate_ != nullptr) delegate_->scrollViewDidEndScrollingAnimation(*this);
  }
}

}  // namespace ui
