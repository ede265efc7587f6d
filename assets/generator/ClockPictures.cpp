// The analog clock's pictures, for the Tovarine bundle and for the application's clock preview:
// the hands and the centre cap ("BB1-hour.data", "BB1-min.data", "BB1-second.data",
// "BB1-center.data"; scrambled PNG, the same in both) and a background for each layout, each with
// its dial around the clock centre of its layout, sized to the hands of that layout:
//   "tovarinebg1.data"  centre (160, 319) from the top, hands 430/820: a night-blue watch dial
//   "tovarinebg2.data"  centre (160, 297), hands 576/820: a porcelain dial in a sky at dawn
//   "tovarinebg3.data"  centre (196, 289), hands 180/820: a clock tower at dusk
//   "430-638@2x.jpg"    (the preview) the first dial on a 320 by 576 point picture, centre (160, 323)
// Backgrounds are scrambled JPEG at scale 2. A hand picture is 22 by 210 units with the pivot at
// its centre and the hand pointing up (to 12); the scene scales it by the layout's ratio.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "assets/generator/Families.h"
#include "assets/generator/NightScenes.h"
#include "assets/generator/SceneSupport.h"

namespace assets {

namespace {

constexpr double kDesignWidth = 320;
constexpr double kHandUnitsWide = 22, kHandUnitsTall = 210;
constexpr int kHandPixelsWide = 44, kHandPixelsTall = 420;
constexpr int kCapPixels = 16;

const Color kHandDark(0.09, 0.11, 0.16);
const Color kHandLight(0.22, 0.26, 0.34);
const Color kSecondRed(0.86, 0.17, 0.13);

Point polar(Point centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// The angle of a clock position (0 to 60 minutes), clockwise from 12 (y points down).
double minuteAngle(double minute) { return minute / 60 * 2 * kPi - kPi / 2; }

// A filled disc shaded by its distance from the centre (stops from the centre to the rim).
void shadedDisc(GraphicsContext& context, Point centre, double radius, const platform::GradientStops& stops) {
  fillContours(context, {circleContour(centre, radius)}, [centre, radius, stops](Point p) {
    const double t = std::hypot(p.x - centre.x, p.y - centre.y) / radius;
    return verticalShading(0, 1, stops)({0, t});
  });
}

// A ring from `inner` to `outer`, lit from above (stops from its top edge to its bottom edge).
void litRing(GraphicsContext& context, Point centre, double inner, double outer, const platform::GradientStops& stops) {
  fillContours(context, {circleContour(centre, outer), circleContour(centre, inner)},
               verticalShading(centre.y - outer, centre.y + outer, stops));
}

// Tick marks: 60 minute ticks and 12 stronger hour ticks between the radii given.
struct Ticks {
  double minuteInner, minuteOuter, minuteWidth;
  double hourInner, hourOuter, hourWidth;
  Color minuteColor, hourColor;
};

void ticks(GraphicsContext& context, Point centre, const Ticks& t) {
  for (int minute = 0; minute < 60; ++minute) {
    const double a = minuteAngle(minute);
    if (minute % 5 == 0) {
      strokeThickLine(context, polar(centre, t.hourInner, a), polar(centre, t.hourOuter, a), t.hourWidth, t.hourColor);
    } else {
      strokeThickLine(context, polar(centre, t.minuteInner, a), polar(centre, t.minuteOuter, a), t.minuteWidth,
                      t.minuteColor);
    }
  }
}

platform::Font serif(double size) {
  if (auto font = platform::Font::named("DejaVu Serif", size)) return *font;
  return platform::Font::systemFont(size);
}

platform::Font light(double size) {
  if (auto font = platform::Font::named("DejaVu Sans ExtraLight", size)) return *font;
  return platform::Font::systemFont(size);
}

// Text with its letters spread apart, centred on a point. Laid out and drawn ten times larger
// under a scale: small sizes would round each letter's width to whole points.
void spacedText(GraphicsContext& context, const std::string& text, Point centre, const platform::Font& font,
                double spacing, Color color) {
  constexpr double kLarger = 10;
  const platform::Font large = font.withSize(font.pointSize() * kLarger);
  std::vector<double> widths;
  double total = spacing * kLarger * static_cast<double>(text.size() - 1);
  for (const char c : text) {
    widths.push_back(large.sizeOfText(std::string(1, c)).width);
    total += widths.back();
  }
  context.save();
  context.translate(centre.x, centre.y);
  context.scale(1 / kLarger, 1 / kLarger);
  double x = -total / 2;
  const double h = large.lineHeight();
  for (std::size_t i = 0; i < text.size(); ++i) {
    context.drawText(std::string(1, text[i]), Rect(x - 20, -h / 2, widths[i] + 40, h), large, color,
                     platform::TextAlignment::Center, platform::LineBreakMode::Clip);
    x += widths[i] + spacing * kLarger;
  }
  context.restore();
}

// --- The hands -----------------------------------------------------------------------------

// An outline along the hand: half-widths at distances from the pivot (up positive), mirrored.
Contour handOutline(Point pivot, const std::vector<std::pair<double, double>>& profile) {
  Contour left, right;
  for (const auto& [distance, half] : profile) {
    right.push_back({pivot.x + half, pivot.y - distance});
    left.push_back({pivot.x - half, pivot.y - distance});
  }
  Contour outline(right.begin(), right.end());
  outline.insert(outline.end(), left.rbegin(), left.rend());
  return outline;
}

// A dark faceted hand: the left half in shadow, the right half lit, a pale rim, a hub at the pivot.
void facetedHand(GraphicsContext& context, Size units, const std::vector<std::pair<double, double>>& profile,
                 double hub) {
  const Point pivot{units.width / 2, units.height / 2};
  const Contour outline = handOutline(pivot, profile);
  // A pale rim so the hand reads on dark dials too.
  std::vector<std::pair<double, double>> rim;
  for (const auto& [distance, half] : profile) rim.push_back({distance, half + 0.7});
  rim.front().first -= 0.7;
  rim.back().first += 0.7;
  fillContour(context, handOutline(pivot, rim), Color(1, 1, 1, 0.35));
  fillContour(context, outline, kHandDark);
  Contour lit;
  for (const auto& [distance, half] : profile) lit.push_back({pivot.x + half, pivot.y - distance});
  for (auto it = profile.rbegin(); it != profile.rend(); ++it) lit.push_back({pivot.x, pivot.y - it->first});
  fillContour(context, lit, kHandLight);
  fillCircle(context, pivot, hub + 0.7, Color(1, 1, 1, 0.35));
  shadedDisc(context, pivot, hub, {{0, kHandLight}, {1, kHandDark}});
}

void hourHand(GraphicsContext& context, Size units) {
  facetedHand(context, units, {{-15, 0}, {-14, 1.6}, {-10, 2.6}, {0, 3.3}, {18, 4.4}, {34, 4.3}, {50, 3.0}, {58, 1.3}, {62, 0}},
              6.2);
}

void minuteHand(GraphicsContext& context, Size units) {
  facetedHand(context, units, {{-19, 0}, {-18, 1.4}, {-12, 2.2}, {0, 2.9}, {30, 3.1}, {70, 2.4}, {88, 1.3}, {96, 0}}, 5.2);
}

void secondHand(GraphicsContext& context, Size units) {
  const Point pivot{units.width / 2, units.height / 2};
  const Color rim(1, 1, 1, 0.3);
  strokeThickLine(context, {pivot.x, pivot.y + 30}, {pivot.x, pivot.y - 101}, 2.4, rim);
  fillContour(context, handOutline(pivot, {{-30, 0}, {-29, 0.9}, {0, 0.9}, {80, 0.75}, {100, 0.5}, {101.5, 0}}), kSecondRed);
  fillCircle(context, {pivot.x, pivot.y + 24}, 4.2, rim);
  fillCircle(context, {pivot.x, pivot.y + 24}, 3.5, kSecondRed);  // the counterweight
  fillCircle(context, pivot, 4.9, rim);
  fillCircle(context, pivot, 4.2, kSecondRed);
  fillCircle(context, pivot, 1.6, darker(kSecondRed, 0.45));
}

// The cap: a small gold dome.
void centreCap(GraphicsContext& context, Size size) {
  const double r = std::min(size.width, size.height) / 2;
  const Point c{size.width / 2, size.height / 2};
  shadedDisc(context, c, r * 0.98, {{0, Color(1.0, 0.93, 0.62)}, {0.55, Color(0.86, 0.66, 0.25)}, {1, Color(0.45, 0.30, 0.08)}});
  softDisc(context, {c.x - r * 0.3, c.y - r * 0.3}, r * 0.45, Color(1, 1, 0.9, 0.8));
}

// --- The backgrounds -------------------------------------------------------------------------

// Layout 1 (and the preview): a watch dial on a night-blue ground.
void midnightDial(GraphicsContext& context, Size size, Point c) {
  context.fillRadialGradient(Rect(0, 0, size.width, size.height), {c.x, c.y - 40}, size.height * 0.75,
                             {{0, Color(0.13, 0.25, 0.46)}, {0.45, Color(0.05, 0.10, 0.22)}, {1, Color(0.01, 0.02, 0.06)}});
  Random random(seedOf("Tovarine midnight"));
  for (int i = 0; i < 140; ++i) {
    const Point p{random.uniform(0, size.width), random.uniform(0, size.height)};
    if (std::hypot(p.x - c.x, p.y - c.y) < 95) continue;
    fillCircle(context, p, random.uniform(0.2, 0.6), Color(0.85, 0.9, 1, random.uniform(0.15, 0.6)));
  }
  for (int ring = 1; ring <= 5; ++ring) strokeCircle(context, c, 70 + ring * 26.0, Color(0.6, 0.75, 1, 0.055), 0.8);
  softDisc(context, c, 150, Color(0.35, 0.6, 1, 0.16));
  softDisc(context, {c.x, c.y + 5}, 82, Color(0, 0, 0, 0.55), 0.7);  // the shadow under the case

  litRing(context, c, 62, 68.5, {{0, Color(0.98, 0.90, 0.66)}, {0.45, Color(0.78, 0.60, 0.28)}, {1, Color(0.40, 0.28, 0.10)}});
  litRing(context, c, 61, 62.2, {{0, Color(0.35, 0.25, 0.08)}, {1, Color(0.95, 0.85, 0.6)}});
  shadedDisc(context, c, 61.2, {{0, Color(0.99, 0.98, 0.94)}, {0.75, Color(0.95, 0.93, 0.87)}, {1, Color(0.86, 0.83, 0.76)}});
  strokeCircle(context, c, 53.2, Color(0.2, 0.2, 0.25, 0.35), 0.35);
  ticks(context, c, {53.4, 57.6, 0.55, 44, 57.8, 2.6, Color(0.25, 0.26, 0.30), Color(0.10, 0.11, 0.14)});
  // A double index at 12, gold dots inside the hour indices.
  for (const double side : {-2.1, 2.1}) {
    strokeThickLine(context, {c.x + side, c.y - 44}, {c.x + side, c.y - 57.8}, 2.2, Color(0.10, 0.11, 0.14));
  }
  context.fillRect(Rect(c.x - 1.4, c.y - 57.9, 2.8, 14.4), Color(0.97, 0.96, 0.92));
  for (int hour = 1; hour < 12; ++hour) fillCircle(context, polar(c, 40.5, minuteAngle(hour * 5.0)), 0.9, Color(0.72, 0.55, 0.22));
  spacedText(context, "TOVARINE", {c.x, c.y - 24}, serif(4.6), 1.2, Color(0.15, 0.16, 0.2));
  spacedText(context, "AUTOMATIC", {c.x, c.y + 27}, serif(3.2), 0.9, Color(0.55, 0.42, 0.18));
}

// Layout 2: a porcelain dial in the sky at dawn, over hills.
void dawnDial(GraphicsContext& context, Size size, Point c) {
  verticalGradient(context, Rect(0, 0, size.width, size.height),
                   {{0, Color(0.16, 0.17, 0.38)}, {0.30, Color(0.42, 0.30, 0.55)}, {0.58, Color(0.91, 0.52, 0.50)},
                    {0.74, Color(0.99, 0.78, 0.55)}, {1, Color(0.99, 0.86, 0.66)}});
  const Point sun{size.width * 0.72, size.height * 0.77};
  softDisc(context, sun, 170, Color(1, 0.93, 0.75, 0.55));
  softDisc(context, sun, 40, Color(1, 0.97, 0.85, 0.7));
  fillCircle(context, sun, 20, Color(1, 0.98, 0.90));
  Random random(seedOf("Tovarine dawn"));
  for (int i = 0; i < 50; ++i) {
    const Point p{random.uniform(0, size.width), random.uniform(0, size.height * 0.25)};
    fillCircle(context, p, random.uniform(0.2, 0.55), Color(1, 1, 1, random.uniform(0.2, 0.6)));
  }
  night::ridge(context, size, size.height * 0.80, size.height * 0.76, 7, Color(0.74, 0.47, 0.55), random);
  night::ridge(context, size, size.height * 0.86, size.height * 0.80, 6, Color(0.40, 0.24, 0.40), random);
  night::ridge(context, size, size.height * 0.95, size.height * 0.88, 5, Color(0.22, 0.13, 0.25), random);

  softDisc(context, {c.x, c.y + 8}, 112, Color(0.25, 0.1, 0.2, 0.35), 0.6);
  strokeCircle(context, c, 95, Color(1, 1, 1, 0.45), 0.7);
  litRing(context, c, 86, 90, {{0, Color(0.55, 0.56, 0.62)}, {0.5, Color(0.93, 0.93, 0.95)}, {1, Color(0.45, 0.46, 0.52)}});
  shadedDisc(context, c, 86.2, {{0, Color(1, 1, 1)}, {0.8, Color(0.97, 0.97, 0.98)}, {1, Color(0.87, 0.88, 0.92)}});
  ticks(context, c, {79, 82.5, 0.6, 77, 83, 1.4, Color(0.35, 0.36, 0.42), Color(0.12, 0.13, 0.18)});
  const char* numerals[] = {"12", "3", "6", "9"};
  for (int i = 0; i < 4; ++i) {
    const Point p = polar(c, 66, minuteAngle(i * 15.0));
    drawCenteredText(context, numerals[i], Rect(p.x - 20, p.y - 12, 40, 24), light(19), Color(0.10, 0.11, 0.16));
  }
  for (int hour = 0; hour < 12; ++hour) {
    if (hour % 3 != 0) fillCircle(context, polar(c, 69, minuteAngle(hour * 5.0)), 1.6, Color(0.86, 0.40, 0.38));
  }
  spacedText(context, "TOVARINE", {c.x, c.y - 32}, light(5.5), 1.6, Color(0.3, 0.31, 0.38));
}

// Layout 3: a clock tower at dusk, the clock face lit from within.
void clockTower(GraphicsContext& context, Size size, Point c) {
  Random random(seedOf("Tovarine tower"));
  night::sky(context, size, {Color(0.04, 0.07, 0.18), Color(0.15, 0.23, 0.45), Color(0.93, 0.55, 0.36),
                             Color(1, 0.6, 0.35, 0.3), true, 70, 110},
             470, random);
  const Color far(0.17, 0.16, 0.27), near(0.06, 0.06, 0.11), stone(0.11, 0.11, 0.18);
  const Color lamp(1, 0.80, 0.45, 0.9);
  const double ground = 478;
  night::towers(context, -6, size.width + 6, ground, 30, 110, far, lamp.withAlpha(0.45), random);
  context.fillRect(Rect(0, ground, size.width, size.height - ground), far);

  // The tower: a shaft, the clock storey, a belfry and a spire.
  const double w = 62, left = c.x - w / 2;
  const Shading lit = [&](Point p) { return mix(Color(0.24, 0.21, 0.30), stone, std::clamp((p.x - left) / w, 0.0, 1.0)); };
  fillContours(context, {{{left + 4, c.y + 40}, {left + w - 4, c.y + 40}, {left + w - 2, size.height + 2}, {left + 2, size.height + 2}}}, lit);
  fillContours(context, {{{left, c.y - 36}, {left + w, c.y - 36}, {left + w, c.y + 42}, {left, c.y + 42}}}, lit);
  context.fillRect(Rect(left - 3, c.y + 40, w + 6, 4), near);
  context.fillRect(Rect(left - 3, c.y - 40, w + 6, 5), near);
  fillContours(context, {{{left + 6, c.y - 40}, {left + w - 6, c.y - 40}, {left + w - 6, c.y - 98}, {left + 6, c.y - 98}}}, lit);
  for (const double x : {left + 14.0, left + w / 2, left + w - 14.0}) {  // the belfry's arches, lamp-lit
    const Rect arch(x - 5, c.y - 88, 10, 38);
    fillContour(context, roundedRectContour(arch, 5), Color(0.95, 0.62, 0.30, 0.85));
    context.fillRect(Rect(x - 5, c.y - 68, 10, 1.2), near);
  }
  context.fillRect(Rect(left + 2, c.y - 103, w - 4, 6), near);
  fillContours(context, {{{left + 3, c.y - 98}, {c.x, c.y - 190}, {left + w - 3, c.y - 98}}}, lit);
  strokeThickLine(context, {c.x, c.y - 188}, {c.x, c.y - 206}, 1.2, near);
  fillCircle(context, {c.x, c.y - 200}, 2.2, near);
  night::windows(context, Rect(left + 12, c.y + 60, w - 24, 120), 10, 22, 0.5, lamp, random);

  // The clock face.
  softDisc(context, c, 52, Color(1, 0.78, 0.42, 0.35));
  litRing(context, c, 26.5, 30, {{0, Color(0.85, 0.66, 0.35)}, {1, Color(0.35, 0.24, 0.10)}});
  shadedDisc(context, c, 26.6, {{0, Color(1, 0.97, 0.86)}, {0.8, Color(0.98, 0.90, 0.70)}, {1, Color(0.90, 0.76, 0.52)}});
  ticks(context, c, {23.4, 25.4, 0.35, 20.5, 25.6, 1.3, Color(0.35, 0.3, 0.25), Color(0.12, 0.11, 0.12)});

  // Roofs and trees in front.
  for (double x = -10; x < size.width; x += random.uniform(34, 52)) {
    if (std::fabs(x + 18 - c.x) < 45) continue;
    const double h = random.uniform(38, 70), roofW = random.uniform(30, 44);
    const double base = size.height - random.uniform(0, 12);
    context.fillRect(Rect(x, base - h, roofW, h + 2), near);
    fillContour(context, {{x - 3, base - h}, {x + roofW / 2, base - h - 20}, {x + roofW + 3, base - h}}, near);
    night::windows(context, Rect(x + 4, base - h + 6, roofW - 8, h - 10), 9, 13, 0.4, lamp, random);
  }
  for (double x = 8; x < size.width; x += 58) night::pine(context, {x + random.uniform(-8, 8), size.height + 4}, random.uniform(40, 64), near);
}

using Background = void (*)(GraphicsContext&, Size, Point);

void addBackground(Registry& registry, const std::string& fileName, double pointsTall, Point centre, Background scene) {
  const auto height = static_cast<int>(pointsTall * 2);
  const Draw draw = designedAtWidth(kDesignWidth, [centre, scene](GraphicsContext& context, Size size) { scene(context, size, centre); });
  if (fileName.ends_with(".jpg")) {
    registry.plainFile(fileName, 640, height, draw, true);
  } else {
    registry.scrambledFile(fileName, 640, height, "jpg", draw);
  }
}

void addHandsAndCap(Registry& registry) {
  const auto hand = [](void (*drawHand)(GraphicsContext&, Size)) {
    return designedAtWidth(kHandUnitsWide, [drawHand](GraphicsContext& context, Size) {
      drawHand(context, {kHandUnitsWide, kHandUnitsTall});
    });
  };
  registry.scrambledFile("BB1-hour.data", kHandPixelsWide, kHandPixelsTall, "png", hand(hourHand));
  registry.scrambledFile("BB1-min.data", kHandPixelsWide, kHandPixelsTall, "png", hand(minuteHand));
  registry.scrambledFile("BB1-second.data", kHandPixelsWide, kHandPixelsTall, "png", hand(secondHand));
  registry.scrambledFile("BB1-center.data", kCapPixels, kCapPixels, "png", centreCap);
}

}  // namespace

void addClockPictures(Registry& registry) {
  registry.setFolder("Tovarine");
  addHandsAndCap(registry);
  addBackground(registry, "tovarinebg1.data", 568, {160, 319}, midnightDial);
  addBackground(registry, "tovarinebg2.data", 568, {160, 297}, dawnDial);
  addBackground(registry, "tovarinebg3.data", 568, {196, 289}, clockTower);
  registry.setFolder("app");
  addHandsAndCap(registry);
  addBackground(registry, "430-638@2x.jpg", 576, {160, 323}, midnightDial);
}

}  // namespace assets
