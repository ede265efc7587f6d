// Glyphs, designed on a 30-point grid and scaled into their box.

#include "assets/generator/Icons.h"

#include <cmath>

namespace assets::icons {

namespace {

// Every glyph below is drawn in coordinates from 0 to 30 on both axes; onGrid maps that square
// onto the caller's box.
constexpr double kGrid = 30;

// Runs `draw` with the box mapped onto the 30-point design grid.
template <typename DrawOnGrid>
void onGrid(GraphicsContext& context, Rect box, DrawOnGrid draw) {
  // The shorter edge sets the scale, so glyphs stay square and centred. For example, a 50 by 45
  // box gives side 45, an offset of 2.5 in x and a scale of 1.5, so grid point 30 lands 45 points
  // from the square's corner.
  const double side = std::min(box.width(), box.height());
  // The save and restore pair keeps the translate and scale from leaking into whatever the caller
  // draws next.
  context.save();
  context.translate(box.midX() - side / 2, box.midY() - side / 2);
  context.scale(side / kGrid, side / kGrid);
  draw();
  context.restore();
}

}  // namespace

void wand(GraphicsContext& context, Rect box, Color color) {
  onGrid(context, box, [&] {
    // Line widths are in grid units too, so the stick thickens with the box.
    strokeThickLine(context, {5, 25}, {18, 12}, 3.4, color);
    // The largest sparkle sits just past the stick's upper end at (18, 12); the two smaller ones
    // are scattered around it.
    fillContour(context, starContour({22.5, 7.5}, 7, 1.7, 4, 0), color);
    fillContour(context, starContour({11, 5}, 3.4, 0.9, 4, 0), color);
    fillContour(context, starContour({26, 17.5}, 3, 0.8, 4, 0), color);
  });
}

void pictureFrame(GraphicsContext& context, Rect box, Color color) {
  onGrid(context, box, [&] {
    // The inner rounded rectangle, inset 2.5 on every side, goes into the same fill as the outer
    // one to form the frame's opening.
    fillContours(context, {roundedRectContour(Rect(2.5, 4.5, 25, 21), 3), roundedRectContour(Rect(5, 7, 20, 16), 1.2)},
                 color);
    // Two peaks, at x 12.5 and 19.5, stay inside the opening's span of 5 to 25.
    fillContour(context, {{6.5, 21.5}, {12.5, 13}, {16.5, 18}, {19.5, 14.5}, {23.5, 21.5}}, color);
    fillCircle(context, {19.5, 10.8}, 2, color);
  });
}

void gear(GraphicsContext& context, Rect box, Color color) {
  onGrid(context, box, [&] {
    constexpr int kTeeth = 8;
    // Angles are in radians. Each tooth's top spans ±0.17 around its centre angle and its flanks
    // reach ±0.30 at the root circle.
    constexpr double kOuter = 13, kRoot = 9.8, kTopHalf = 0.17, kRootHalf = 0.30;
    const Point c{15, 15};
    Contour outline;
    for (int i = 0; i < kTeeth; ++i) {
      const double a = 2 * kPi * i / kTeeth;
      const double next = 2 * kPi * (i + 1) / kTeeth;
      auto at = [&](double radius, double angle) { return Point{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)}; };
      // Each tooth adds seven points: two flanks, two top corners and three root points, so the
      // outline has 56 points.
      outline.push_back(at(kRoot, a - kRootHalf));
      outline.push_back(at(kOuter, a - kTopHalf));
      outline.push_back(at(kOuter, a + kTopHalf));
      outline.push_back(at(kRoot, a + kRootHalf));
      for (int step = 1; step < 4; ++step) {
        // These points split the root gap into quarters. The gap runs from a+0.30 to next−0.30,
        // about 0.185 rad, so the steps are roughly 0.046 rad apart.
        outline.push_back(at(kRoot, a + kRootHalf + (next - kRootHalf - (a + kRootHalf)) * step / 4));
      }
    }
    // The circle of radius 4.4 around the same centre makes the hub.
    fillContours(context, {outline, circleContour(c, 4.4)}, color);
  });
}

void backChevron(GraphicsContext& context, Rect box, Color color) {
  onGrid(context, box, [&] { strokePolyline(context, {{19, 5.5}, {9.5, 15}, {19, 24.5}}, 3.2, color); });
}

void forwardChevron(GraphicsContext& context, Rect box, Color color) {
  // This mirrors the back chevron about x = 15: 19 becomes 11 and 9.5 becomes 20.5.
  onGrid(context, box, [&] { strokePolyline(context, {{11, 5.5}, {20.5, 15}, {11, 24.5}}, 3.2, color); });
}

void checkMark(GraphicsContext& context, Rect box, Color color) {
  onGrid(context, box, [&] { strokePolyline(context, {{5.5, 15.5}, {12, 22}, {24.5, 8}}, 3.2, color); });
}

void resetArrow(GraphicsContext& context, Rect box, Color color) {
  onGrid(context, box, [&] {
    const Point c{15, 15.5};
    // The band is 3 units thick, and mid = 9.1 runs along its centre line.
    const double inner = 7.6, outer = 10.6, mid = (inner + outer) / 2;
    // The arc starts 0.55 rad past straight up and stops 0.35 rad short of it, leaving a 0.9 rad
    // gap at the top.
    const double from = -kPi / 2 + 0.55, to = 3 * kPi / 2 - 0.35;
    fillContour(context, arcBandContour(c, inner, outer, from, to), color);
    // The head continues the arc clockwise at its end.
    const Point tangent{-std::sin(to), std::cos(to)};
    const Point base{c.x + mid * std::cos(to), c.y + mid * std::sin(to)};
    const Point radial{std::cos(to), std::sin(to)};
    // The head's two rear corners sit 4.6 units either side of the centre line, wider than the
    // band's 1.5 half-thickness, and its tip sits 5.2 units ahead.
    fillContour(context,
                {{base.x + radial.x * 4.6, base.y + radial.y * 4.6},
                 {base.x + tangent.x * 5.2, base.y + tangent.y * 5.2},
                 {base.x - radial.x * 4.6, base.y - radial.y * 4.6}},
                color);
  });
}

void envelope(GraphicsContext& context, Rect box, Color color) {
  onGrid(context, box, [&] {
    fillContours(context, {roundedRectContour(Rect(3, 7, 24, 17), 2.5), roundedRectContour(Rect(5, 9, 20, 13), 1)}, color);
    // The flap's V runs from the opening's top corners down to (15, 17).
    strokePolyline(context, {{5, 9.5}, {15, 17}, {25, 9.5}}, 2, color);
  });
}

void star(GraphicsContext& context, Rect box, Color color) {
  // The star is centred one unit below the grid's middle.
  onGrid(context, box, [&] { fillContour(context, starContour({15, 16}, 14, 5.8, 5), color); });
}

}  // namespace assets::icons
