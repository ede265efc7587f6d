#pragma once
// Gesture recognizers attached to views: tap and pan. They see the touches of their view (and its
// subviews) before the view does; once one recognises, the view's touches are cancelled.

#include <functional>
#include <memory>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/ui/Responder.h"

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };
inline constexpr GestureState GestureRecognized = GestureState::Ended;

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  explicit GestureRecognizer(Action action = {});
  virtual ~GestureRecognizer() = default;

  void addTarget(Action action);
  GestureState state() const { return state_; }
  View* view() const { return view_; }  // non-owning; set by View::addGestureRecognizer
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  platform::Point locationInView(const View* view) const;
  // Optional delegate hook: may the recognizer begin? (default yes)
  std::function<bool(GestureRecognizer&)> shouldBegin;

  // Fed by the window.
  virtual void touchesBegan(const TouchSet& touches, const Event& event) = 0;
  virtual void touchesMoved(const TouchSet& touches, const Event& event) = 0;
  virtual void touchesEnded(const TouchSet& touches, const Event& event) = 0;
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // Back to Possible after an end, a cancel or a failure.
  virtual void reset();

 protected:
  // Sets the state and sends the actions where the platform does (Began, Changed, Ended,
  // Cancelled; a discrete recognizer sends on Ended).
  void setState(GestureState state);
  platform::Point lastLocation_;  // window coordinates

 private:
  friend class View;
  GestureState state_ = GestureState::Possible;
  View* view_ = nullptr;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  std::vector<Action> actions_;
};

// Recognises a tap: touch-down and lift-off within a small distance (10 points) of each other.
class TapGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired = 1;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;

 private:
  platform::Point start_;
};

// Recognises a drag that moves at least 10 points: Began, Changed with every move, Ended.
class PanGestureRecognizer : public GestureRecognizer {
 public:
  using GestureRecognizer::GestureRecognizer;
  // Movement since the start (or since the last setTranslation) in the view's coordinates.
  platform::Point translationInView(const View* view) const;
  void setTranslation(platform::Point translation, const View* view);
  // Points per second in the view's coordinates, from the last moves.
  platform::Point velocityInView(const View* view) const;
  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void reset() override;

 private:
  platform::Point start_;     // window coordinates of the translation's origin
  platform::Point velocity_;  // window points per second
  double lastTime_ = 0;
};

}  // namespace ui
