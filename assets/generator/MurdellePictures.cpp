// The pictures of the Murdelle bundle (the second fireworks theme): the spark and five image sets of
// lakes, coasts and hills at night. Set n is "firework_cti_<n>_2.data", an opaque sky (JPEG),
// behind the sparks and "firework_cti_<n>_1.data", the landscape's silhouette on a clear ground
// (PNG), in front of them. Both are 640 by 1136 pixels, scrambled. The application's preview of this
// theme shows set 2, its sky named "firework_cti_2_2.jpg".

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

// These colours light the lanterns and lamps and are also passed to night::water, so the
// reflections match the lights above them.
const Color kLantern(1, 0.45, 0.25, 0.9);
const Color kLamp(1, 0.85, 0.55, 0.9);

void pagoda(GraphicsContext& context, Size size, Random& random) {
  // The pictures are 568 points tall on the 320-point design width, so the waterline sits at 472.
  // That equals this set's horizon in kSets.
  const double level = size.height - 96;
  const Color dark(0.02, 0.03, 0.05);
  // The hills span level−46 to level−10. Every Random call in these scenes draws from a sequence
  // seeded per set, so inserting or reordering calls changes every later shape.
  night::ridge(context, size, level - 10, level - 46, 9, Color(0.05, 0.07, 0.11), random);
  const double cx = 96;
  // Each of the five tiers stands 26 points above the last. Its half width shrinks from 38 to 18,
  // and its eaves reach 8 points past that.
  for (int tier = 0; tier < 5; ++tier) {
    const double bottom = level - tier * 26;
    const double half = 38 - tier * 5;
    context.fillRect(Rect(cx - half * 0.6, bottom - 22, half * 1.2, 22), dark);
    fillContour(context, {{cx - half - 8, bottom - 18}, {cx - half * 0.5, bottom - 27}, {cx + half * 0.5, bottom - 27},
                          {cx + half + 8, bottom - 18}},
                dark);
    // The first tier's eave lanterns sit at cx±44, the same x positions water reflects at.
    softDisc(context, {cx - half - 6, bottom - 14}, 4, kLantern.withAlpha(0.5));
    softDisc(context, {cx + half + 6, bottom - 14}, 4, kLantern.withAlpha(0.5));
    fillCircle(context, {cx, bottom - 11}, 2, Color(1, 0.8, 0.5, 0.9));
  }
  // The top tier's roof peaks at level−131, so the finial rises from there to level−160.
  strokeThickLine(context, {cx, level - 130}, {cx, level - 160}, 1.5, dark);
  night::water(context, size, level, Color(0.02, 0.04, 0.08), {{cx - 44, kLantern}, {cx + 44, kLantern}, {cx, kLamp}}, random);
  // Lanterns hang at x = 150, 180, …, 300, six in all, and the string sags along a sine of
  // amplitude 10.
  for (double x = 150; x < size.width; x += 30) {  // lanterns on a string across the bay
    const double y = level - 50 + 10 * std::sin((x - 150) / 40);
    softDisc(context, {x, y}, 5, kLantern.withAlpha(0.5));
    fillCircle(context, {x, y}, 1.6, Color(1, 0.7, 0.4));
  }
}

void castle(GraphicsContext& context, Size size, Random& random) {
  const Color far(0.06, 0.06, 0.12), near(0.02, 0.02, 0.05);
  // Two hill bands are drawn far first, then near, so the near one overlaps the far one.
  night::ridge(context, size, size.height - 140, size.height - 200, 7, far, random);
  night::ridge(context, size, size.height - 60, size.height - 110, 10, near, random);
  // base is 448 points down, and the keep is 100 points wide, centred on x = 200.
  const double base = size.height - 120;
  const double cx = 200;
  context.fillRect(Rect(cx - 50, base - 40, 100, 60), near);
  // One 6-point merlon every 10 points gives ten along the keep.
  for (double x = cx - 50; x < cx + 50; x += 10) context.fillRect(Rect(x, base - 46, 6, 7), near);
  // x is each tower's left edge. The middle tower (cx−8) is 100 tall, the outer two 70, and each
  // roof peak and lamp sits 7 points in, at the 14-point tower's centre.
  for (const double x : {cx - 50.0, cx + 38.0, cx - 8.0}) {
    const double h = x == cx - 8.0 ? 100 : 70;
    context.fillRect(Rect(x, base - h, 14, h), near);
    fillContour(context, {{x - 3, base - h}, {x + 7, base - h - 24}, {x + 17, base - h}}, near);
    fillCircle(context, {x + 7, base - h + 18}, 2, kLamp);
  }
  // Half of the keep's window cells are lit, on average.
  night::windows(context, Rect(cx - 44, base - 34, 88, 40), 9, 10, 0.5, kLamp, random);
  // The loop step is drawn after each pine's two draws, so spacing and pine size share one random
  // sequence.
  for (double x = 4; x < size.width; x += random.uniform(10, 20)) {
    night::pine(context, {x, size.height - random.uniform(40, 70)}, random.uniform(30, 55), near);
  }
  // The bottom 50 points are covered last, hiding the pines' bases and the hills' lower edge.
  context.fillRect(Rect(0, size.height - 50, size.width, 50), near);
}

void pier(GraphicsContext& context, Size size, Random& random) {
  // The waterline is at 458, matching this set's horizon.
  const double level = size.height - 110;
  const Color dark(0.02, 0.02, 0.05);
  night::water(context, size, level, Color(0.02, 0.05, 0.09),
               {{30, kLamp}, {90, kLamp}, {150, kLamp}, {210, kLamp}, {270, kLamp}}, random);
  // The deck lies 30 points below the waterline, and its piles run every 24 points down to the
  // bottom.
  const double deck = level + 30;
  context.fillRect(Rect(0, deck, size.width, 5), dark);
  for (double x = 8; x < size.width; x += 24) context.fillRect(Rect(x, deck, 3, size.height - deck), dark);
  for (double x = 30; x < size.width; x += 60) {  // lamp posts
    context.fillRect(Rect(x - 1, deck - 34, 2, 34), dark);
    softDisc(context, {x, deck - 36}, 8, kLamp.withAlpha(0.45));
    fillCircle(context, {x, deck - 36}, 2.2, Color(1, 0.95, 0.8));
  }
  // A pavilion at the pier's end.
  fillContour(context, {{220, deck - 40}, {260, deck - 70}, {300, deck - 40}}, dark);
  context.fillRect(Rect(226, deck - 41, 68, 41), dark);
  // About 70% of the pavilion's windows are lit.
  night::windows(context, Rect(230, deck - 36, 60, 30), 10, 10, 0.7, kLamp, random);
  // Everything from 30 points under the deck to the bottom is darkened.
  context.fillRect(Rect(0, deck + 30, size.width, size.height - deck - 30), Color(0.01, 0.02, 0.04));
}

void palmBeach(GraphicsContext& context, Size size, Random& random) {
  // The waterline is at 468, matching the horizon in kSets. The one reflection at x = 260 sits
  // under the lighthouse, whose column spans 258 to 270.
  const double level = size.height - 100;
  const Color dark(0.02, 0.02, 0.04);
  night::water(context, size, level, Color(0.02, 0.05, 0.10), {{260, Color(1, 0.95, 0.7, 0.9)}}, random);
  // A lighthouse on a rock, its beam sweeping left.
  fillContour(context, {{230, level + 6}, {250, level - 14}, {290, level - 12}, {310, level + 6}}, dark);
  // The column narrows from 20 points at its foot to 12 at the lamp room.
  fillContour(context, {{254, level - 12}, {258, level - 100}, {270, level - 100}, {274, level - 12}}, dark);
  context.fillRect(Rect(255, level - 112, 18, 12), Color(1, 0.95, 0.7));
  fillContour(context, {{252, level - 112}, {264, level - 124}, {276, level - 112}}, dark);
  // The beam is a nearly clear triangle, alpha 0.08, from the lamp out to x ≈ 60–70.
  fillContour(context, {{256, level - 108}, {60, level - 150}, {70, level - 116}}, Color(1, 0.95, 0.75, 0.08));
  // The beach and palms.
  Contour beach{{-2, size.height + 2}, {-2, level + 30}};
  for (int i = 0; i <= 8; ++i) beach.push_back({size.width * i / 8, level + 30 + 8 * std::sin(i * 0.9)});
  beach.push_back({size.width + 2, size.height + 2});
  fillContour(context, beach, dark);
  for (const double x : {30.0, 70.0, 150.0, 205.0}) {
    const double h = random.uniform(120, 190);
    const double lean = random.uniform(-30, 30);
    const Point top{x + lean, level + 34 - h};
    std::vector<Point> trunk;
    for (int i = 0; i <= 10; ++i) {
      const double t = i / 10.0;
      // The lean grows with t², so the trunk rises straight at its foot and bends toward the top,
      // reaching `top` at t = 1.
      trunk.push_back({x + lean * t * t, level + 34 - h * t});
    }
    strokePolyline(context, trunk, 4, dark);
    for (int leaf = 0; leaf < 7; ++leaf) {
      // Seven fronds fan from −π to 0, above the crown since y grows downward, with ±0.15 rad
      // jitter.
      const double a = -kPi + kPi * leaf / 6 + random.uniform(-0.15, 0.15);
      std::vector<Point> frond;
      for (int i = 0; i <= 8; ++i) {
        const double t = i / 8.0;
        // The 26·t² term pulls each frond's tip down, making it droop.
        frond.push_back({top.x + std::cos(a) * 46 * t, top.y + std::sin(a) * 30 * t + 26 * t * t});
      }
      strokePolyline(context, frond, 3.2, dark);
    }
  }
}

void snowVillage(GraphicsContext& context, Size size, Random& random) {
  const Color dark(0.02, 0.03, 0.06), snow(0.55, 0.60, 0.72);
  night::ridge(context, size, size.height - 150, size.height - 230, 5, Color(0.07, 0.08, 0.15), random);
  // The ground is at 498; the pines stand 4 points below it, so the snow gradient drawn last
  // covers their feet.
  const double ground = size.height - 70;
  for (double x = -6; x < size.width; x += random.uniform(12, 22)) {
    night::pine(context, {x, ground + 4}, random.uniform(50, 95), dark);
  }
  for (const double x : {60.0, 160.0, 240.0}) {  // cabins with snowy roofs and lit windows
    context.fillRect(Rect(x, ground - 30, 44, 31), dark);
    // The snow triangle rises 4 points above the dark roof drawn over it, leaving a white rim.
    fillContour(context, {{x - 6, ground - 28}, {x + 22, ground - 50}, {x + 50, ground - 28}}, snow);
    fillContour(context, {{x - 3, ground - 28}, {x + 22, ground - 46}, {x + 47, ground - 28}}, dark);
    context.fillRect(Rect(x + 8, ground - 22, 9, 8), kLamp);
    context.fillRect(Rect(x + 27, ground - 22, 9, 8), kLamp);
    softDisc(context, {x + 22, ground - 16}, 22, kLamp.withAlpha(0.12));
  }
  verticalGradient(context, Rect(0, ground, size.width, size.height - ground),
                   {{0, Color(0.14, 0.16, 0.22)}, {1, Color(0.04, 0.05, 0.09)}});
}

// The order gives the set numbers 1 to 5. The fields are top, middle, horizon, glow, then moon,
// moonX and moonY. In the water scenes the horizon equals the waterline (472, 458, 468).
const night::ImageSet kSets[] = {
    {{Color(0.0, 0.01, 0.05), Color(0.04, 0.05, 0.16), Color(0.20, 0.10, 0.22), Color(1, 0.4, 0.3, 0.18), true, 240, 120}, 472, pagoda},
    {{Color(0.01, 0.0, 0.05), Color(0.08, 0.04, 0.20), Color(0.22, 0.16, 0.34), Color(0.6, 0.5, 1, 0.12)}, 400, castle},
    {{Color(0.0, 0.02, 0.06), Color(0.02, 0.09, 0.18), Color(0.08, 0.22, 0.30), Color(1, 0.8, 0.5, 0.15)}, 458, pier},
    {{Color(0.0, 0.01, 0.08), Color(0.05, 0.06, 0.22), Color(0.30, 0.14, 0.30), Color(1, 0.5, 0.4, 0.2), true, 80, 100}, 468, palmBeach},
    {{Color(0.0, 0.02, 0.05), Color(0.02, 0.10, 0.14), Color(0.10, 0.25, 0.25), Color(0.4, 1, 0.7, 0.12)}, 360, snowVillage},
};

}  // namespace

// This registers the spark and the five sets in folder "Murdelle"; addTheme then switches to
// "app".
void addMurdellePictures(Registry& registry) {
  night::addTheme(registry, "Murdelle", "firework_cti", kSets);
  // The application's fireworks preview of this theme shows set 2.
  night::addPreviewSet(registry, "firework_cti", kSets, 2);
}

}  // namespace assets
