#pragma once
// Recognises a swipe up from the bottom edge of its view (the home screen's way to its wallpaper
// strip): a single touch that begins within kEdgePoints of the bottom edge and moves up by
// kSwipePoints, more up than sideways. It recognises at once (discrete: its actions run once) and
// the view's touch is cancelled then; any other touch fails it at once or at its end and goes to
// the views below as it would without it.

#include "platform/ui/GestureRecognizer.h"

namespace home {

class BottomEdgeSwipeRecognizer : public ui::GestureRecognizer {
 public:
  static constexpr double kEdgePoints = 20;
  static constexpr double kSwipePoints = 40;

  using ui::GestureRecognizer::GestureRecognizer;

  void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
  void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;

 private:
  platform::Point start_;  // in the view's coordinates
};

}  // namespace home
