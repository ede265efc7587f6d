#pragma once
// Private to the platform library: timed animations of layer properties on the dispatch clock.
//
// View::animate opens an animation context; every change of an animatable layer property made
// inside it is recorded with its value shown before (the presentation value) and after (the
// model value), and the presentation interpolates between them from start (now + delay) over the
// duration. The completion runs on the main queue when the animation ends, or with false at once
// when a later change to the same property of the same layer replaces the animation.

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"

namespace ui {

class Animator {
 public:
  enum class Property { Position, Bounds, Transform, Opacity, BackgroundColor };
  static constexpr std::size_t kPropertyCount = 5;

  static Animator& shared();

  void animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion,
               double delay, AnimationCurve curve);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

  // A layer's setter: `apply` assigns the new model value. Inside an animation context the change
  // is recorded; outside it the change is immediate and replaces a running animation.
  template <typename Apply>
  void change(Layer& layer, Property property, Apply&& apply) {
    if (!animating()) {
      apply();
      cancel(layer, property);
      return;
    }
    const Value from = presentationValue(layer, property);
    apply();
    record(layer, property, from);
  }

  // Overrides the presentation values of the layer's running animations.
  void applyTo(const Layer& layer, Layer::Presentation& presentation) const;
  // Forgets the animations of a layer that goes away.
  void forget(const Layer* layer);
  bool running() const { return runningCount_.load(std::memory_order_relaxed) > 0; }

  // Curve: progress 0...1 in, eased progress out.
  static double ease(AnimationCurve curve, double t);

 private:
  using Value = std::variant<Point, Rect, AffineTransform, double, Color>;
  struct Group {
    std::function<void(bool)> completion;
    bool done = false;
  };
  struct Running {
    Value from, to;
    double start = 0, duration = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::shared_ptr<Group> group;
  };
  struct Context {
    double duration = 0, delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    std::shared_ptr<Group> group;
  };
  using Slots = std::array<std::optional<Running>, kPropertyCount>;

  Animator() = default;
  // Inside a context that animates (an immediate context has no group).
  bool animating() const { return enabled_ && !contexts_.empty() && contexts_.back().group; }
  static Value modelValue(const Layer& layer, Property property);
  Value presentationValue(const Layer& layer, Property property) const;
  void record(Layer& layer, Property property, const Value& from);
  void cancel(const Layer& layer, Property property);
  void interrupt(const std::shared_ptr<Group>& group);
  void finish(const std::shared_ptr<Group>& group);
  void updateCount();

  bool enabled_ = true;
  std::vector<Context> contexts_;
  std::unordered_map<const Layer*, Slots> running_;
  std::atomic<std::size_t> runningCount_{0};
};

}  // namespace ui
