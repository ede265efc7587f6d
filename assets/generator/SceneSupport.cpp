// Helpers of the generator's scenes.

#include "assets/generator/SceneSupport.h"

namespace assets {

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
  if (stops.empty() || radius <= 0) return;
  constexpr double kEdge = 0.97;  // the last 3 % of the radius fade out
  platform::GradientStops shaded;
  for (const auto& [position, color] : stops) shaded.emplace_back(position * kEdge, color);
  shaded.emplace_back(1.0, stops.back().second.withAlpha(0));
  context.fillRadialGradient(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), center, radius, shaded);
}

void caption(GraphicsContext& context, Size size, std::string_view title) {
  const double band = 46;
  verticalGradient(context, Rect(0, size.height - band, size.width, band),
                   {{0, Color(0, 0, 0, 0)}, {1, Color(0, 0, 0, 0.6)}});
  const auto font = platform::Font::boldSystemFont(16);
  context.drawText(title, Rect(21, size.height - 34 + 1, size.width - 42, 22), font, Color(0, 0, 0, 0.5));
  context.drawText(title, Rect(20, size.height - 34, size.width - 40, 22), font, Color::white());
}

}  // namespace assets
