// Drawing helpers of the asset generator.

#include "assets/generator/Shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace assets {

// One xorshift step on the state, then a multiply of the result; the state never becomes zero once
// seeded non-zero, so the sequence never sticks.
std::uint64_t Random::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

// The shift keeps the top 53 bits, which a double holds exactly, and the divisor turns them into a
// fraction below 1, so results lie in [low, high).
double Random::uniform(double low, double high) {
  return low + (high - low) * static_cast<double>(next() >> 11) / 9007199254740992.0;
}

// A count of zero or less gives 0; otherwise the remainder lies in [0, count).
int Random::below(int count) { return count <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(count)); }

// The same text always gives the same seed, so pictures seeded from a name repeat on every run.
std::uint64_t seedOf(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

Color hsv(double hue, double saturation, double value, double alpha) {
  // Only the fraction of the hue counts, so 1.25 acts as 0.25 and -0.25 as 0.75.
  hue = hue - std::floor(hue);
  const double h = hue * 6;
  // The % 6 catches a product that rounds up to exactly 6 for a hue just below 1, folding it back
  // to sector 0. Example: hue 0.25 gives h 1.5, sector 1, f 0.5; with saturation and value 1 the
  // colour is (0.5, 1, 0).
  const int sector = static_cast<int>(h) % 6;
  const double f = h - std::floor(h);
  const double p = value * (1 - saturation), q = value * (1 - saturation * f), t = value * (1 - saturation * (1 - f));
  switch (sector) {
    case 0: return {value, t, p, alpha};
    case 1: return {q, value, p, alpha};
    case 2: return {p, value, t, alpha};
    case 3: return {p, q, value, alpha};
    case 4: return {t, p, value, alpha};
    default: return {value, p, q, alpha};
  }
}

Color mix(Color a, Color b, double t) { return a.interpolated(b, t); }
// The target carries c's own alpha, so only the colour is pulled towards white or black.
Color lighter(Color c, double amount) { return mix(c, Color(1, 1, 1, c.a), amount); }
Color darker(Color c, double amount) { return mix(c, Color(0, 0, 0, c.a), amount); }

namespace {

// A non-horizontal outline edge in device pixels, kept in its original direction.
struct Edge {
  double x0, y0, x1, y1;
};

// Each sub-row samples at its middle height, at row + 0.125, 0.375, 0.625 and 0.875, and adds a
// quarter of the coverage of the spans it finds.
constexpr int kSubRows = 4;     // vertical samples per pixel row
// Coverage is rounded to 64 levels, so that neighbouring pixels with equal rounded coverage merge
// into one fillRect run.
constexpr int kAlphaSteps = 64;  // coverage levels merged into one run

// Adds `weight` times the covered part of each pixel between a and b (pixel units of the row).
void accumulate(std::vector<double>& coverage, double a, double b, double weight) {
  if (b <= a) return;
  const auto width = static_cast<int>(coverage.size());
  const int ia = static_cast<int>(std::floor(a)), ib = static_cast<int>(std::floor(b));
  if (ia == ib) {
    if (ia >= 0 && ia < width) coverage[ia] += (b - a) * weight;
    return;
  }
  if (ia >= 0 && ia < width) coverage[ia] += (ia + 1 - a) * weight;
  for (int i = std::max(ia + 1, 0); i < std::min(ib, width); ++i) coverage[i] += weight;
  if (ib >= 0 && ib < width) coverage[ib] += (b - ib) * weight;
}

// Three points per unit of radius, within 24...720: radius 50 gives 150 and radius 2 gives 24.
int segmentsFor(double radius) { return std::clamp(static_cast<int>(radius * 3), 24, 720); }

}  // namespace

void fillContours(GraphicsContext& context, const std::vector<Contour>& contours, Color color) {
  // A fully transparent colour draws nothing, so the scan is skipped.
  if (color.a <= 0) return;
  fillContours(context, contours, [color](Point) { return color; });
}

void fillContours(GraphicsContext& context, const std::vector<Contour>& contours, const Shading& shading) {
  // Edges are scanned in device pixels, so the antialiasing follows the real pixel grid at any
  // scale.
  const platform::AffineTransform toDevice = context.transform();
  std::vector<Edge> edges;
  double minX = std::numeric_limits<double>::max(), minY = minX;
  double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
  for (const auto& contour : contours) {
    if (contour.size() < 3) continue;
    for (std::size_t i = 0; i < contour.size(); ++i) {
      // The modulo joins the last point back to the first, closing each contour.
      const Point p = toDevice.apply(contour[i]), q = toDevice.apply(contour[(i + 1) % contour.size()]);
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
      // Horizontal edges never cross a sample line in the half-open test below, and they would
      // divide by zero in the intercept.
      if (p.y != q.y) edges.push_back({p.x, p.y, q.x, q.y});
    }
  }
  if (edges.empty()) return;
  const Rect clip = context.deviceClip();
  // The box is the contours' bounds within the device clip, widened to whole pixels; an empty box
  // means nothing is visible.
  const int x0 = static_cast<int>(std::floor(std::max(minX, clip.minX())));
  const int x1 = static_cast<int>(std::ceil(std::min(maxX, clip.maxX())));
  const int y0 = static_cast<int>(std::floor(std::max(minY, clip.minY())));
  const int y1 = static_cast<int>(std::ceil(std::min(maxY, clip.maxY())));
  if (x1 <= x0 || y1 <= y0) return;

  // Edges by their top row, so that each row looks only at the edges crossing it.
  std::sort(edges.begin(), edges.end(),
            [](const Edge& a, const Edge& b) { return std::min(a.y0, a.y1) < std::min(b.y0, b.y1); });
  // One coverage slot per pixel column, slot 0 being column x0.
  std::vector<double> coverage(static_cast<std::size_t>(x1 - x0));
  std::vector<double> crossings;
  std::vector<const Edge*> active;
  std::size_t nextEdge = 0;
  const platform::AffineTransform fromDevice = toDevice.inverted();
  context.save();
  // Undoing the transform makes later fillRect calls land on device pixels; shading still receives
  // context coordinates through fromDevice.
  context.concat(fromDevice);  // draw in device pixels from here
  for (int row = y0; row < y1; ++row) {
    // Since edges are sorted by their tops, the first edge starting at or below this row's bottom
    // ends the additions.
    while (nextEdge < edges.size() && std::min(edges[nextEdge].y0, edges[nextEdge].y1) < row + 1) {
      active.push_back(&edges[nextEdge++]);
    }
    // Edges ending at or above this row's top can cross none of its sample lines.
    std::erase_if(active, [row](const Edge* e) { return std::max(e->y0, e->y1) <= row; });
    std::fill(coverage.begin(), coverage.end(), 0.0);
    for (int sub = 0; sub < kSubRows; ++sub) {
      const double y = row + (sub + 0.5) / kSubRows;
      crossings.clear();
      for (const Edge* e : active) {
        // The half-open test counts a vertex shared by two edges only once, keeping crossings
        // paired.
        if ((e->y0 <= y && e->y1 > y) || (e->y1 <= y && e->y0 > y)) {
          crossings.push_back(e->x0 + (y - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0));
        }
      }
      std::sort(crossings.begin(), crossings.end());
      // Even-odd filling: sorted crossings pair up as inside spans. Crossings 10, 15, 20 and 30
      // from an outer and an inner contour fill 10–15 and 20–30, leaving a hole between.
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
        accumulate(coverage, crossings[k] - x0, crossings[k + 1] - x0, 1.0 / kSubRows);
      }
    }
    for (std::size_t i = 0; i < coverage.size();) {
      // Example: coverage 0.5 gives level 32, drawn at half the shading colour's alpha.
      const int level = static_cast<int>(std::lround(std::min(coverage[i], 1.0) * kAlphaSteps));
      std::size_t end = i + 1;
      while (end < coverage.size() &&
             std::lround(std::min(coverage[end], 1.0) * kAlphaSteps) == level) {
        ++end;
      }
      // Runs with no coverage are skipped.
      if (level > 0) {
        const Rect run(x0 + static_cast<double>(i), row, static_cast<double>(end - i), 1);
        // The run is shaded once, at its centre mapped back to context coordinates.
        const Color color = shading(fromDevice.apply(run.center()));
        context.fillRect(run, color.withAlpha(color.a * level / kAlphaSteps));
      }
      i = end;
    }
  }
  // Restores the transform that was in place before the concat above.
  context.restore();
}

void fillContour(GraphicsContext& context, const Contour& contour, Color color) {
  fillContours(context, {contour}, color);
}

Shading verticalShading(double top, double bottom, const platform::GradientStops& stops) {
  return [top, bottom, stops](Point p) {
    // t is the place between top and bottom clamped to 0...1; a zero or negative height gives 0.
    // Stops are walked in order, so they need ascending positions. Example: stops at 0, 0.5 and 1
    // with t 0.75 mix the second and third colours half and half.
    const double t = bottom > top ? std::clamp((p.y - top) / (bottom - top), 0.0, 1.0) : 0.0;
    if (stops.empty()) return Color::clear();
    if (t <= stops.front().first) return stops.front().second;
    for (std::size_t i = 1; i < stops.size(); ++i) {
      if (t <= stops[i].first) {
        const double span = stops[i].first - stops[i - 1].first;
        // Two stops at the same position take the later colour.
        return mix(stops[i - 1].second, stops[i].second, span > 0 ? (t - stops[i - 1].first) / span : 1);
      }
    }
    return stops.back().second;
  };
}

Contour circleContour(Point center, double radius, int segments) {
  return ellipseContour(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), segments);
}

Contour ellipseContour(Rect rect, int segments) {
  // Zero or negative segments picks a count from the larger half-axis: radius 50 gives 150 points.
  if (segments <= 0) segments = segmentsFor(std::max(rect.width(), rect.height()) / 2);
  Contour contour;
  contour.reserve(static_cast<std::size_t>(segments));
  for (int i = 0; i < segments; ++i) {
    // Points start on the positive x axis; the first point is not repeated at the end, as filling
    // closes the outline itself.
    const double angle = 2 * kPi * i / segments;
    contour.push_back({rect.midX() + rect.width() / 2 * std::cos(angle), rect.midY() + rect.height() / 2 * std::sin(angle)});
  }
  return contour;
}

Contour roundedRectContour(Rect rect, double radius) {
  // The radius cannot pass half the shorter side: a 100 x 40 rectangle with radius 30 gets 20.
  radius = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
  const int steps = std::max(4, segmentsFor(radius) / 4);
  const Point centers[4] = {{rect.maxX() - radius, rect.minY() + radius},
                            {rect.maxX() - radius, rect.maxY() - radius},
                            {rect.minX() + radius, rect.maxY() - radius},
                            {rect.minX() + radius, rect.minY() + radius}};
  Contour contour;
  // Corners run top-right, bottom-right, bottom-left, top-left, each a quarter turn of steps + 1
  // points; the straight sides are the joins between arcs. With radius 0 each corner's points all
  // lie on the corner.
  for (int corner = 0; corner < 4; ++corner) {
    const double start = -kPi / 2 + corner * kPi / 2;
    for (int i = 0; i <= steps; ++i) {
      const double angle = start + kPi / 2 * i / steps;
      contour.push_back({centers[corner].x + radius * std::cos(angle), centers[corner].y + radius * std::sin(angle)});
    }
  }
  return contour;
}

Contour starContour(Point center, double outer, double inner, int points, double rotation) {
  Contour contour;
  // Tips and notches alternate, pi / points apart: five points give ten vertices 36 degrees apart.
  // The default rotation points the first tip up; zero points gives an empty contour, which
  // filling skips.
  for (int i = 0; i < 2 * points; ++i) {
    const double radius = i % 2 == 0 ? outer : inner;
    const double angle = rotation + kPi * i / points;
    contour.push_back({center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)});
  }
  return contour;
}

Contour arcBandContour(Point center, double inner, double outer, double from, double to) {
  // The count is the outer radius's full-circle count scaled by the swept part of a turn, at least
  // 2: outer 40 gives 120, so a quarter turn gets 30 steps.
  const int steps = std::max(2, static_cast<int>(segmentsFor(outer) * std::fabs(to - from) / (2 * kPi)));
  Contour contour;
  for (int i = 0; i <= steps; ++i) {
    const double angle = from + (to - from) * i / steps;
    contour.push_back({center.x + outer * std::cos(angle), center.y + outer * std::sin(angle)});
  }
  // The inner arc is walked backwards so that the outline does not cross itself.
  for (int i = steps; i >= 0; --i) {
    const double angle = from + (to - from) * i / steps;
    contour.push_back({center.x + inner * std::cos(angle), center.y + inner * std::sin(angle)});
  }
  return contour;
}

Contour thickLineContour(Point from, Point to, double width) {
  const double angle = std::atan2(to.y - from.y, to.x - from.x);
  const double r = width / 2;
  const int steps = std::max(4, segmentsFor(r) / 2);
  Contour contour;
  // A half circle around `to`, then one around `from`; the joins between them form the line's two
  // straight sides. Equal end points give atan2 of zero and a full circle.
  for (int i = 0; i <= steps; ++i) {
    const double a = angle - kPi / 2 + kPi * i / steps;
    contour.push_back({to.x + r * std::cos(a), to.y + r * std::sin(a)});
  }
  for (int i = 0; i <= steps; ++i) {
    const double a = angle + kPi / 2 + kPi * i / steps;
    contour.push_back({from.x + r * std::cos(a), from.y + r * std::sin(a)});
  }
  return contour;
}

Contour transformed(const Contour& contour, Point offset, double scale, double rotation) {
  const double c = std::cos(rotation), s = std::sin(rotation);
  Contour result;
  result.reserve(contour.size());
  for (const Point& p : contour) {
    // Rotation, then scale, then offset: point (1, 0) with rotation pi/2, scale 2 and offset (10,
    // 10) becomes (10, 12).
    result.push_back({offset.x + scale * (p.x * c - p.y * s), offset.y + scale * (p.x * s + p.y * c)});
  }
  return result;
}

void fillCircle(GraphicsContext& context, Point center, double radius, Color color) {
  context.fillEllipse(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), color);
}

void strokeCircle(GraphicsContext& context, Point center, double radius, Color color, double width) {
  // A square rounded by half its side is stroked as a circle.
  context.strokeRoundedRect(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), radius, color, width);
}

void strokeThickLine(GraphicsContext& context, Point from, Point to, double width, Color color) {
  fillContour(context, thickLineContour(from, to, width), color);
}

void strokePolyline(GraphicsContext& context, const std::vector<Point>& points, double width, Color color) {
  // Each segment is filled on its own, so at each joint the round ends of neighbouring segments
  // overlap; fewer than two points draw nothing.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) strokeThickLine(context, points[i], points[i + 1], width, color);
}

void softDisc(GraphicsContext& context, Point center, double radius, Color color, double core) {
  if (radius <= 0) return;
  const Rect bounds(center.x - radius, center.y - radius, 2 * radius, 2 * radius);
  // Core stops at 0.99 so that the fade keeps some width before the clear stop at the rim.
  context.fillRadialGradient(bounds, center, radius,
                             {{0, color}, {std::clamp(core, 0.0, 0.99), color}, {1, color.withAlpha(0)}});
}

void verticalGradient(GraphicsContext& context, Rect rect, const platform::GradientStops& stops) {
  context.fillLinearGradient(rect, {rect.midX(), rect.minY()}, {rect.midX(), rect.maxY()}, stops);
}

void drawCenteredText(GraphicsContext& context, std::string_view text, Rect rect, const platform::Font& font,
                      Color color) {
  const double height = font.lineHeight();
  // A box one line high centred on the rectangle's middle keeps the text vertically centred.
  context.drawText(text, Rect(rect.x(), rect.midY() - height / 2, rect.width(), height), font, color,
                   platform::TextAlignment::Center, platform::LineBreakMode::Clip);
}

}  // namespace assets
