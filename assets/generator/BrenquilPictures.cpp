// The pictures of the Brenquil bundle (the fire sign): the fire and smoke particles, tinted by the
// emitter's colours, and the seven front images "firesing_froreground_<n>.data": a dark wall with
// a neon sign whose tube frames a clear window, through which the flame burning 100 points above
// the bottom edge shows. All scrambled PNG; the fire 16 by 44 pixels, the smoke 64 by 64, the front
// images 640 by 1136. The application's fire-sign preview carries the same particles and, as
// "firesign_front.data", the first sign without its word (the lock screen's clock stands there).

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "assets/generator/Families.h"
#include "assets/generator/NightScenes.h"
#include "assets/generator/SceneSupport.h"

namespace assets {

namespace {

using night::kDesignWidth;
using night::kPictureHeight;
using night::kPictureWidth;

// The particles' pictures, in pixels (a particle is drawn at a point a pixel, then grows with its
// scale). The fire's size is also its cost: every pixel of every flame is blended, thousands of
// flames a frame.
constexpr int kFireWidth = 16, kFireHeight = 44;
constexpr int kSmokePixels = 64;

double smoothstep(double edge0, double edge1, double x) {
  const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A grey texel: its level (0 black, 1 white) and its alpha, 0 to 1.
struct GreyTexel {
  double level = 1, alpha = 0;
};

// Fills the context's bitmap texel by texel, premultiplied, with what `texel` gives at the centre
// of each (in the context's coordinates).
void paintTexels(GraphicsContext& context, const std::function<GreyTexel(Point)>& texel) {
  const auto target = context.pixelTarget();
  if (!target) return;
  context.flush();
  const platform::AffineTransform toPoints = context.transform().inverted();
  for (int y = 0; y < target->height; ++y) {
    std::uint32_t* line = target->pixels + static_cast<std::ptrdiff_t>(y) * target->stride;
    for (int x = 0; x < target->width; ++x) {
      const GreyTexel t = texel(toPoints.apply({x + 0.5, y + 0.5}));
      const double alpha = std::clamp(t.alpha, 0.0, 1.0);
      const auto a = static_cast<std::uint32_t>(std::lround(255 * alpha));
      const auto g = static_cast<std::uint32_t>(std::lround(255 * alpha * std::clamp(t.level, 0.0, 1.0)));
      line[x] = a << 24 | g << 16 | g << 8 | g;
    }
  }
}

// The fire particle: one soft tongue of flame, white so that the cell's colour alone tints it. Its
// core, low in it, is bright; from there it fades out to clear at a rounded base, at its sides and,
// more slowly and dimmer, up a narrowing tip, with no hard edge anywhere. The emitter adds up
// thousands of them: a glowing body of flame, bright at its root, that breaks up into rising tongues
// (the picture is narrow and tall for that) rather than into round blotches with dark holes between.
void fireParticle(GraphicsContext& context, Size size) {
  constexpr double kCore = 0.35;   // the core's height, from the base (0) to the tip (1)
  constexpr double kTaper = 0.45;  // how much of its width the tongue loses up to its tip
  constexpr double kTipDimming = 0.5;
  constexpr double kHotCore = 0.4;  // a brighter heart within the core
  const double w = size.width, h = size.height;
  paintTexels(context, [&](Point p) {
    const double u = (p.x - w / 2) / (w / 2), v = 1 - p.y / h;  // u across (-1 to 1), v up from the base
    const double up = std::max(0.0, v - kCore) / (1 - kCore);   // 0 at the core, 1 at the tip
    const double across = u / (1 - kTaper * up), along = v < kCore ? (kCore - v) / kCore : up;
    const double distance = across * across + along * along;  // 0 at the core, 1 at the outline
    if (distance >= 1) return GreyTexel{};
    const double body = std::pow(1 - distance, 0.75) + kHotCore * std::exp(-distance / 0.08);
    return GreyTexel{1, (1 - kTipDimming * up) * std::min(1.0, body)};
  });
}

// The smoke particle: a soft, translucent dark-grey puff of a few overlapping round wisps, clear at
// the picture's rim.
void smokeParticle(GraphicsContext& context, Size size) {
  constexpr double kGrey = 0.4, kDensest = 0.45;
  struct Wisp {
    Point centre;
    double radius, density;
  };
  Random random(seedOf("Smoke"));
  const double r = std::min(size.width, size.height) / 2;
  const Point middle{size.width / 2, size.height / 2};
  std::vector<Wisp> wisps;
  for (int i = 0; i < 7; ++i) {
    const double a = random.uniform(0, 2 * kPi), d = random.uniform(0, r * 0.3);
    wisps.push_back({{middle.x + std::cos(a) * d, middle.y + std::sin(a) * d},
                     r * random.uniform(0.45, 0.65),
                     random.uniform(0.25, 0.5)});
  }
  paintTexels(context, [&](Point p) {
    double clear = 1;
    for (const Wisp& wisp : wisps) {
      const double q =
          (std::pow(p.x - wisp.centre.x, 2) + std::pow(p.y - wisp.centre.y, 2)) / (wisp.radius * wisp.radius);
      if (q < 1) clear *= 1 - wisp.density * (1 - q) * (1 - q);
    }
    const double rim = 1 - smoothstep(0.8, 1.0, std::hypot(p.x - middle.x, p.y - middle.y) / r);
    return GreyTexel{kGrey, kDensest * (1 - clear) * rim};
  });
}

enum class Shape { Arch, RoundedRect, Oval, Octagon, Shield, Lozenge, Gothic };

struct Sign {
  const char* word;
  Color neon;
  Shape shape;
  Color wall;
};

const Sign kSigns[] = {
    {"FIRE", Color(1, 0.45, 0.10), Shape::Arch, Color(0.16, 0.08, 0.06)},
    {"HOT", Color(1, 0.20, 0.22), Shape::RoundedRect, Color(0.10, 0.06, 0.08)},
    {"OPEN", Color(0.20, 0.90, 1), Shape::Oval, Color(0.06, 0.08, 0.12)},
    {"BAR", Color(1, 0.26, 0.80), Shape::Octagon, Color(0.10, 0.05, 0.10)},
    {"GRILL", Color(1, 0.86, 0.20), Shape::Shield, Color(0.12, 0.10, 0.06)},
    {"BLAZE", Color(0.38, 0.52, 1), Shape::Lozenge, Color(0.05, 0.06, 0.12)},
    {"LIVE", Color(0.55, 1, 0.30), Shape::Gothic, Color(0.06, 0.10, 0.07)},
};

// The window of a sign: a closed outline around the flame (320 by 568 design points).
Contour windowOf(Shape shape) {
  const Rect box(40, 150, 240, 385);  // the flame rises from (160, 468)
  switch (shape) {
    case Shape::Arch: {
      Contour c{{box.minX(), box.maxY()}, {box.minX(), box.minY() + box.width() / 2}};
      for (int i = 1; i < 48; ++i) {
        const double a = kPi + kPi * i / 48;
        c.push_back({box.midX() + std::cos(a) * box.width() / 2, box.minY() + box.width() / 2 + std::sin(a) * box.width() / 2});
      }
      c.push_back({box.maxX(), box.minY() + box.width() / 2});
      c.push_back({box.maxX(), box.maxY()});
      return c;
    }
    case Shape::RoundedRect: return roundedRectContour(box, 28);
    case Shape::Oval: return ellipseContour(box.insetBy(-8, 0), 96);
    case Shape::Octagon: {
      const double k = 56;
      return {{box.minX() + k, box.minY()}, {box.maxX() - k, box.minY()}, {box.maxX(), box.minY() + k},
              {box.maxX(), box.maxY() - k}, {box.maxX() - k, box.maxY()}, {box.minX() + k, box.maxY()},
              {box.minX(), box.maxY() - k}, {box.minX(), box.minY() + k}};
    }
    case Shape::Shield: {
      Contour c{{box.minX(), box.minY()}, {box.maxX(), box.minY()}, {box.maxX(), box.maxY() - 150}};
      for (int i = 1; i < 32; ++i) {
        const double t = i / 32.0;
        c.push_back({box.maxX() - box.width() / 2 * t, box.maxY() - 150 + 150 * std::sin(t * kPi / 2)});
      }
      for (int i = 0; i < 32; ++i) {
        const double t = 1 - i / 32.0;
        c.push_back({box.minX() + box.width() / 2 * t, box.maxY() - 150 + 150 * std::sin(t * kPi / 2)});
      }
      c.push_back({box.minX(), box.maxY() - 150});
      return c;
    }
    case Shape::Lozenge:
      return {{box.midX(), box.minY() - 10}, {box.maxX() + 12, box.midY() + 20}, {box.maxX() - 20, box.maxY()},
              {box.minX() + 20, box.maxY()}, {box.minX() - 12, box.midY() + 20}};
    case Shape::Gothic: {  // a pointed arch: two arcs of the span's radius, flattened
      const double spring = box.minY() + 130, r = box.width();
      Contour c{{box.minX(), box.maxY()}};
      for (int i = 0; i <= 24; ++i) {
        const double a = kPi - (kPi / 3) * i / 24;
        c.push_back({box.maxX() + std::cos(a) * r, spring - std::sin(a) * r * 0.55});
      }
      for (int i = 1; i <= 24; ++i) {
        const double a = kPi / 3 - (kPi / 3) * i / 24;
        c.push_back({box.minX() + std::cos(a) * r, spring - std::sin(a) * r * 0.55});
      }
      c.push_back({box.maxX(), box.maxY()});
      return c;
    }
  }
  return {};
}

// Makes the inside of a contour (context coordinates) clear, with an antialiased edge: each pixel
// keeps the part of it that lies outside, sampled on four rows a pixel.
void clearInside(GraphicsContext& context, const Contour& contour) {
  const auto target = context.pixelTarget();
  if (!target) return;
  context.flush();
  const platform::AffineTransform t = context.transform();
  Contour device;
  for (const Point& p : contour) device.push_back(t.apply(p));
  constexpr int kRows = 4;
  std::vector<double> crossings;
  std::vector<double> coverage(static_cast<std::size_t>(target->width));
  for (int y = 0; y < target->height; ++y) {
    std::fill(coverage.begin(), coverage.end(), 0.0);
    bool any = false;
    for (int row = 0; row < kRows; ++row) {
      const double sy = y + (row + 0.5) / kRows;
      crossings.clear();
      for (std::size_t i = 0; i < device.size(); ++i) {
        const Point a = device[i], b = device[(i + 1) % device.size()];
        if ((a.y <= sy) != (b.y <= sy)) crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const double x0 = std::clamp(crossings[i], 0.0, static_cast<double>(target->width));
        const double x1 = std::clamp(crossings[i + 1], 0.0, static_cast<double>(target->width));
        for (int x = static_cast<int>(x0); x < target->width && x < x1; ++x) {
          const double covered = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
          if (covered > 0) coverage[static_cast<std::size_t>(x)] += covered / kRows, any = true;
        }
      }
    }
    if (!any) continue;
    std::uint32_t* line = target->pixels + static_cast<std::ptrdiff_t>(y) * target->stride;
    for (int x = 0; x < target->width; ++x) {
      const double keep = 1 - std::min(1.0, coverage[static_cast<std::size_t>(x)]);
      if (keep >= 1) continue;
      const std::uint32_t p = line[x];
      auto channel = [&](int shift) {
        return static_cast<std::uint32_t>(((p >> shift) & 0xff) * keep + 0.5) << shift;
      };
      line[x] = channel(24) | channel(16) | channel(8) | channel(0);
    }
  }
}

void bricks(GraphicsContext& context, Size size, Color wall, Random& random) {
  context.fillRect(Rect(0, 0, size.width, size.height), darker(wall, 0.35));
  const double h = 14, w = 34, gap = 0.8;
  int row = 0;
  for (double y = 0; y < size.height; y += h, ++row) {
    for (double x = row % 2 ? -w / 2 : 0; x < size.width; x += w) {
      context.fillRect(Rect(x + gap, y + gap, w - 2 * gap, h - 2 * gap), mix(wall, lighter(wall, 0.12), random.uniform()));
    }
  }
}

void tube(GraphicsContext& context, const Contour& outline, Color neon, double width) {
  std::vector<Point> closed(outline);
  closed.push_back(outline.front());
  for (int ring = 4; ring >= 1; --ring) strokePolyline(context, closed, width * (1 + ring * 1.4), neon.withAlpha(0.09));
  strokePolyline(context, closed, width, neon);
  strokePolyline(context, closed, width * 0.35, lighter(neon, 0.7));
}

void neonWord(GraphicsContext& context, const char* word, Rect band, Color neon) {
  const auto font = platform::Font::boldSystemFont(band.height() * 0.8);
  for (int ring = 1; ring <= 3; ++ring) {
    for (int i = 0; i < 12; ++i) {
      const double a = kPi * i / 6;
      drawCenteredText(context, word, band.offsetBy(std::cos(a) * ring * 2.2, std::sin(a) * ring * 2.2), font,
                       neon.withAlpha(0.07));
    }
  }
  drawCenteredText(context, word, band, font, neon);
  drawCenteredText(context, word, band.offsetBy(0, -0.6), font, lighter(neon, 0.6).withAlpha(0.7));
}

void signPicture(GraphicsContext& context, Size size, const Sign& sign, Random& random) {
  bricks(context, size, sign.wall, random);
  context.fillRadialGradient(Rect(0, 0, size.width, size.height), {size.width / 2, size.height * 0.55}, size.height * 0.75,
                             {{0, Color(0, 0, 0, 0)}, {0.6, Color(0, 0, 0, 0.35)}, {1, Color(0, 0, 0, 0.85)}});
  const Contour window = windowOf(sign.shape);
  clearInside(context, window);  // the clear middle
  tube(context, window, sign.neon, 3.2);
  if (*sign.word) neonWord(context, sign.word, Rect(20, 54, size.width - 40, 70), sign.neon);
  for (const double x : {26.0, size.width - 26}) {  // the sign's mounting bolts
    fillCircle(context, {x, 30}, 3, Color(0.35, 0.35, 0.38));
    fillCircle(context, {x, size.height - 18}, 3, Color(0.35, 0.35, 0.38));
  }
}

void addParticles(Registry& registry) {
  registry.scrambledFile("Fire.data", kFireWidth, kFireHeight, "png", fireParticle);
  registry.scrambledFile("Smoke.data", kSmokePixels, kSmokePixels, "png", smokeParticle);
}

// The preview's sign: the first one without its word, whose place the lock screen's clock takes.
const Sign kPreviewSign{"", kSigns[0].neon, kSigns[0].shape, kSigns[0].wall};

// A front image; `seedName` chooses its bricks.
void addSign(Registry& registry, const Sign& sign, const std::string& seedName, const std::string& fileName) {
  registry.scrambledFile(fileName, kPictureWidth, kPictureHeight, "png",
                         designedAtWidth(kDesignWidth, [&sign, seedName](GraphicsContext& context, Size size) {
                           Random random(seedOf(seedName));
                           signPicture(context, size, sign, random);
                         }));
}

}  // namespace

void addBrenquilPictures(Registry& registry) {
  registry.setFolder("Brenquil");
  addParticles(registry);
  for (int n = 1; n <= static_cast<int>(std::size(kSigns)); ++n) {
    const std::string name = "firesing_froreground_" + std::to_string(n);
    addSign(registry, kSigns[n - 1], name, name + ".data");
  }
  // The application's fire-sign preview: the particles and the first sign without its word.
  registry.setFolder("app");
  addParticles(registry);
  addSign(registry, kPreviewSign, "firesing_froreground_1", "firesign_front.data");
}

}  // namespace assets
