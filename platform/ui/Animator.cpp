/*
 * Runs implicit layer animations. animate() pushes a Context (duration, delay, curve, group) while
 * the caller's block changes layer properties. Each recorded change stores a from/to Running entry
 * per layer and property in running_. applyTo() blends those entries into a layer's presentation
 * at the dispatch clock's now. A timer set for delay plus duration calls finish(), which drops the
 * group's entries and completes it with true. Replacing or cancelling an entry interrupts its
 * group, whose completion is posted with false; done ensures a group completes only once.
 */
#include "platform/ui/Animator.h"

#include <algorithm>
#include <utility>

#include "platform/ui/DisplayState.h"

namespace ui {

namespace dispatch = platform::dispatch;

namespace {

// Declared only; each animatable value type gets its own specialisation below.
template <typename T>
T blend(const T& from, const T& to, double t);

template <>
Point blend(const Point& from, const Point& to, double t) {
  return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}
template <>
Rect blend(const Rect& from, const Rect& to, double t) {
  auto m = [t](double a, double b) { return a + (b - a) * t; };
  return {m(from.x(), to.x()), m(from.y(), to.y()), m(from.width(), to.width()), m(from.height(), to.height())};
}
template <>
AffineTransform blend(const AffineTransform& from, const AffineTransform& to, double t) {
  // Transforms and colours blend through their own interpolated rather than field by field.
  return from.interpolated(to, t);
}
template <>
double blend(const double& from, const double& to, double t) {
  return from + (to - from) * t;
}
template <>
Color blend(const Color& from, const Color& to, double t) {
  return from.interpolated(to, t);
}

}  // namespace

Animator& Animator::shared() {
  // Never destroyed: layers held by statics may go away after it at exit.
  static Animator* animator = new Animator();
  return *animator;
}

double Animator::ease(AnimationCurve curve, double t) {
  // Clamping first keeps t before the start at 0 and t past the end at 1.
  t = std::clamp(t, 0.0, 1.0);
  switch (curve) {
    // Smoothstep, with zero slope at both ends; e.g. t = 0.25 gives 0.15625.
    case AnimationCurve::EaseInOut: return t * t * (3 - 2 * t);
    case AnimationCurve::EaseIn: return t * t;
    case AnimationCurve::EaseOut: return 1 - (1 - t) * (1 - t);
    case AnimationCurve::Linear: break;
  }
  return t;
}

void Animator::animate(double duration, const std::function<void()>& animations,
                       std::function<void(bool)> completion, double delay, AnimationCurve curve) {
  duration = std::max(0.0, duration);
  delay = std::max(0.0, delay);
  if (!enabled_ || (duration <= 0 && delay <= 0)) {
    // Immediate: the changes apply at once; the completion still comes later, as on the phone.
    contexts_.push_back({0, 0, curve, nullptr});
    if (animations) animations();
    contexts_.pop_back();
    // Posted to the main queue, so the completion runs after animate returns, never inside it.
    if (completion) dispatch::mainQueue()->async([completion = std::move(completion)] { completion(true); });
    return;
  }
  // One group is shared by every change made in this block, so its completion fires once for all
  // of them.
  auto group = std::make_shared<Group>();
  group->completion = std::move(completion);
  // contexts_ is a stack: nested animate calls record into the innermost context and then pop back
  // to the outer one.
  contexts_.push_back({duration, delay, curve, group});
  if (animations) animations();
  contexts_.pop_back();
  // `this` is safe: the shared animator is never destroyed.
  dispatch::after(delay + duration, [this, group] { finish(group); });
  markNeedsDisplay();
}

Animator::Value Animator::modelValue(const Layer& layer, Property property) {
  switch (property) {
    case Property::Position: return layer.position_;
    case Property::Bounds: return layer.bounds_;
    case Property::Transform: return layer.transform_;
    case Property::Opacity: return layer.opacity_;
    case Property::BackgroundColor: return layer.backgroundColor_;
  }
  return 0.0;
}

Animator::Value Animator::presentationValue(const Layer& layer, Property property) const {
  const Layer::Presentation p = layer.presentation();
  switch (property) {
    case Property::Position: return p.position;
    case Property::Bounds: return p.bounds;
    case Property::Transform: return p.transform;
    case Property::Opacity: return p.opacity;
    case Property::BackgroundColor: return p.backgroundColor;
  }
  return 0.0;
}

// to is read back from the layer's model, so record must be called after the property has already
// been set.
void Animator::record(Layer& layer, Property property, const Value& from) {
  const Context& context = contexts_.back();
  Value to = modelValue(layer, property);
  auto it = running_.find(&layer);
  std::optional<Running>* slot = it == running_.end() ? nullptr : &it->second[static_cast<std::size_t>(property)];
  // An unchanged value with nothing running adds no entry. If an entry is already running, it is
  // replaced, and the layer moves from from to the same value.
  if (from == to && (!slot || !*slot)) return;  // nothing to show
  if (slot && *slot) {
    auto replaced = (*slot)->group;
    slot->reset();
    // A block that sets the same property twice keeps its own group going; any other group is
    // interrupted.
    if (replaced != context.group) interrupt(replaced);
  }
  // Before start, applyTo holds t at 0, so a delayed animation shows from until its delay has
  // passed.
  Running running{from, std::move(to), dispatch::now() + context.delay, context.duration, context.curve, context.group};
  // operator[] creates the layer's slot array when it has no entries yet.
  running_[&layer][static_cast<std::size_t>(property)] = std::move(running);
  updateCount();
  markNeedsDisplay();
}

void Animator::cancel(const Layer& layer, Property property) {
  if (running_.empty()) return;
  auto it = running_.find(&layer);
  if (it == running_.end()) return;
  auto& slot = it->second[static_cast<std::size_t>(property)];
  if (!slot) return;
  auto group = slot->group;
  slot.reset();
  if (std::none_of(it->second.begin(), it->second.end(), [](const auto& s) { return s.has_value(); })) {
    // A layer is erased once its last slot empties, so running_.size() counts the layers that
    // still have something running.
    running_.erase(it);
  }
  updateCount();
  // Only this property stops; the group's other entries keep running until finish, but its
  // completion is posted with false now.
  interrupt(group);
}

void Animator::interrupt(const std::shared_ptr<Group>& group) {
  if (!group || group->done) return;
  group->done = true;
  if (group->completion) {
    // The completion is moved out, so neither a later finish nor another interrupt can call it
    // again.
    dispatch::mainQueue()->async([completion = std::move(group->completion)] { completion(false); });
  }
}

void Animator::finish(const std::shared_ptr<Group>& group) {
  for (auto it = running_.begin(); it != running_.end();) {
    bool any = false;
    for (auto& slot : it->second) {
      if (slot && slot->group == group) slot.reset();
      any = any || slot.has_value();
    }
    // Erasing layers left with no slots keeps the count in updateCount accurate.
    it = any ? std::next(it) : running_.erase(it);
  }
  updateCount();
  markNeedsDisplay();
  // An interrupted group already posted its completion with false, so it is not called again with
  // true.
  if (group->done) return;
  group->done = true;
  if (group->completion) {
    auto completion = std::move(group->completion);
    // Called directly from the timer callback rather than posted, unlike the other completions.
    completion(true);
  }
}

void Animator::applyTo(const Layer& layer, Layer::Presentation& presentation) const {
  if (running_.empty()) return;
  auto it = running_.find(&layer);
  if (it == running_.end()) return;
  const double now = dispatch::now();
  for (std::size_t i = 0; i < kPropertyCount; ++i) {
    const auto& slot = it->second[i];
    if (!slot) continue;
    double t = 0;
    // Before start, t stays 0, and a zero duration jumps straight to 1. E.g. duration 0.3 and 0.15
    // s past start give t = 0.5, which EaseInOut keeps at 0.5.
    if (now >= slot->start) t = slot->duration > 0 ? (now - slot->start) / slot->duration : 1;
    t = ease(slot->curve, t);
    switch (static_cast<Property>(i)) {
      case Property::Position:
        // std::get expects from and to to hold the type that modelValue and presentationValue give
        // for this property.
        presentation.position = blend(std::get<Point>(slot->from), std::get<Point>(slot->to), t);
        break;
      case Property::Bounds:
        presentation.bounds = blend(std::get<Rect>(slot->from), std::get<Rect>(slot->to), t);
        break;
      case Property::Transform:
        presentation.transform =
            blend(std::get<AffineTransform>(slot->from), std::get<AffineTransform>(slot->to), t);
        break;
      case Property::Opacity:
        presentation.opacity = blend(std::get<double>(slot->from), std::get<double>(slot->to), t);
        break;
      case Property::BackgroundColor:
        presentation.backgroundColor = blend(std::get<Color>(slot->from), std::get<Color>(slot->to), t);
        break;
    }
  }
}

void Animator::forget(const Layer* layer) {
  // Drops all of a layer's entries without interrupting their groups; those groups still complete
  // through finish.
  if (running_.erase(layer) > 0) updateCount();
}

// Mirrors the number of layers with running entries into an atomic, so it can be read without
// touching the map.
void Animator::updateCount() { runningCount_.store(running_.size(), std::memory_order_relaxed); }

bool animationsRunning() { return Animator::shared().running(); }

}  // namespace ui
