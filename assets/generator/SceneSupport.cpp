// Helpers of the generator's scenes.

#include "assets/generator/SceneSupport.h"

namespace assets {

// The scene always sees `designWidth` and a height scaled by the same factor. For example, 640 by
// 1136 at width 320 gives factor 2 and a 320 by 568 design.
Draw designedAtWidth(double designWidth, Scene scene) {
  return [designWidth, scene = std::move(scene)](GraphicsContext& context, Size points) {
    const double factor = points.width / designWidth;
    context.save();
    context.scale(factor, factor);
    scene(context, {designWidth, points.height / factor});
    context.restore();
  };
}

void radialDisc(GraphicsContext& context, Point center, double radius, const platform::GradientStops& stops) {
  // Empty stops or a radius of zero or less draw nothing.
  if (stops.empty() || radius <= 0) return;
  constexpr double kEdge = 0.97;  // the last 3 % of the radius fade out
  platform::GradientStops shaded;
  // Each stop is pulled in to 97 % of the radius, and a transparent copy of the last colour is
  // added at 1. Stops 0, 0.6 and 1 become 0, 0.582, 0.97 and 1.
  for (const auto& [position, color] : stops) shaded.emplace_back(position * kEdge, color);
  shaded.emplace_back(1.0, stops.back().second.withAlpha(0));
  context.fillRadialGradient(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), center, radius, shaded);
}

}  // namespace assets
