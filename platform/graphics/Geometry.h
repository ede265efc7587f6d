/*
 * Value types for positions, sizes, insets and rectangles, plus a six-number affine transform, all
 * compared member by member. Rect stores an origin and a size and derives its edges from them, so
 * a negative size makes isEmpty true. Intersection and union build new rectangles from the outer
 * or inner edges of both operands. AffineTransform maps points with apply, composes with concat,
 * and can be inverted or blended for animation.
 */
#pragma once
// Geometry in points (or pixels where a function says so), and affine transforms.

#include <cmath>

namespace platform {

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  double width = 0, height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

struct EdgeInsets {
  double top = 0, left = 0, bottom = 0, right = 0;
  friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

struct Rect {
  Point origin;
  Size size;
  constexpr Rect() = default;
  constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
  constexpr Rect(Point o, Size s) : origin(o), size(s) {}
  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  double minX() const { return origin.x; }
  double minY() const { return origin.y; }
  double maxX() const { return origin.x + size.width; }
  double maxY() const { return origin.y + size.height; }
  double midX() const { return origin.x + size.width / 2; }
  double midY() const { return origin.y + size.height / 2; }
  Point center() const { return {midX(), midY()}; }
  bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
  // Half-open on both axes: Rect(0, 0, 10, 10) contains (0, 0) but not (10, 5), so rectangles
  // sharing an edge never both claim a point on it.
  bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
  Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
  // Each side moves in by dx or dy, so the size shrinks by twice that; insetting past half the
  // size leaves a negative size, which isEmpty reports.
  Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
  Rect intersection(const Rect& other) const;
  Rect unionWith(const Rect& other) const;
  friend bool operator==(const Rect&, const Rect&) = default;
};

inline Rect Rect::intersection(const Rect& o) const {
  const double x0 = std::fmax(minX(), o.minX()), y0 = std::fmax(minY(), o.minY());
  const double x1 = std::fmin(maxX(), o.maxX()), y1 = std::fmin(maxY(), o.maxY());
  // Rectangles that only touch count as disjoint: (0, 0, 10, 10) and (10, 0, 5, 5) give x0 = x1 =
  // 10 and so the default empty rectangle at (0, 0).
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

inline Rect Rect::unionWith(const Rect& o) const {
  // An empty operand is ignored whatever its origin, so it cannot stretch the result toward that
  // origin.
  if (isEmpty()) return o;
  if (o.isEmpty()) return *this;
  const double x0 = std::fmin(minX(), o.minX()), y0 = std::fmin(minY(), o.minY());
  const double x1 = std::fmax(maxX(), o.maxX()), y1 = std::fmax(maxY(), o.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

// x' = a*x + c*y + tx, y' = b*x + d*y + ty (the platform's affine transform).
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static constexpr AffineTransform identity() { return {}; }
  static AffineTransform rotation(double radians) {
    const double s = std::sin(radians), co = std::cos(radians);
    // For π/2, s = 1 and co = 0, so (1, 0) maps to (0, 1).
    return {co, s, -s, co, 0, 0};
  }
  static constexpr AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static constexpr AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }

  bool isIdentity() const { return *this == identity(); }
  // This transform followed by `then`.
  constexpr AffineTransform concat(const AffineTransform& t) const {
    // The product applies this transform first: translation(5, 0).concat(scale(2, 2)) has a = 2
    // and tx = 10, taking (1, 0) to 6 and then to 12.
    return {a * t.a + b * t.c, a * t.b + b * t.d, c * t.a + d * t.c, c * t.b + d * t.d,
            tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
  }
  AffineTransform inverted() const {
    const double det = a * d - b * c;
    // A singular transform, such as scale(0, 1), comes back unchanged rather than inverted.
    if (det == 0) return *this;
    return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
  }
  constexpr Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Component-wise blend, for animations between two transforms.
  constexpr AffineTransform interpolated(const AffineTransform& to, double t) const {
    // Matrix entries are blended, not angles: halfway between rotation(0) and rotation(π), a, b, c
    // and d are all about 0.
    auto m = [t](double x, double y) { return x + (y - x) * t; };
    return {m(a, to.a), m(b, to.b), m(c, to.c), m(d, to.d), m(tx, to.tx), m(ty, to.ty)};
  }
  friend constexpr bool operator==(const AffineTransform&, const AffineTransform&) = default;
};

}  // namespace platform
