#include "platform/sprite/Action.h"

#include <algorithm>
#include <limits>

#include "platform/sprite/Node.h"

namespace sprite {

namespace {

// The part of a run of `duration` done after `elapsed` seconds, 0 to 1.
double progress(double elapsed, double duration) {
  if (duration <= 0) return 1;
  return std::clamp(elapsed / duration, 0.0, 1.0);
}

class RotateBy : public Action {
 public:
  RotateBy(double radians, double duration) : radians_(radians), duration_(std::max(0.0, duration)) {}
  double duration() const override { return duration_; }

  std::unique_ptr<Run> start() const override { return std::make_unique<RotateRun>(*this); }

 private:
  // Turns by the part of the angle that the progress since the last call adds, so the turns of
  // several runs on one node add up.
  class RotateRun : public Run {
   public:
    explicit RotateRun(const RotateBy& action) : radians_(action.radians_), duration_(action.duration_) {}
    bool advance(Node& node, double elapsed) override {
      const double done = progress(elapsed, duration_);
      if (done > applied_) {
        node.setZRotation(node.zRotation() + radians_ * (done - applied_));
        applied_ = done;
      }
      return done >= 1;
    }

   private:
    double radians_, duration_;
    double applied_ = 0;
  };

  double radians_, duration_;
};

class Repeat : public Action {
 public:
  // count 0 with `forever` repeats without end.
  Repeat(std::shared_ptr<Action> action, std::size_t count, bool forever)
      : action_(std::move(action)), count_(count), forever_(forever) {}

  double duration() const override {
    if (!action_) return 0;
    if (forever_) return std::numeric_limits<double>::infinity();
    return action_->duration() * static_cast<double>(count_);
  }

  std::unique_ptr<Run> start() const override { return std::make_unique<RepeatRun>(*this); }

 private:
  class RepeatRun : public Run {
   public:
    explicit RepeatRun(const Repeat& repeat) : action_(repeat.action_), count_(repeat.count_), forever_(repeat.forever_) {}

    bool advance(Node& node, double elapsed) override {
      if (!action_ || (!forever_ && completed_ >= count_)) return true;
      const double length = action_->duration();
      while (true) {
        if (!current_) current_ = action_->start();
        if (!current_->advance(node, elapsed - iterationStart_)) return false;
        current_.reset();
        ++completed_;
        iterationStart_ += length;
        if (!forever_ && completed_ >= count_) return true;
        if (forever_ && length <= 0) return false;  // an instant action repeats once a frame
      }
    }

   private:
    std::shared_ptr<Action> action_;
    std::size_t count_;
    bool forever_;
    std::unique_ptr<Run> current_;
    std::size_t completed_ = 0;
    double iterationStart_ = 0;  // seconds after the run's start at which the current pass began
  };

  std::shared_ptr<Action> action_;
  std::size_t count_;
  bool forever_;
};

}  // namespace

std::shared_ptr<Action> Action::rotateByAngle(double radians, double duration) {
  return std::make_shared<RotateBy>(radians, duration);
}

std::shared_ptr<Action> Action::repeatActionForever(std::shared_ptr<Action> action) {
  return std::make_shared<Repeat>(std::move(action), 0, true);
}

std::shared_ptr<Action> Action::repeatAction(std::shared_ptr<Action> action, std::size_t count) {
  return std::make_shared<Repeat>(std::move(action), count, false);
}

}  // namespace sprite
