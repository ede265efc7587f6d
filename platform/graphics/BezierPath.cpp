/*
 * Elements are appended in call order to one vector. The rectangle path is made of its four
 * corners, and bounds are derived by scanning the stored points.
 */
#include "platform/graphics/BezierPath.h"

#include <algorithm>

namespace platform {

BezierPath BezierPath::bezierPathWithRect(Rect rect) {
  BezierPath path;
  path.moveToPoint({rect.minX(), rect.minY()});
  path.addLineToPoint({rect.maxX(), rect.minY()});
  path.addLineToPoint({rect.maxX(), rect.maxY()});
  path.addLineToPoint({rect.minX(), rect.maxY()});
  path.closePath();
  return path;
}

void BezierPath::moveToPoint(Point point) { elements_.push_back({ElementType::MoveToPoint, point}); }

void BezierPath::addLineToPoint(Point point) { elements_.push_back({ElementType::AddLineToPoint, point}); }

void BezierPath::closePath() {
  // A path therefore never starts with CloseSubpath.
  if (elements_.empty()) return;
  elements_.push_back({ElementType::CloseSubpath, {}});
}

Rect BezierPath::bounds() const {
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (const Element& element : elements_) {
    // CloseSubpath carries (0, 0); counting it would pull every bounds towards the origin.
    if (element.type == ElementType::CloseSubpath) continue;
    const Point p = element.point;
    // The first point seeds all four extremes. For example, (2, 3) then (5, 1) give x0 2, y0 1, x1
    // 5, y1 3, so a rectangle of width 3 and height 2.
    x0 = any ? std::min(x0, p.x) : p.x;
    y0 = any ? std::min(y0, p.y) : p.y;
    x1 = any ? std::max(x1, p.x) : p.x;
    y1 = any ? std::max(y1, p.y) : p.y;
    any = true;
  }
  return any ? Rect{x0, y0, x1 - x0, y1 - y0} : Rect{};
}

}  // namespace platform
