#pragma once
// Private to the platform library (GraphicsContext.cpp): large drawings handed to a QPainter in
// bands of device rows, each under a clip, so that Qt's raster engine does not spread them over
// its thread pool. Include only from platform/*.cpp.
//
// That engine hands every blend of 96 spans or more (a span: a run of pixels of one row with one
// coverage) to its global thread pool, in pieces of 64 spans, and waits for them. On a phone's
// screen a piece is a few microseconds of work, less than waking a thread costs; with other work
// on the machine a piece may wait for its thread for milliseconds; and on one core the pieces only
// add the switching. A band holds few enough rows to stay under that threshold:
// - a picture, fill or gradient on the device's axes: 95 rows where its edges lie on whole pixels
//   (one span a row), 31 where they do not (the partly covered pixels at either end);
// - a turned one, and a filled shape (rounded rectangle, ellipse) on the device's axes: as many as
//   its outline allows (Outline below), fewer where an edge runs nearly flat across a row (one
//   row at least, which may alone reach the threshold where an edge lies flat over ~90 pixels).
// Neither turned nor mirrored, the pixels are exactly those the painter draws in one piece;
// turned or mirrored, a few pixels where two bands meet may come out up to 3 levels (of 255)
// apart, a few more where the picture jumps sharply from one texel to the next. Turned shapes,
// strokes and text go to the painter whole.

#include <QPainter>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace platform::bands {

inline constexpr int kThreadedSpans = 96;
inline constexpr int kRowsAligned = kThreadedSpans - 1;
inline constexpr int kRowsUnaligned = (kThreadedSpans - 1) / 3;

// Whether drawings go in bands (the default); for tests and measurements.
bool enabled();
void setEnabled(bool inBands);

// Where a convex drawing's left and right edges run on the device, row by row, which bounds the
// spans Qt makes of a band of rows: one between the edges in each row, and one for each pixel an
// edge passes through. An edge that runs across dx pixels while going down h rows passes through
// at most dx + h + 1 of them, and two more where it turns back (each edge of a convex outline
// runs one way and then, at most once, the other).
class Outline {
 public:
  // The rectangle `area` of the painter's coordinates as `t` places it on the device.
  static Outline ofRect(const QTransform& t, const QRectF& area);
  // A rectangle of the device whose corners are rounded by radii rx and ry (at most half its
  // sides; an ellipse when they are half its sides).
  static Outline ofRoundedRect(const QRectF& device, double rx, double ry);

  // At most how many spans the rows [from, to) make.
  double spans(int from, int to) const;
  // The most rows a band from row `from` may hold, up to `to` and kRowsAligned, and at least one.
  int rowsFrom(int from, int to) const;

 private:
  enum class Kind { Polygon, Rounded };
  double edge(double y, bool left) const;  // where the left or right edge crosses height y
  double travel(double y0, double y1, bool left) const;  // how far it runs across between them

  Kind kind_ = Kind::Polygon;
  std::array<QPointF, 4> corners_{};  // a polygon's, in order round it
  QRectF box_;                        // a rounded rectangle's
  double rx_ = 0, ry_ = 0;
  double top_ = 0, bottom_ = 0;
  double turnLeft_ = 0, turnRight_ = 0;  // the heights at which the edges turn back
  bool known_ = true;                    // false for coordinates that are not finite
};

// Runs `draw`, which paints within `device` (device pixels), in bands of device rows under a
// clip, each of rowsFrom(top row, bottom row) rows, when it spans more than one band.
template <typename RowsFrom, typename Draw>
void drawInBands(QPainter& painter, QRectF device, RowsFrom&& rowsFrom, Draw&& draw) {
  device &= QRectF(0, 0, painter.device()->width(), painter.device()->height());
  if (painter.hasClipping()) device &= painter.deviceTransform().mapRect(painter.clipBoundingRect());
  if (!(device.height() > 0 && device.width() > 0)) {
    draw();  // nothing shows (or an odd number): the painter knows best
    return;
  }
  const int top = static_cast<int>(std::floor(device.top())), bottom = static_cast<int>(std::ceil(device.bottom()));
  if (rowsFrom(top, bottom) >= bottom - top) {
    draw();
    return;
  }
  const int left = static_cast<int>(std::floor(device.left())), right = static_cast<int>(std::ceil(device.right()));
  const QTransform world = painter.worldTransform();
  for (int y = top; y < bottom;) {
    const int rows = std::max(1, std::min(rowsFrom(y, bottom), bottom - y));
    painter.save();
    painter.resetTransform();
    painter.setClipRect(QRect(left, y, right - left, rows), Qt::IntersectClip);
    painter.setWorldTransform(world);
    draw();
    painter.restore();
    y += rows;
  }
}

inline bool onWholePixels(double value) { return std::fabs(value - std::round(value)) < 1e-6; }
// Whether every edge of a rectangle of the device lies on whole pixels.
inline bool onWholePixels(const QRectF& device) {
  return onWholePixels(device.left()) && onWholePixels(device.top()) && onWholePixels(device.right()) &&
         onWholePixels(device.bottom());
}

// Runs `draw`, which paints the rectangle `area` of the painter's coordinates (a picture, a fill,
// a gradient), in bands when that is large.
template <typename Draw>
void rectInBands(QPainter& painter, const QRectF& area, Draw&& draw) {
  const QTransform t = painter.deviceTransform();
  if (!enabled() || t.type() > QTransform::TxShear || painter.device() == nullptr) {
    draw();
    return;
  }
  const QRectF device = t.mapRect(area);
  if (t.type() > QTransform::TxScale) {
    const Outline outline = Outline::ofRect(t, area);
    drawInBands(painter, device, [&outline](int from, int to) { return outline.rowsFrom(from, to); }, draw);
    return;
  }
  const int rows = onWholePixels(device) ? kRowsAligned : kRowsUnaligned;
  drawInBands(painter, device, [rows](int, int) { return rows; }, draw);
}

// Runs `draw`, which fills the rectangle `area` of the painter's coordinates with its corners
// rounded by `radius` (Qt's rule: at most half of each side), in bands when that is large and on
// the device's axes.
template <typename Draw>
void roundedRectInBands(QPainter& painter, const QRectF& area, double radius, Draw&& draw) {
  const QTransform t = painter.deviceTransform();
  if (!enabled() || t.type() > QTransform::TxScale || painter.device() == nullptr) {
    draw();
    return;
  }
  const QRectF shape = area.normalized();
  const double r = std::max(0.0, radius);
  const double rx = std::min(r, shape.width() / 2) * std::fabs(t.m11());
  const double ry = std::min(r, shape.height() / 2) * std::fabs(t.m22());
  const QRectF device = t.mapRect(shape);
  const Outline outline = Outline::ofRoundedRect(device, rx, ry);
  drawInBands(painter, device, [&outline](int from, int to) { return outline.rowsFrom(from, to); }, draw);
}

}  // namespace platform::bands
