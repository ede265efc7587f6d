// The Classic replacement sets and their bokeh scene.

#include "assets/generator/ClassicSets.h"

#include <algorithm>
#include <string>

#include "assets/generator/SceneSupport.h"

namespace assets::classic {

namespace {

// Looked up by series - 1, so each entry's series field is its index plus one; colorsOf rotates
// the three colours per picture.
const ClassicSet kSets[kSeriesCount] = {
    {1, "Ocean", {Color(0.10, 0.42, 0.90), Color(0.10, 0.85, 0.95), Color(0.05, 0.70, 0.62)}},
    {2, "Meadow", {Color(0.25, 0.78, 0.30), Color(0.70, 0.92, 0.20), Color(0.96, 0.88, 0.30)}},
    {3, "Sunset", {Color(1.00, 0.50, 0.15), Color(1.00, 0.35, 0.55), Color(0.55, 0.25, 0.80)}},
    {4, "Ruby", {Color(0.90, 0.10, 0.20), Color(1.00, 0.35, 0.40), Color(0.60, 0.05, 0.25)}},
    {5, "Lavender", {Color(0.60, 0.40, 0.95), Color(0.80, 0.65, 1.00), Color(1.00, 0.55, 0.85)}},
    {6, "Amber", {Color(1.00, 0.72, 0.15), Color(0.95, 0.50, 0.10), Color(0.65, 0.38, 0.15)}},
    {7, "Aurora", {Color(0.20, 0.95, 0.55), Color(0.10, 0.70, 0.80), Color(0.60, 0.30, 0.95)}},
    {8, "Glacier", {Color(0.65, 0.82, 1.00), Color(0.90, 0.96, 1.00), Color(0.50, 0.90, 0.95)}},
    {9, "Candy", {Color(1.00, 0.45, 0.70), Color(0.45, 0.95, 0.80), Color(1.00, 0.92, 0.40)}},
    {10, "Midnight", {Color(0.15, 0.20, 0.65), Color(0.40, 0.30, 0.85), Color(0.75, 0.78, 0.88)}},
    {11, "Forest", {Color(0.10, 0.55, 0.25), Color(0.45, 0.65, 0.20), Color(0.90, 0.75, 0.30)}},
    {12, "Coral", {Color(1.00, 0.50, 0.42), Color(1.00, 0.75, 0.55), Color(0.20, 0.85, 0.80)}},
    {13, "Neon", {Color(1.00, 0.20, 0.85), Color(0.15, 0.95, 1.00), Color(0.25, 0.40, 1.00)}},
    {14, "Ember", {Color(1.00, 0.35, 0.10), Color(1.00, 0.80, 0.20), Color(0.70, 0.08, 0.05)}},
};

// The grey that positions 5 and 7 blend every colour with.
const Color kSilver(0.72, 0.74, 0.78);

// Positions 6 and 7 get the bright diagonal gradient, and 5 and 7 are silvered, so position 7 is
// both.
bool isGradient(int position) { return position >= 6; }
bool isSilver(int position) { return position == 5 || position == 7; }

// The set's colours as picture `position` uses them, the leading one first.
std::array<Color, 3> colorsOf(const ClassicSet& set, int position) {
  // Lead index: positions 1 to 3 take colours 0, 1, 2; position 4 takes 0; positions 5, 6, 7 give
  // (p - 1) % 3 = 1, 2, 0. The other two follow in cyclic order, so position 6 yields colours 2,
  // 0, 1.
  const int lead = position <= 3 ? position - 1 : position == 4 ? 0 : (position - 1) % 3;
  std::array<Color, 3> colors = {set.colors[static_cast<std::size_t>(lead)], set.colors[static_cast<std::size_t>((lead + 1) % 3)],
                                 set.colors[static_cast<std::size_t>((lead + 2) % 3)]};
  // Position 4's lead is replaced by a half-and-half mix of the first and third colours.
  if (position == 4) colors[0] = mix(set.colors[0], set.colors[2], 0.5);
  if (isSilver(position)) {
    for (Color& color : colors) color = mix(color, kSilver, 0.65);
  }
  return colors;
}

}  // namespace

// Out-of-range numbers are clamped into the table, so 0 gives Ocean and 20 gives Ember.
const ClassicSet& setOfSeries(int series) { return kSets[static_cast<std::size_t>(std::clamp(series, 1, kSeriesCount) - 1)]; }

// The swatch is the lead colour after rotation, mixing and silvering, so it matches what the
// picture is built around.
Color swatchColor(const ClassicSet& set, int position) { return colorsOf(set, position)[0]; }

void bokehScene(GraphicsContext& context, Size size, const ClassicSet& set, int position) {
  const double w = size.width, h = size.height;
  const auto colors = colorsOf(set, position);
  // Seeded by title and position, so every run draws the same glows and circles for a given
  // picture.
  Random random(seedOf(set.title) * 31 + static_cast<std::uint64_t>(position));
  // Gradient positions get a brighter diagonal fill over all three colours; the others a dark
  // vertical fill of the lead colour.
  if (isGradient(position)) {
    context.fillLinearGradient(Rect(0, 0, w, h), {0, 0}, {w, h},
                               {{0, darker(colors[0], 0.15)}, {0.5, darker(colors[1], 0.3)}, {1, darker(colors[2], 0.45)}});
  } else {
    verticalGradient(context, Rect(0, 0, w, h),
                     {{0, darker(colors[0], 0.80)}, {0.6, darker(colors[0], 0.55)}, {1, darker(mix(colors[0], colors[1], 0.4), 0.35)}});
  }
  for (int glow = 0; glow < 3; ++glow) {
    softDisc(context, {random.uniform(0, w), random.uniform(0, h)}, std::min(w, h) * random.uniform(0.5, 0.9),
             colors[static_cast<std::size_t>(glow)].withAlpha(isGradient(position) ? 0.2 : 0.3));
  }
  // Additive blending makes overlapping circles brighten each other instead of covering.
  context.setBlendMode(platform::BlendMode::Additive);
  // Larger canvases get more circles: 28 plus one per 4000 square units, so a 320 by 568 canvas
  // gets 28 + 45 = 73.
  const int circles = 28 + static_cast<int>(w * h / 4000);
  for (int i = 0; i < circles; ++i) {
    // About one circle in seven is enlarged 1.6 times.
    const double radius = random.uniform(6, 32) * (random.uniform() > 0.85 ? 1.6 : 1);
    const Point c{random.uniform(-10, w + 10), random.uniform(-10, h + 10)};
    const Color color = lighter(colors[static_cast<std::size_t>(random.below(3))], random.uniform(0, 0.35));
    const double alpha = random.uniform(0.08, isGradient(position) ? 0.22 : 0.30);
    fillCircle(context, c, radius, color.withAlpha(alpha));
    // The rim is inset by half its 1.2 width so it lies inside the fill; its alpha is 1.5 times
    // the fill's, capped at 1.
    strokeCircle(context, c, radius - 0.6, color.withAlpha(std::min(1.0, alpha * 1.5)), 1.2);
  }
  for (int i = 0; i < 24; ++i) {
    softDisc(context, {random.uniform(0, w), random.uniform(0, h)}, random.uniform(1.5, 4), Color(1, 1, 1, 0.55), 0.3);
  }
  // Back to normal blending so later drawing on this context is not additive.
  context.setBlendMode(platform::BlendMode::Normal);
}

void particle(GraphicsContext& context, Size size, Color tint) {
  const Point c{size.width / 2, size.height / 2};
  // A radius of 0.47 of the shorter side leaves a small margin; the stops give a bright centre, a
  // dimmer body, a bright rim near the edge and a softer outer edge.
  radialDisc(context, c, std::min(size.width, size.height) * 0.47,
             {{0, lighter(tint, 0.55).withAlpha(0.85)},
              {0.82, lighter(tint, 0.2).withAlpha(0.7)},
              {0.94, lighter(tint, 0.5).withAlpha(0.95)},
              {1, lighter(tint, 0.3).withAlpha(0.6)}});
}

}  // namespace assets::classic
