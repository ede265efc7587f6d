// The two fireworks wallpapers: golden chrysanthemum bursts over a city skyline (first theme) and
// neon peony rings mirrored in water (second theme).

#include <cmath>
#include <vector>

#include "assets/generator/CreativeScenes.h"

namespace assets::creative {

namespace {

// A theme's sky gradient ends, and the spark colours each burst picks from.
struct Theme {
  Color skyTop, skyBottom;
  std::vector<Color> sparks;
};

// Theme 0 is golden, and any other value is neon. Both are built once, as function statics.
const Theme& themeOf(int theme) {
  static const Theme kGolden{Color(0.02, 0.03, 0.10), Color(0.18, 0.09, 0.24),
                             {Color(1, 0.80, 0.30), Color(1, 0.36, 0.24), Color(1, 0.95, 0.85), Color(1, 0.56, 0.16)}};
  static const Theme kNeon{Color(0.0, 0.02, 0.06), Color(0.02, 0.15, 0.21),
                           {Color(1, 0.30, 0.76), Color(0.30, 0.90, 1), Color(0.52, 1, 0.45), Color(0.68, 0.46, 1)}};
  return theme == 0 ? kGolden : kNeon;
}

struct Burst {
  Point center;
  double radius;
  Color color;
};

// A chrysanthemum is a set of rays, each a line of 10 dots. The count is 26 plus
// `random.below(10)`.
void chrysanthemum(GraphicsContext& context, const Burst& burst, Random& random) {
  softDisc(context, burst.center, burst.radius * 0.9, burst.color.withAlpha(0.22));
  const int rays = 26 + random.below(10);
  // Dot and glow sizes scale with the burst: a radius of 50 gives scale 1, and a radius of 100
  // doubles them.
  const double scale = burst.radius / 50;
  for (int ray = 0; ray < rays; ++ray) {
    const double angle = 2 * kPi * ray / rays + random.uniform(-0.08, 0.08);
    const double length = burst.radius * random.uniform(0.8, 1.05);
    Point head{};
    // The dots run from t = 0.25 to 1 along the ray. They grow from 0.78 to 1.6 scale units, and
    // their alpha goes from about 0.17 to 0.87. The t² term makes the tip droop by 14% of the
    // radius.
    for (int step = 3; step <= 12; ++step) {
      const double t = step / 12.0;
      head = {burst.center.x + std::cos(angle) * length * t,
              burst.center.y + std::sin(angle) * length * t + burst.radius * 0.14 * t * t};
      fillCircle(context, head, (0.5 + 1.1 * t) * scale, burst.color.withAlpha(0.12 + 0.75 * t * t));
    }
    // `head` holds the last dot after the loop, so the bright glow lands on the ray's tip.
    softDisc(context, head, 5 * scale, lighter(burst.color, 0.5).withAlpha(0.6));
  }
  softDisc(context, burst.center, burst.radius * 0.18, Color(1, 1, 0.9, 0.55));
}

// A peony is two rings of dots: 28 at the full radius, and 18 at 0.62 of it in a lighter colour,
// turned 0.1 radian. Each dot has a faint spoke from the centre.
void peony(GraphicsContext& context, const Burst& burst, Random& random) {
  softDisc(context, burst.center, burst.radius * 0.35, Color(1, 1, 1, 0.30));
  const double rings[] = {1.0, 0.62};
  const int counts[] = {28, 18};
  for (int ring = 0; ring < 2; ++ring) {
    const Color color = ring == 0 ? burst.color : lighter(burst.color, 0.45);
    for (int i = 0; i < counts[ring]; ++i) {
      const double angle = 2 * kPi * i / counts[ring] + ring * 0.1;
      const double distance = burst.radius * rings[ring] * random.uniform(0.94, 1.04);
      const Point dot{burst.center.x + std::cos(angle) * distance, burst.center.y + std::sin(angle) * distance};
      strokeThickLine(context, burst.center, dot, 0.6, color.withAlpha(0.10));
      softDisc(context, dot, burst.radius * 0.08, color.withAlpha(0.55));
      fillCircle(context, dot, burst.radius * 0.026, lighter(color, 0.6));
    }
  }
}

// Buildings are laid left to right from x = −4, so the left edge is covered. Each building is 1
// point wider than its step, so neighbours overlap with no seam, and each reaches the bottom of
// the picture. Window cells on a 4.2 by 4.6 grid light up with a 22% chance.
void skyline(GraphicsContext& context, Size size, double horizon, Random& random) {
  const Color silhouette(0.03, 0.03, 0.06);
  for (double x = -4; x < size.width;) {
    const double width = random.uniform(size.width * 0.05, size.width * 0.11);
    const double top = horizon - random.uniform(size.height * 0.03, size.height * 0.15);
    context.fillRect(Rect(x, top, width + 1, size.height - top), silhouette);
    for (double wy = top + 4; wy < size.height - 3; wy += 4.6) {
      for (double wx = x + 2.5; wx < x + width - 2.5; wx += 4.2) {
        if (random.uniform() < 0.22) context.fillRect(Rect(wx, wy, 1.6, 2.2), Color(1, 0.85, 0.5, 0.75));
      }
    }
    x += width;
  }
}

// Draws the sea below the horizon, then one column of 16 streaks under each burst as its
// reflection.
void water(GraphicsContext& context, Size size, double horizon, const std::vector<Burst>& bursts, Random& random) {
  verticalGradient(context, Rect(0, horizon, size.width, size.height - horizon),
                   {{0, Color(0.01, 0.07, 0.10)}, {1, Color(0.0, 0.02, 0.04)}});
  // Additive blending lets overlapping reflections brighten each other. It is reset to Normal
  // before the far shore is drawn.
  context.setBlendMode(platform::BlendMode::Additive);
  constexpr int kStreaks = 16;
  for (const Burst& burst : bursts) {
    for (int j = 0; j < kStreaks; ++j) {
      const double fade = 1 - static_cast<double>(j) / kStreaks;
      // The streaks are spread evenly between the horizon and the bottom. With h = 568 and the
      // horizon at 471.44, they are about 5.68 apart, and `fade` drops from 1 to 1/16.
      const double y = horizon + (j + 1) * (size.height - horizon) / (kStreaks + 1);
      const double width = burst.radius * random.uniform(0.4, 1.1) * fade;
      const double x = burst.center.x + random.uniform(-0.2, 0.2) * burst.radius - width / 2;
      context.fillRect(Rect(x, y, width, 0.9), burst.color.withAlpha(0.35 * fade));
    }
  }
  context.setBlendMode(platform::BlendMode::Normal);
  // The shore contour starts and ends 1 point below the horizon, so it closes along the waterline.
  // Its 17 peaks rise up to 5% of the height.
  Contour hills{{0, horizon + 1}};
  for (int i = 0; i <= 16; ++i) {
    const double x = size.width * i / 16;
    hills.push_back({x, horizon - size.height * 0.025 * (1 + std::sin(i * 1.3)) * random.uniform(0.4, 1)});
  }
  hills.push_back({size.width, horizon + 1});
  fillContour(context, hills, Color(0.01, 0.03, 0.05));
  context.fillRect(Rect(0, horizon, size.width, 0.8), Color(0.3, 0.6, 0.7, 0.35));
}

}  // namespace

// Draws, in order: the sky gradient, stars above the horizon, the bursts with additive blending,
// and then the skyline or the water with Normal blending, so the foreground covers the glow.
void fireworks(GraphicsContext& context, Size size, int theme, int variant) {
  const double w = size.width, h = size.height;
  const bool wide = w > h;
  const Theme& look = themeOf(theme);
  // Theme and variant are combined as theme × 1000 + variant. Variants below 1000 therefore never
  // share a seed across the two themes. Every later draw comes from this one generator, so adding
  // or removing a draw changes everything drawn after it.
  Random random(seedOf("fireworks") + static_cast<std::uint64_t>(theme * 1000 + variant));
  verticalGradient(context, Rect(0, 0, w, h), {{0, look.skyTop}, {1, look.skyBottom}});
  const double horizon = h * (wide ? 0.80 : 0.83);
  // One star per 500 square points: a 320 by 568 picture gets 363.
  for (int star = 0; star < static_cast<int>(w * h / 500); ++star) {
    fillCircle(context, {random.uniform(0, w), random.uniform(0, horizon)}, random.uniform(0.3, 0.9),
               Color(1, 1, 1, random.uniform(0.2, 0.8)));
  }

  std::vector<Burst> bursts;
  const int count = wide ? 4 : 5;
  for (int i = 0; i < count; ++i) {
    // A wide picture has four bursts, one centred in each quarter of the width and 22–52% down. A
    // tall one has five, stacked from 10% to 65% of the height, at random x.
    const double x = wide ? w * (i + 0.5) / count + random.uniform(-0.06, 0.06) * w : random.uniform(0.22, 0.78) * w;
    const double y = wide ? random.uniform(0.22, 0.52) * h : h * (0.1 + 0.55 * i / (count - 1)) + random.uniform(-0.04, 0.04) * h;
    // Radii are 17–27% of the shorter side. The water reuses these bursts for its reflections.
    const double radius = std::min(w, h) * random.uniform(0.17, 0.27);
    bursts.push_back({{x, y}, radius, look.sparks[static_cast<std::size_t>(random.below(static_cast<int>(look.sparks.size())))]});
  }
  context.setBlendMode(platform::BlendMode::Additive);
  for (const Burst& burst : bursts) theme == 0 ? chrysanthemum(context, burst, random) : peony(context, burst, random);
  context.setBlendMode(platform::BlendMode::Normal);
  if (theme == 0) {
    skyline(context, size, horizon, random);
  } else {
    water(context, size, horizon, bursts, random);
  }
}

}  // namespace assets::creative
