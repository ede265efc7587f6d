#pragma once
// The scroll view: shows a part of its content, of `contentSize`, through its bounds, whose
// origin is the content offset. A pan of the finger (its own pan recognizer, which cancels the
// touches of the subviews once the finger has moved) drags the content; on release it
// decelerates, snaps to a page when paging is on, and springs back inside the limits when it
// was pulled beyond them (with `bounces`; without, it stops at the limits). Every movement runs
// in steps of 1/60 s on the dispatch clock and tells the delegate.

#include <cstdint>
#include <memory>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/View.h"

namespace ui {

class ScrollView;

// The delegate hears of scrolling; every method is optional.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate) {
    (void)scrollView;
    (void)willDecelerate;
  }
  virtual void scrollViewWillBeginDecelerating(ScrollView& scrollView) { (void)scrollView; }
  virtual void scrollViewDidEndDecelerating(ScrollView& scrollView) { (void)scrollView; }
  // After an animated setContentOffset (or scroll to a row) has arrived.
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& scrollView) { (void)scrollView; }
};

class ScrollView : public View {
 public:
  explicit ScrollView(Rect frame = {});

  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  Point contentOffset() const { return bounds().origin; }
  void setContentOffset(Point offset);
  // Animated: moves there over 0.3 s; the delegate hears scrollViewDidEndScrollingAnimation.
  void setContentOffset(Point offset, bool animated);
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(EdgeInsets insets);
  // The least and greatest content offsets within the content and its insets.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // Scrolls the least distance that shows the rectangle (content coordinates).
  void scrollRectToVisible(Rect rect, bool animated);

  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  // Drag (and bounce) along an axis even when the content fits in it.
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled);
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }

  // Not owned; must outlive the view or be cleared.
  ScrollViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

  bool isTracking() const { return tracking_; }
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }

  std::string className() const override { return "UIScrollView"; }

 protected:
  // Called after every change of the content offset, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}

 private:
  enum class Motion { None, Animation, Deceleration };
  void handlePan(PanGestureRecognizer& pan);
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  // The offset the finger asks for, pulled at half speed beyond the limits (or held there).
  Point rubberBanded(Point wanted) const;
  Point clamped(Point offset) const;
  // The page offset to settle on after a release with a velocity (points per second).
  Point pageTarget(Point velocity) const;
  void release(Point velocity);
  void animateTo(Point target, double duration, Motion motion);
  void decelerate(Point velocity);
  void scheduleStep();
  void step();
  void stopMotion();
  void finishMotion();

  Size contentSize_;
  EdgeInsets contentInset_;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool scrollEnabled_ = true;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool scrollsToTop_ = true;
  ScrollViewDelegate* delegate_ = nullptr;
  std::shared_ptr<PanGestureRecognizer> pan_;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  Point dragStartOffset_;

  // The running movement.
  Motion motion_ = Motion::None;
  Point from_, to_;
  double startTime_ = 0, duration_ = 0;
  Point velocity_;  // points per second, during deceleration
  std::uint64_t motionNumber_ = 0;  // counts movements started and stopped
  platform::dispatch::OwnedTimer timer_;
};

}  // namespace ui
