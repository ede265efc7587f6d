#pragma once
// Drawing helpers of the asset generator: filled outlines (with holes), stars, arcs, thick lines,
// soft discs, gradients and a small deterministic random source, on top of GraphicsContext.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace assets {

using platform::Color;
using platform::GraphicsContext;
using platform::Point;
using platform::Rect;
using platform::Size;

inline constexpr double kPi = 3.14159265358979323846;

// xorshift64*: the same seed gives the same pictures on every build.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
  std::uint64_t next();
  double uniform(double low = 0, double high = 1);
  int below(int count);

 private:
  std::uint64_t state_;
};

// A stable seed from a text (FNV-1a).
std::uint64_t seedOf(std::string_view text);

// Colour from hue (0...1, wrapping), saturation and value.
Color hsv(double hue, double saturation, double value, double alpha = 1);
Color mix(Color a, Color b, double t);
Color lighter(Color c, double amount);  // towards white
Color darker(Color c, double amount);   // towards black

using Contour = std::vector<Point>;

// Fills closed contours with the even-odd rule (a contour inside another makes a hole), antialiased,
// in the context's current coordinates.
void fillContours(GraphicsContext& context, const std::vector<Contour>& contours, Color color);
void fillContour(GraphicsContext& context, const Contour& contour, Color color);
// The same with a colour per place (in the context's coordinates), sampled once per run of pixels
// of one row: for gradients inside an outline.
using Shading = std::function<Color(Point)>;
void fillContours(GraphicsContext& context, const std::vector<Contour>& contours, const Shading& shading);
// A vertical gradient from `top` to `bottom` (context coordinates) for fillContours.
Shading verticalShading(double top, double bottom, const platform::GradientStops& stops);

// Outlines. Angles are radians, clockwise from the positive x axis (y points down).
Contour circleContour(Point center, double radius, int segments = 0);
Contour ellipseContour(Rect rect, int segments = 0);
Contour roundedRectContour(Rect rect, double radius);
Contour starContour(Point center, double outer, double inner, int points, double rotation = -kPi / 2);
Contour arcBandContour(Point center, double inner, double outer, double from, double to);
Contour thickLineContour(Point from, Point to, double width);
Contour transformed(const Contour& contour, Point offset, double scale = 1, double rotation = 0);

void fillCircle(GraphicsContext& context, Point center, double radius, Color color);
void strokeCircle(GraphicsContext& context, Point center, double radius, Color color, double width);
// A line of a width with round ends.
void strokeThickLine(GraphicsContext& context, Point from, Point to, double width, Color color);
void strokePolyline(GraphicsContext& context, const std::vector<Point>& points, double width, Color color);
// A disc fading from `color` at the centre to clear at the rim; `core` (0...1) of the radius stays solid.
void softDisc(GraphicsContext& context, Point center, double radius, Color color, double core = 0);

void verticalGradient(GraphicsContext& context, Rect rect, const platform::GradientStops& stops);
// Text centred in a rectangle, on one line.
void drawCenteredText(GraphicsContext& context, std::string_view text, Rect rect, const platform::Font& font,
                      Color color);

}  // namespace assets
