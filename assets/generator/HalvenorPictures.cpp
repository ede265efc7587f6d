// The pictures of the Halvenor bundle (the first fireworks theme): the spark and five image sets of
// a city at night. Set n is "firework_cb_<n>_2.data", an opaque sky (JPEG), behind the sparks and
// "firework_cb_<n>_1.data", the city's silhouette on a clear ground (PNG), in front of them. Both
// are 640 by 1136 pixels (the 320 by 568 point screen at scale 2), scrambled. The application's
// preview of this theme shows set 5 (its sky named "firework_cb_5_2.jpg") and carries the spark.

#include <cmath>
#include <functional>
#include <string>

#include "assets/generator/Families.h"
#include "assets/generator/NightScenes.h"
#include "assets/generator/SceneSupport.h"

namespace assets {

namespace {

using night::Sky;

using night::kDesignWidth;
using night::kPictureHeight;
using night::kPictureWidth;
using night::kSparkPixels;

// Paints the five silhouettes of this theme and registers them with their skies: each scene
// function draws back to front with the shared night helpers, kSets pairs each scene with its sky
// colours, and addHalvenorPictures hands that one table to the theme and to the preview, then adds
// the spark. Each scene takes every random value from the one Random it is given, so the order of
// its calls decides which value each building, house or crown gets. kLight is the warm window
// colour, used whole for near rows and with lowered alpha for far ones.
const Color kLight(1, 0.82, 0.48, 0.85);

// Two rows of towers: the far, lighter row goes first so that the darker near row, set 25 points
// lower, covers its feet. The street band then hides everything below ground + 24.
void downtown(GraphicsContext& context, Size size, Random& random) {
  const double ground = size.height - 70;
  night::towers(context, -6, size.width, ground, 60, 170, Color(0.09, 0.09, 0.16), kLight.withAlpha(0.5), random);
  night::towers(context, -10, size.width, ground + 25, 30, 110, Color(0.03, 0.03, 0.07), kLight, random);
  context.fillRect(Rect(0, ground + 24, size.width, size.height), Color(0.02, 0.02, 0.05));
  // Lamps stand every 22 points from x = 6; at a width of 320 that is x = 6, 28, …, 314, fifteen
  // lamps.
  for (double x = 6; x < size.width; x += 22) {  // a street of lamps
    softDisc(context, {x, ground + 36}, 5, Color(1, 0.75, 0.35, 0.45));
    fillCircle(context, {x, ground + 36}, 1.1, Color(1, 0.9, 0.6));
  }
}

// The water reflections at x = 70, 160 and 250 match the two pylons at 70 and 250 and the middle
// of the span between them.
void bridge(GraphicsContext& context, Size size, Random& random) {
  const double level = size.height - 90;
  night::towers(context, -6, size.width, level, 25, 90, Color(0.07, 0.07, 0.13), kLight.withAlpha(0.55), random);
  night::water(context, size, level, Color(0.03, 0.05, 0.10), {{70, kLight}, {160, kLight}, {250, kLight}}, random);
  const Color steel(0.02, 0.02, 0.05);
  const double deck = level + 22;
  context.fillRect(Rect(0, deck, size.width, 5), steel);
  const double pylons[] = {70, 250};
  for (const double x : pylons) {
    // Each pylon runs from 120 points above the deck to 40 below it. Its warning light sits at
    // deck - 123, just above the top.
    context.fillRect(Rect(x - 4, deck - 120, 8, 160), steel);
    context.fillRect(Rect(x - 6, deck - 92, 12, 4), steel);
    softDisc(context, {x, deck - 123}, 3, Color(1, 0.2, 0.15, 0.9));
  }
  // Each cable is a parabola through 25 points: y = deck - 118 + sag·(1 - (2t - 1)²). At t = 0 and
  // t = 1 the square is 1, so both ends sit near the pylon tops. At t = 0.5 it is 0, so with sag
  // 110 the lowest point is at deck - 8.
  auto cable = [&](double from, double to, double sag) {
    std::vector<Point> points;
    for (int i = 0; i <= 24; ++i) {
      const double t = i / 24.0;
      const double x = from + (to - from) * t;
      const double y = deck - 118 + sag * (1 - std::pow(2 * t - 1, 2));
      points.push_back({x, y});
      // Hangers fall to the deck from every second point and bulbs sit on every third. The cable
      // itself is stroked last, over the tops of the hangers.
      if (i % 2 == 0) strokeThickLine(context, {x, y}, {x, deck}, 0.5, steel);
      if (i % 3 == 0) fillCircle(context, {x, y}, 0.9, Color(1, 0.95, 0.8, 0.9));
    }
    strokePolyline(context, points, 1.4, steel);
  };
  cable(70, 250, 110);
  // The side spans reach 180 points past each pylon, so their lowest points lie outside a 320-wide
  // picture. Only the halves rising to the pylons are seen.
  cable(-110, 70, 110);
  cable(250, 430, 110);
  for (double x = 4; x < size.width; x += 9) fillCircle(context, {x, deck + 2}, 0.9, Color(1, 0.85, 0.5, 0.9));
}

// The towers start at x = 180, which leaves the left side clear for the cranes and the ship.
void harbour(GraphicsContext& context, Size size, Random& random) {
  const double level = size.height - 80;
  night::towers(context, 180, size.width, level, 40, 130, Color(0.06, 0.06, 0.12), kLight.withAlpha(0.6), random);
  night::water(context, size, level, Color(0.02, 0.05, 0.09), {{40, Color(0.4, 0.9, 1, 0.8)}, {230, kLight}}, random);
  const Color dark(0.02, 0.02, 0.05);
  for (int i = 0; i < 3; ++i) {  // container cranes
    // Cranes stand at x = 16, 68 and 120, and each top is 14 points lower than the last. Both legs
    // end at level + 2; the second one starts 10 points below the boom.
    const double x = 16 + i * 52;
    const double top = level - 120 + i * 14;
    context.fillRect(Rect(x, top, 4, level - top + 2), dark);
    context.fillRect(Rect(x + 26, top + 10, 4, level - top - 8), dark);
    context.fillRect(Rect(x - 14, top, 64, 4), dark);
    // Two stays run from the apex, 18 points above the boom, to its ends at x - 14 and x + 50. The
    // red light sits on that apex.
    strokeThickLine(context, {x + 2, top - 18}, {x - 14, top}, 1, dark);
    strokeThickLine(context, {x + 2, top - 18}, {x + 50, top}, 1, dark);
    softDisc(context, {x + 2, top - 19}, 2.5, Color(1, 0.25, 0.2, 0.9));
  }
  // A ship with lit portholes, lying at the quay.
  const double deck = level + 18;
  // The hull narrows from 30–210 at deck level to 44–196 at its keel, 26 points lower. The cabin
  // and funnel stand on it.
  fillContour(context, {{30, deck}, {210, deck}, {196, deck + 26}, {44, deck + 26}}, dark);
  context.fillRect(Rect(120, deck - 22, 60, 22), dark);
  context.fillRect(Rect(150, deck - 40, 10, 18), dark);
  night::windows(context, Rect(122, deck - 18, 56, 14), 5, 6, 0.6, kLight, random);
  // Portholes run every 9 points from x = 52 up to 187: sixteen in all.
  for (double x = 52; x < 196; x += 9) fillCircle(context, {x, deck + 9}, 1.1, kLight);
}

void fairground(GraphicsContext& context, Size size, Random& random) {
  const double ground = size.height - 60;
  const Color dark(0.03, 0.02, 0.06);
  // With radius 92, the rim of the wheel reaches down to ground - 18 and up to ground - 202.
  const Point hub{220, ground - 110};
  const double radius = 92;
  constexpr int kSpokes = 16;
  strokeThickLine(context, hub, {hub.x - 36, ground}, 3, dark);
  strokeThickLine(context, hub, {hub.x + 36, ground}, 3, dark);
  strokeCircle(context, hub, radius, dark, 3);
  // The 16 spokes are 22.5 degrees apart. Each gondola hangs 2 points below its rim light.
  for (int i = 0; i < kSpokes; ++i) {
    const double a = 2 * kPi * i / kSpokes;
    const Point rim{hub.x + std::cos(a) * radius, hub.y + std::sin(a) * radius};
    strokeThickLine(context, hub, rim, 0.8, dark);
    softDisc(context, rim, 4, Color(1, 0.4, 0.7, 0.5));
    fillCircle(context, rim, 1.4, Color(1, 0.8, 0.9));
    context.fillRect(Rect(rim.x - 4, rim.y + 2, 8, 7), dark);
  }
  // The hub cap is filled after the spokes so that it covers the point where they meet.
  fillCircle(context, hub, 5, dark);
  // A crown every 26 points from x = -10. Each call draws a value between 40 and 70 from random
  // before the call runs, so these values follow the wheel's share of the stream.
  for (double x = -10; x < size.width; x += 26) night::crown(context, {x, ground + 6}, 34, random.uniform(40, 70), dark, random);
  // A carousel tent.
  fillContour(context, {{30, ground - 30}, {70, ground - 70}, {110, ground - 30}}, dark);
  // The tent body overlaps the roof and the ground by one point each, which closes any seam. Its
  // bulbs run along the eave from 38 to 98: eleven of them.
  context.fillRect(Rect(36, ground - 31, 68, 32), dark);
  for (double x = 38; x < 104; x += 6) fillCircle(context, {x, ground - 31}, 1, Color(1, 0.85, 0.4));
  // The ground band is filled last, so it covers anything drawn below ground.
  context.fillRect(Rect(0, ground, size.width, size.height - ground), Color(0.02, 0.015, 0.04));
}

void oldTown(GraphicsContext& context, Size size, Random& random) {
  const double ground = size.height - 64;
  const Color far(0.08, 0.07, 0.13), near(0.025, 0.02, 0.05);
  // The far towers stand 10 points above the ground line, so the church and houses in front cover
  // their bases.
  night::towers(context, -6, size.width, ground - 10, 20, 60, far, kLight.withAlpha(0.4), random);
  // A domed church with two bell towers and a clock.
  const double cx = 110;
  // Church body from x = 60 to 160. The dome is centred on its top edge. The spire runs from
  // ground - 140 to ground - 114, with a ball at ground - 116.
  context.fillRect(Rect(cx - 50, ground - 80, 100, 81), near);
  fillCircle(context, {cx, ground - 80}, 36, near);
  context.fillRect(Rect(cx - 2, ground - 140, 4, 26), near);
  fillCircle(context, {cx, ground - 116}, 4, near);
  for (const double side : {-1.0, 1.0}) {
    // Bell towers at cx ∓ 62, that is x = 48 and 172, each 22 wide, with pointed roofs rising to
    // ground - 184.
    const double x = cx + side * 62;
    context.fillRect(Rect(x - 11, ground - 150, 22, 151), near);
    fillContour(context, {{x - 13, ground - 150}, {x, ground - 184}, {x + 13, ground - 150}}, near);
  }
  // The clock face is on the right-hand tower. One hand points up 5 points and the other points
  // right 3.
  fillCircle(context, {cx + 62, ground - 128}, 7, Color(1, 0.9, 0.6, 0.9));
  strokeThickLine(context, {cx + 62, ground - 128}, {cx + 62, ground - 133}, 0.8, near);
  strokeThickLine(context, {cx + 62, ground - 128}, {cx + 65, ground - 127}, 0.8, near);
  night::windows(context, Rect(cx - 44, ground - 60, 88, 50), 10, 14, 0.5, kLight, random);
  // Gabled houses.
  for (double x = 190; x < size.width; x += 34) {
    // Each house takes a random height of 40–70. Its windows fill the front, inset 3 points at the
    // sides and 4 at the top and bottom.
    const double h = random.uniform(40, 70);
    context.fillRect(Rect(x, ground - h, 32, h + 1), near);
    fillContour(context, {{x - 2, ground - h}, {x + 16, ground - h - 18}, {x + 34, ground - h}}, near);
    night::windows(context, Rect(x + 3, ground - h + 4, 26, h - 8), 8, 11, 0.45, kLight, random);
  }
  context.fillRect(Rect(0, ground, size.width, size.height - ground), Color(0.02, 0.015, 0.04));
}

// One entry per scene: four sky colours (the bridge and fairground skies also carry a flag and two
// numbers), then a number and the function that paints the silhouette. The last sky colour echoes
// the scene's own lights, as with the harbour's cyan reflection and the pink of the wheel.
const night::ImageSet kSets[] = {
    {{Color(0.01, 0.01, 0.06), Color(0.06, 0.04, 0.18), Color(0.25, 0.12, 0.30), Color(1, 0.5, 0.3, 0.25)}, 430, downtown},
    {{Color(0.0, 0.02, 0.08), Color(0.03, 0.08, 0.20), Color(0.10, 0.20, 0.32), Color(0.6, 0.7, 1, 0.15), true, 250, 90}, 470, bridge},
    {{Color(0.0, 0.03, 0.07), Color(0.02, 0.10, 0.16), Color(0.05, 0.22, 0.26), Color(0.4, 0.9, 1, 0.12)}, 470, harbour},
    {{Color(0.04, 0.0, 0.07), Color(0.16, 0.04, 0.20), Color(0.40, 0.12, 0.30), Color(1, 0.4, 0.7, 0.2), true, 70, 110}, 480, fairground},
    {{Color(0.01, 0.01, 0.04), Color(0.10, 0.07, 0.16), Color(0.35, 0.20, 0.18), Color(1, 0.6, 0.3, 0.22)}, 480, oldTown},
};

}  // namespace

void addHalvenorPictures(Registry& registry) {
  // The theme and the preview both take this same table, so the preview's set 5 is drawn by the
  // same code as the theme's set 5.
  night::addTheme(registry, "Halvenor", "firework_cb", kSets);
  // The application's fireworks preview: the spark and set 5 of this theme.
  night::addPreviewSet(registry, "firework_cb", kSets, 5);
  night::addSpark(registry);
}

}  // namespace assets
