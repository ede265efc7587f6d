// Pieces of the fireworks wallpapers' pictures.

#include "assets/generator/NightScenes.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "assets/generator/SceneSupport.h"

namespace assets::night {

// The radius is half the shorter side, and alpha falls from 0.34 at the centre to 0 at the rim.
void spark(GraphicsContext& context, Size size) {
  const Point c{size.width / 2, size.height / 2};
  const double r = std::min(size.width, size.height) / 2;
  radialDisc(context, c, r,
             {{0, Color(1, 1, 1, 0.34)}, {0.25, Color(1, 1, 1, 0.25)}, {0.5, Color(1, 1, 1, 0.1)},
              {0.75, Color(1, 1, 1, 0.03)}, {1, Color(1, 1, 1, 0)}});
}

void sky(GraphicsContext& context, Size size, const Sky& look, double horizon, Random& random) {
  // Stops are fractions of the height: middle at 0.55 of the horizon's fraction, then the horizon
  // colour held to the bottom. A horizon of 472 in 568 puts them at about 0.457 and 0.831.
  verticalGradient(context, Rect(0, 0, size.width, size.height),
                   {{0, look.top}, {horizon / size.height * 0.55, look.middle}, {horizon / size.height, look.horizon},
                    {1, look.horizon}});
  // The count scales with the sky's area. For example, a 320-point width and horizon 472 give 580
  // stars.
  const int stars = static_cast<int>(size.width * horizon / 260);
  for (int i = 0; i < stars; ++i) {
    const double y = random.uniform(0, horizon);
    // Stars dim from full at the top to 0.2 at the horizon.
    const double fade = 1 - y / horizon * 0.8;
    fillCircle(context, {random.uniform(0, size.width), y}, random.uniform(0.25, 0.75),
               Color(1, 1, 0.95, random.uniform(0.25, 0.9) * fade));
  }
  for (int i = 0; i < 6; ++i) {  // a few bright stars with a halo
    // Bright stars keep to the upper 60% of the sky.
    const Point p{random.uniform(0, size.width), random.uniform(0, horizon * 0.6)};
    softDisc(context, p, 3.5, Color(0.8, 0.85, 1, 0.35));
    fillCircle(context, p, 0.9, Color(1, 1, 1, 0.95));
  }
  if (look.moon) {
    const Point m{look.moonX, look.moonY};
    softDisc(context, m, 60, Color(0.9, 0.9, 1, 0.10));
    softDisc(context, m, 26, Color(0.95, 0.95, 1, 0.25));
    fillCircle(context, m, 14, Color(0.97, 0.95, 0.86));
    // A sky-coloured disc, shifted up and right, covers most of the moon and leaves a crescent.
    fillCircle(context, {m.x + 5, m.y - 3}, 12.5, mix(look.middle, look.top, 0.5));  // a crescent
  }
  // The haze is a 90-point band that rises from clear to the glow colour at the horizon.
  if (look.glow.a > 0) {
    verticalGradient(context, Rect(0, horizon - 90, size.width, 90),
                     {{0, look.glow.withAlpha(0)}, {1, look.glow}});
  }
}

// Rows start half a pitch inside and stop once a window would pass the edge. Every cell spends one
// random draw on whether it is lit, and lit cells spend one more on brightness.
void windows(GraphicsContext& context, Rect block, double pitchX, double pitchY, double lit, Color light, Random& random) {
  for (double y = block.minY() + pitchY * 0.5; y + pitchY * 0.4 < block.maxY(); y += pitchY) {
    for (double x = block.minX() + pitchX * 0.4; x + pitchX * 0.5 < block.maxX(); x += pitchX) {
      if (random.uniform() >= lit) continue;
      const Color c = light.withAlpha(light.a * random.uniform(0.55, 1));
      // Each window fills 45% by 50% of its cell.
      context.fillRect(Rect(x, y, pitchX * 0.45, pitchY * 0.5), c);
    }
  }
}

void towers(GraphicsContext& context, double x0, double x1, double ground, double low, double high, Color body,
            Color light, Random& random) {
  for (double x = x0; x < x1;) {
    const double width = random.uniform(14, 34);
    const double height = random.uniform(low, high);
    const double top = ground - height;
    // The extra half point of width and one point of height close seams between neighbours and
    // with the ground.
    const Rect block(x, top, width + 0.5, height + 1);
    context.fillRect(block, body);
    // Roof values other than 0 and 1 leave a flat top.
    const int roof = random.below(4);
    if (roof == 0) {  // a spire with a red light
      const double mid = x + width / 2;
      fillContour(context, {{mid - width * 0.25, top}, {mid, top - height * 0.18}, {mid + width * 0.25, top}}, body);
      strokeThickLine(context, {mid, top - height * 0.18}, {mid, top - height * 0.28}, 0.8, body);
      softDisc(context, {mid, top - height * 0.28}, 2.2, Color(1, 0.2, 0.15, 0.9));
    } else if (roof == 1) {  // a stepped top
      context.fillRect(Rect(x + width * 0.2, top - 6, width * 0.6, 6.5), body);
    }
    windows(context, block.insetBy(2, 3), 3.6, 4.4, random.uniform(0.15, 0.45), light, random);
    // The next tower starts 4 points into this one up to 3 points past it, so towers may overlap
    // or leave slits.
    x += width + random.uniform(-4, 3);
  }
}

void pine(GraphicsContext& context, Point base, double height, Color color) {
  // The three tiers start at 0.1, 0.35 and 0.6 of the height and are 0.42 tall, so the tip reaches
  // 1.02·height. For example, height 60 gives w = 27.
  const double w = height * 0.45;
  context.fillRect(Rect(base.x - w * 0.06, base.y - height * 0.12, w * 0.12, height * 0.12 + 1), color);
  for (int tier = 0; tier < 3; ++tier) {
    const double bottom = base.y - height * (0.1 + tier * 0.25);
    const double top = bottom - height * 0.42;
    const double half = w * (0.5 - tier * 0.12);
    fillContour(context, {{base.x - half, bottom}, {base.x, top}, {base.x + half, bottom}}, color);
  }
}

void crown(GraphicsContext& context, Point base, double width, double height, Color color, Random& random) {
  // The trunk is 0.4 of the height, and six circles of 0.22–0.32·width make the crown.
  context.fillRect(Rect(base.x - width * 0.05, base.y - height * 0.4, width * 0.1, height * 0.4 + 1), color);
  for (int i = 0; i < 6; ++i) {
    const double r = width * random.uniform(0.22, 0.32);
    fillCircle(context, {base.x + random.uniform(-0.25, 0.25) * width, base.y - height * random.uniform(0.5, 0.8)}, r,
               color);
  }
}

void ridge(GraphicsContext& context, Size size, double low, double high, int segments, Color color, Random& random) {
  // The corners at (−2, height+2) keep the filled edges off-canvas.
  Contour outline{{-2, size.height + 2}};
  for (int i = 0; i <= segments; ++i) {
    // high is the smaller y (higher on screen), so points fall between the two. For example, nine
    // segments across 320 points puts one every 35.6 points.
    outline.push_back({size.width * i / segments, random.uniform(high, low)});
  }
  outline.push_back({size.width + 2, size.height + 2});
  fillContour(context, outline, color);
}

void water(GraphicsContext& context, Size size, double level, Color deep, const std::vector<std::pair<double, Color>>& lights,
           Random& random) {
  verticalGradient(context, Rect(0, level, size.width, size.height - level),
                   {{0, lighter(deep, 0.06)}, {1, darker(deep, 0.5)}});
  for (const auto& [x, light] : lights) {
    for (double y = level + 2; y < size.height; y += random.uniform(2.5, 4.5)) {
      // fade goes from 1 at the waterline to 0 at the bottom, shrinking and dimming the streaks.
      const double fade = 1 - (y - level) / (size.height - level);
      const double width = random.uniform(3, 14) * (0.6 + fade);
      context.fillRect(Rect(x + random.uniform(-4, 4) - width / 2, y, width, 0.9), light.withAlpha(light.a * fade * 0.6));
    }
  }
  // The shoreline highlight is drawn last, over the streaks.
  context.fillRect(Rect(0, level, size.width, 0.7), Color(1, 1, 1, 0.12));
}

namespace {

// Set n of a theme: the silhouette as "<stem>_1.data" (scrambled PNG) and the sky as the file
// `skyFileName` (scrambled JPEG).
void addSet(Registry& registry, const std::string& stem, const std::string& skyFileName, const ImageSet& set) {
  // The silhouette uses seed and the sky uses seed+1. Both come from the stem, so a preview set
  // redraws the same pictures as its theme set.
  const std::uint64_t seed = seedOf(stem);
  registry.scrambledFile(stem + "_1.data", kPictureWidth, kPictureHeight, "png",
                         designedAtWidth(kDesignWidth, [&set, seed](GraphicsContext& context, Size size) {
                           Random random(seed);
                           set.front(context, size, random);
                         }));
  const Draw drawSky = designedAtWidth(kDesignWidth, [&set, seed](GraphicsContext& context, Size size) {
    Random random(seed + 1);
    sky(context, size, set.sky, set.horizon, random);
  });
  // Only the preview's ".jpg" name goes through plainFile; theme names are scrambled as JPEG.
  if (skyFileName.ends_with(".jpg")) {
    registry.plainFile(skyFileName, kPictureWidth, kPictureHeight, drawSky, true);
  } else {
    registry.scrambledFile(skyFileName, kPictureWidth, kPictureHeight, "jpg", drawSky);
  }
}

}  // namespace

void addSpark(Registry& registry) {
  registry.scrambledFile("spark.data", kSparkPixels, kSparkPixels, "png",
                         [](GraphicsContext& context, Size size) { spark(context, size); });
}

void addTheme(Registry& registry, const std::string& folder, const std::string& prefix, std::span<const ImageSet> sets) {
  // Everything registered here lands in `folder`. The folder is reset to "app" afterwards, so
  // later registrations go there.
  registry.setFolder(folder);
  addSpark(registry);
  for (std::size_t n = 1; n <= sets.size(); ++n) {
    const std::string stem = prefix + "_" + std::to_string(n);
    // Set numbers start at 1 while the span is indexed from 0.
    addSet(registry, stem, stem + "_2.data", sets[n - 1]);
  }
  registry.setFolder("app");
}

void addPreviewSet(Registry& registry, const std::string& prefix, std::span<const ImageSet> sets, int n) {
  const std::string stem = prefix + "_" + std::to_string(n);
  registry.setFolder("app");
  // n is 1-based and must lie between 1 and sets.size().
  addSet(registry, stem, stem + "_2.jpg", sets[static_cast<std::size_t>(n - 1)]);
}

}  // namespace assets::night
