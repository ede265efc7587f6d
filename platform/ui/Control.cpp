/*
 * Turns touch callbacks into control events. The first touch of a touch-down is tracked by
 * identity until it ends or is cancelled, the highlight follows whether it is inside the bounds,
 * and each step sends the matching events to the registered actions. Actions are kept in the order
 * added, each with its event bits, an optional identifying target and an id; each real change of
 * the enabled, selected or highlighted flag calls stateDidChange once.
 */
#include "platform/ui/Control.h"

#include <algorithm>

namespace ui {

namespace {

// Matches by pointer identity with the Touch object that touchesBegan stored.
const Touch* findTouch(const TouchSet& touches, const Touch* wanted) {
  for (const auto& touch : touches) {
    if (touch.get() == wanted) return touch.get();
  }
  return nullptr;
}

}  // namespace

Control::Control(Rect frame) : View(frame) {}

Control::ActionId Control::addTarget(Action action, unsigned events, const void* target) {
  const ActionId id = nextId_++;
  targets_.push_back({id, target, events, std::move(action)});
  return id;
}

// Only the given event bits are cleared: an entry for TouchDown | TouchUpInside asked to drop
// TouchDown keeps TouchUpInside, and entries left with no bits are erased.
void Control::removeTarget(const void* target, unsigned events) {
  for (auto& entry : targets_) {
    if (target == nullptr || entry.target == target) entry.events &= ~events;
  }
  std::erase_if(targets_, [](const Target& entry) { return entry.events == 0; });
}

void Control::removeAction(ActionId id) {
  std::erase_if(targets_, [id](const Target& entry) { return entry.id == id; });
}

unsigned Control::allControlEvents() const {
  unsigned events = 0;
  for (const auto& entry : targets_) events |= entry.events;
  return events;
}

void Control::sendActionsForControlEvents(unsigned events) {
  // A copy: an action may add or remove actions, or drop the last owner of the control.
  const auto keepAlive = weak_from_this().lock();
  std::vector<Action> due;
  for (const auto& entry : targets_) {
    if ((entry.events & events) != 0 && entry.action) due.push_back(entry.action);
  }
  for (auto& action : due) action(*this);
}

void Control::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // Disabling mid-track drops the tracked touch and clears the highlight directly, so
  // stateDidChange runs once; a later end of that touch then finds nothing to match.
  if (!enabled_ && tracking_) {
    tracking_ = false;
    trackedTouch_ = nullptr;
    highlighted_ = false;
  }
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  stateDidChange();
}

// Example: highlighted and selected gives 1 | 4 = 5.
unsigned Control::state() const {
  unsigned bits = ControlStateNormal;
  if (highlighted_) bits |= ControlStateHighlighted;
  if (!enabled_) bits |= ControlStateDisabled;
  if (selected_) bits |= ControlStateSelected;
  return bits;
}

bool Control::beginTrackingWithTouch(const Touch&, const Event*) { return true; }
bool Control::continueTrackingWithTouch(const Touch&, const Event*) { return true; }
void Control::endTrackingWithTouch(const Touch*, const Event*) {}
void Control::cancelTrackingWithEvent(const Event*) {}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
  // Only one touch is tracked at a time; touch-downs while one is tracked are ignored.
  if (!enabled_ || trackedTouch_ != nullptr || touches.empty()) return;
  const Touch& touch = *touches.front();
  trackedTouch_ = &touch;
  touchInside_ = true;
  // The hook's answer only sets tracking_; the highlight and TouchDown are sent either way.
  tracking_ = beginTrackingWithTouch(touch, &event);
  setHighlighted(true);
  unsigned events = ControlEventTouchDown;
  if (touch.tapCount() > 1) events |= ControlEventTouchDownRepeat;
  sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
  const Touch* touch = findTouch(touches, trackedTouch_);
  if (touch == nullptr || !enabled_) return;
  const bool wasInside = touchInside_;
  touchInside_ = pointInside(touch->locationInView(this), &event);
  setHighlighted(touchInside_);
  if (tracking_) tracking_ = continueTrackingWithTouch(*touch, &event);
  unsigned events = touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
  // Enter and exit are added only on a crossing: moving from inside to outside sends
  // TouchDragOutside | TouchDragExit.
  if (wasInside != touchInside_) events |= touchInside_ ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
  const Touch* touch = findTouch(touches, trackedTouch_);
  if (touch == nullptr) return;
  touchInside_ = pointInside(touch->locationInView(this), &event);
  // Tracking is cleared before the hook and the actions run, so they see a control that is no
  // longer tracking; a disabled control sends no touch-up event.
  trackedTouch_ = nullptr;
  tracking_ = false;
  setHighlighted(false);
  endTrackingWithTouch(touch, &event);
  if (enabled_) sendActionsForControlEvents(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
  touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (findTouch(touches, trackedTouch_) == nullptr) return;
  trackedTouch_ = nullptr;
  tracking_ = false;
  touchInside_ = false;
  setHighlighted(false);
  cancelTrackingWithEvent(&event);
  // Unlike touch-up, the cancel is sent whether or not the control is enabled.
  sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
