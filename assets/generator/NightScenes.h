#pragma once
// Pieces of the fireworks wallpapers' pictures, laid out on the 320 by 568 point phone screen: the
// spark that the emitter multiplies, night skies (the pictures behind the sparks) and the parts of
// the silhouettes that stand in front of them (lit towers, trees, hills, water).

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "assets/generator/Registry.h"
#include "assets/generator/Shapes.h"

namespace assets::night {

// The pictures are drawn on the 320 point wide screen and stored at its 640 by 1136 pixels.
inline constexpr double kDesignWidth = 320;
inline constexpr int kPictureWidth = 640, kPictureHeight = 1136;
// The spark's size in pixels: the emitter draws it at 0.4 to 0.6 of that many points (a few
// pixels on the screen).
inline constexpr int kSparkPixels = 12;

// The spark particle: a small, soft and dim white glow, clear at the rim (tinted by the emitter).
// A burst adds hundreds of them in one place: dim enough that they add up to a ball in the
// rocket's colour rather than a white blob.
void spark(GraphicsContext& context, Size size);

struct Sky {
  Color top, middle, horizon;  // the gradient from the top edge down to the horizon
  Color glow;                  // a haze of city light along the horizon (alpha 0: none)
  bool moon = false;
  double moonX = 0, moonY = 0;  // points
};

// An opaque night sky over the whole picture, with stars above `horizon` (points from the top).
void sky(GraphicsContext& context, Size size, const Sky& look, double horizon, Random& random);

// A block of lit windows inside a rectangle: `lit` of the windows shine in `light`.
void windows(GraphicsContext& context, Rect block, double pitchX, double pitchY, double lit, Color light, Random& random);

// A row of towers standing on `ground` between x0 and x1, `low` to `high` points tall, in one
// colour, with lit windows.
void towers(GraphicsContext& context, double x0, double x1, double ground, double low, double high, Color body,
            Color light, Random& random);

// A conifer (a stack of three triangles) standing at `base`.
void pine(GraphicsContext& context, Point base, double height, Color color);
// A rounded bush or broadleaf tree crown standing at `base`.
void crown(GraphicsContext& context, Point base, double width, double height, Color color, Random& random);

// A ridge from the left edge to the right edge through points at random heights between `low` and
// `high` (points from the top), filled down to the bottom of the picture.
void ridge(GraphicsContext& context, Size size, double low, double high, int segments, Color color, Random& random);

// Water below `level` down to the bottom: a dark gradient with streaks of the given lights
// reflected at their x positions.
void water(GraphicsContext& context, Size size, double level, Color deep, const std::vector<std::pair<double, Color>>& lights,
           Random& random);

// One picture set of a fireworks theme: the sky (with its horizon, points from the top) and the
// silhouette drawn in front of it.
struct ImageSet {
  Sky sky;
  double horizon;
  std::function<void(GraphicsContext&, Size, Random&)> front;
};

// The spark, "spark.data" (scrambled PNG), in the current folder.
void addSpark(Registry& registry);

// A fireworks theme's pictures in a bundle's folder, all scrambled: "spark.data" and, for set n
// from 1, "<prefix>_<n>_1.data" (the silhouette, PNG) and "<prefix>_<n>_2.data" (the sky, JPEG).
void addTheme(Registry& registry, const std::string& folder, const std::string& prefix, std::span<const ImageSet> sets);

// Set n of a theme as the application's fireworks preview shows it, in "app": the same two
// pictures, the sky named "<prefix>_<n>_2.jpg" (scrambled all the same).
void addPreviewSet(Registry& registry, const std::string& prefix, std::span<const ImageSet> sets, int n);

}  // namespace assets::night
