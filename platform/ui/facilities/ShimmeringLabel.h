#pragma once
// The shimmering label: a label whose text carries a band of the shimmer colour that sweeps from
// left to right once every shimmer period, on the dispatch clock, while it shimmers.

#include <optional>

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/Label.h"

namespace ui {

class ShimmeringLabel : public Label {
 public:
  explicit ShimmeringLabel(Rect frame = {});

  Color shimmerColor() const { return shimmerColor_; }
  void setShimmerColor(Color color);
  // Seconds for one sweep of the band across the text (default 2).
  double shimmerPeriod() const { return shimmerPeriod_; }
  void setShimmerPeriod(double seconds);

  // Starting again restarts the sweep at the left edge.
  void startShimmering();
  void stopShimmering();
  bool isShimmering() const { return shimmering_; }

  // Width of the band as a part of the text's width.
  static constexpr double kBandFraction = 0.35;
  // The band's centre in the label's bounds coordinates now, or nullopt while not shimmering.
  // It runs from half a band left of the text to half a band right of it in each period.
  std::optional<double> bandCenterX() const;

  void drawTextInRect(GraphicsContext& context, Rect rect) override;
  std::string className() const override { return "ShimmeringLabel"; }

 private:
  void scheduleFrame();
  double bandWidth(Rect textRect) const;

  Color shimmerColor_ = Color::white();
  double shimmerPeriod_ = 2.0;
  bool shimmering_ = false;
  double startTime_ = 0;
  platform::dispatch::OwnedTimer frameTimer_;  // the next frame; stops when the label goes
};

}  // namespace ui
