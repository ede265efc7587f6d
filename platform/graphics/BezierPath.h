#pragma once
// A path of straight segments in points, as the platform's bezier path object records it: move
// to a point, add a line to a point, close the subpath. Built once and then read; copies are
// independent.

#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class BezierPath {
 public:
  enum class ElementType { MoveToPoint, AddLineToPoint, CloseSubpath };
  struct Element {
    ElementType type = ElementType::MoveToPoint;
    Point point;  // (0, 0) for CloseSubpath
    friend bool operator==(const Element&, const Element&) = default;
  };

  BezierPath() = default;
  // A closed rectangle: move to the top-left corner, lines clockwise through the other three, close.
  static BezierPath bezierPathWithRect(Rect rect);

  void moveToPoint(Point point);
  void addLineToPoint(Point point);
  // Closes the current subpath; does nothing on an empty path.
  void closePath();

  const std::vector<Element>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  // The smallest rectangle holding every point of the path (an empty rectangle for an empty path).
  Rect bounds() const;

  friend bool operator==(const BezierPath&, const BezierPath&) = default;

 private:
  std::vector<Element> elements_;
};

}  // namespace platform
