/*
 * Drives the recognizer's state from the touch callbacks: touchesBegan fails it unless one touch
 * starts in the bottom edge band, touchesMoved recognises once the touch has gone up far enough
 * and more up than sideways or fails it on drift, and touchesEnded fails a touch still undecided.
 */
#include "device/home/BottomEdgeSwipeRecognizer.h"

#include <cmath>

#include "platform/ui/View.h"

namespace home {

namespace {

// A touch may wander this far down or sideways before it is no swipe.
constexpr double kSlopPoints = 10;

}  // namespace

void BottomEdgeSwipeRecognizer::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  if (state() != ui::GestureState::Possible || touches.empty() || view() == nullptr) return;
  lastLocation_ = touches.front()->locationInView(nullptr);
  start_ = locationInView(view());
  // With bounds maxY 568, a start at y 550 passes (568 - 20 = 548) and one at 540 fails.
  if (event.allTouches.size() > 1 || start_.y < view()->bounds().maxY() - kEdgePoints) {
    setState(ui::GestureState::Failed);
  }
}

void BottomEdgeSwipeRecognizer::touchesMoved(const ui::TouchSet& touches, const ui::Event&) {
  if (state() != ui::GestureState::Possible || touches.empty() || view() == nullptr) return;
  lastLocation_ = touches.front()->locationInView(nullptr);
  const platform::Point at = locationInView(view());
  const double up = start_.y - at.y, sideways = std::fabs(at.x - start_.x);
  if (up >= kSwipePoints && up > sideways) {
    setState(ui::GestureRecognized);
  } else if (-up > kSlopPoints || sideways > kSwipePoints) {
    setState(ui::GestureState::Failed);
  }
}

void BottomEdgeSwipeRecognizer::touchesEnded(const ui::TouchSet&, const ui::Event&) {
  if (state() == ui::GestureState::Possible) setState(ui::GestureState::Failed);
}

}  // namespace home
