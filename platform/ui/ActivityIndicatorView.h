#pragma once
// The activity indicator: twelve spokes whose brightest one turns once a second on the dispatch
// clock while the view animates. Hidden while stopped when `hidesWhenStopped` is set (the
// default).

#include <optional>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/View.h"

namespace ui {

class ActivityIndicatorView : public View {
 public:
  enum class Style { WhiteLarge, White, Gray };
  static constexpr int kSpokeCount = 12;

  explicit ActivityIndicatorView(Style style = Style::White);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  Style activityIndicatorViewStyle() const { return style_; }
  void setActivityIndicatorViewStyle(Style style);
  // The spokes' colour; the style's colour when none is set.
  Color color() const;
  void setColor(std::optional<Color> color);
  // Index of the brightest spoke now (advances by one every 1/12 s while animating).
  int phase() const { return phase_; }

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "UIActivityIndicatorView"; }

 private:
  void scheduleTick();

  Style style_;
  std::optional<Color> color_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  int phase_ = 0;
  platform::dispatch::OwnedTimer timer_;  // the next tick; stops when the view goes
};

}  // namespace ui
