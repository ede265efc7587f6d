#pragma once
// The common part of the pull-to-refresh and load-more extensions of a scroll view: a strip
// added to the scroll view that watches its scrolling, with a state (stopped, triggered,
// loading), an action handler run when a pull is released in the triggered state, custom views
// per state, and observers of the state (standing in for key-value observing of "state").
//
// The strip follows the scroll view's own pan: it hears every step of a drag and its release,
// after the scroll view has moved. Code that moves the offset otherwise calls
// `scrollViewDidScroll()` to have it looked at.

#include <functional>
#include <map>
#include <memory>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

class ScrollExtensionView : public View {
 public:
  enum State : int { Stopped = 0, Triggered = 1, Loading = 2, All = 10 };
  static constexpr double kHeight = 60;
  using ActionHandler = std::function<void()>;
  using StateObserver = std::function<void(int newState)>;

  State state() const { return state_; }
  void setActionHandler(ActionHandler handler) { handler_ = std::move(handler); }

  // A view shown instead of the default content in a state (All: in every state); nullptr
  // removes it.
  void setCustomView(std::shared_ptr<View> view, int state);
  View* customViewForState(int state) const;

  // Observers hear every change of the state with the new value. Returns an id for removal.
  int addStateObserver(StateObserver observer);
  void removeStateObserver(int id);

  virtual void startAnimating() = 0;
  virtual void stopAnimating() = 0;
  // Looks at the scroll view's offset and drag and moves the state on.
  virtual void scrollViewDidScroll() = 0;

  // The scroll view this strip belongs to (its superview), or nullptr.
  ScrollView* scrollView() const;
  // The default spinner shown while loading without a custom view.
  ActivityIndicatorView& activityIndicatorView() const { return *spinner_; }

  void layoutSubviews() override;

 protected:
  explicit ScrollExtensionView(Rect frame);
  // Makes the strip follow the scroll view's pan (called once it is a subview).
  void followPan(ScrollView& scrollView);
  // Sets the state, shows its content, tells the subclass and the observers; no-op when equal.
  void setState(State state);
  virtual void stateDidChange(State previous) = 0;
  void runActionHandler();

 private:
  void showContentForState();

  State state_ = Stopped;
  ActionHandler handler_;
  std::map<int, std::shared_ptr<View>> customViews_;  // by state 0...2
  std::shared_ptr<View> shownCustomView_;
  std::map<int, StateObserver> observers_;
  int nextObserverId_ = 1;
  std::shared_ptr<ActivityIndicatorView> spinner_;
  bool following_ = false;
};

}  // namespace ui
