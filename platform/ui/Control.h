#pragma once
// Controls: views that track a touch and send actions for control events (touch down, touch up
// inside or outside, value changed ...). A control is highlighted while the tracked touch is
// inside its bounds; a disabled control tracks nothing.

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

enum ControlEvents : unsigned {
  ControlEventTouchDown = 1u << 0,
  ControlEventTouchDownRepeat = 1u << 1,
  ControlEventTouchDragInside = 1u << 2,
  ControlEventTouchDragOutside = 1u << 3,
  ControlEventTouchDragEnter = 1u << 4,
  ControlEventTouchDragExit = 1u << 5,
  ControlEventTouchUpInside = 1u << 6,
  ControlEventTouchUpOutside = 1u << 7,
  ControlEventTouchCancel = 1u << 8,
  ControlEventValueChanged = 1u << 12,
  ControlEventAllTouchEvents = 0x0FFFu,
  ControlEventAllEvents = 0xFFFFFFFFu,
};

// Control states, combined as bits (Normal is no bit).
enum ControlState : unsigned {
  ControlStateNormal = 0,
  ControlStateHighlighted = 1u << 0,
  ControlStateDisabled = 1u << 1,
  ControlStateSelected = 1u << 2,
};

class Control : public View {
 public:
  // An action receives the control that sent it.
  using Action = std::function<void(Control& sender)>;
  using ActionId = std::size_t;

  explicit Control(Rect frame = {});

  // Adds an action for the events. `target` (not owned, may be null) only identifies the
  // action for removeTarget. Returns an id for removeAction.
  ActionId addTarget(Action action, unsigned events, const void* target = nullptr);
  // Removes the target's actions for the events; a null target removes every action for them.
  void removeTarget(const void* target, unsigned events = ControlEventAllEvents);
  void removeAction(ActionId id);
  // The events that have at least one action.
  unsigned allControlEvents() const;
  // Sends the actions registered for any of the events, in the order they were added.
  void sendActionsForControlEvents(unsigned events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  virtual void setHighlighted(bool highlighted);
  // Highlighted, disabled and selected bits of the current state.
  unsigned state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  // Tracking hooks, in the control's coordinates. beginTracking returns whether to go on.
  virtual bool beginTrackingWithTouch(const Touch& touch, const Event* event);
  virtual bool continueTrackingWithTouch(const Touch& touch, const Event* event);
  virtual void endTrackingWithTouch(const Touch* touch, const Event* event);
  virtual void cancelTrackingWithEvent(const Event* event);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;

  std::string className() const override { return "UIControl"; }

 protected:
  // Called when the state bits change (subclasses redraw or relayout).
  virtual void stateDidChange() {}

 private:
  struct Target {
    ActionId id;
    const void* target;
    unsigned events;
    Action action;
  };
  std::vector<Target> targets_;
  ActionId nextId_ = 1;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  const Touch* trackedTouch_ = nullptr;
};

}  // namespace ui
