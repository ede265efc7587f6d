/*
 * Works out how many device rows a band of a large drawing may hold so that Qt's raster engine
 * makes fewer than kThreadedSpans spans per blend. An Outline is built once per drawing, from a
 * transformed rectangle's four corners or from a rounded device rectangle. It records its vertical
 * extent and the heights where each side turns back. rowsFrom then bounds candidate bands through
 * spans, travel and edge. A process-wide flag, read and written without ordering, turns banding
 * off for tests.
 */
#include "platform/graphics/PainterBandsImpl.h"

#include <atomic>
#include <limits>

namespace platform::bands {

namespace {

std::atomic<bool> drawsInBands{true};

bool finite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

}  // namespace

bool enabled() { return drawsInBands.load(std::memory_order_relaxed); }

void setEnabled(bool inBands) { drawsInBands.store(inBands, std::memory_order_relaxed); }

Outline Outline::ofRect(const QTransform& t, const QRectF& area) {
  Outline o;
  o.kind_ = Kind::Polygon;
  o.corners_ = {t.map(area.topLeft()), t.map(area.topRight()), t.map(area.bottomRight()), t.map(area.bottomLeft())};
  // Non-finite corners mark the outline unknown and skip its extents; rowsFrom then hands the
  // drawing over whole.
  o.known_ = std::all_of(o.corners_.begin(), o.corners_.end(), finite);
  if (!o.known_) return o;
  const auto [highest, lowest] = std::minmax_element(o.corners_.begin(), o.corners_.end(),
                                                     [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
  o.top_ = highest->y();
  o.bottom_ = lowest->y();
  const auto [leftmost, rightmost] = std::minmax_element(
      o.corners_.begin(), o.corners_.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  // A convex four-sided outline's left side turns back at its leftmost corner, and its right side
  // at its rightmost corner.
  o.turnLeft_ = leftmost->y();
  o.turnRight_ = rightmost->y();
  return o;
}

Outline Outline::ofRoundedRect(const QRectF& device, double rx, double ry) {
  Outline o;
  o.kind_ = Kind::Rounded;
  o.box_ = device.normalized();
  o.rx_ = std::min(rx, o.box_.width() / 2);
  o.ry_ = std::min(ry, o.box_.height() / 2);
  o.known_ = finite(o.box_.topLeft()) && finite(o.box_.bottomRight()) && std::isfinite(o.rx_) && std::isfinite(o.ry_);
  o.top_ = o.box_.top();
  o.bottom_ = o.box_.bottom();
  // A rounded rectangle's sides bulge furthest out at mid-height.
  o.turnLeft_ = o.turnRight_ = (o.top_ + o.bottom_) / 2;
  return o;
}

double Outline::edge(double y, bool left) const {
  y = std::clamp(y, top_, bottom_);
  if (kind_ == Kind::Rounded) {
    double s = 0;  // how far into a corner's arc, 0 to 1
    // Here s is the depth into the corner arc. With ry=10, top=0 and y=2, s is 0.8, so the inset
    // is rx·(1−0.6) = 0.4·rx.
    if (ry_ > 0 && y < top_ + ry_) s = (top_ + ry_ - y) / ry_;
    if (ry_ > 0 && y > bottom_ - ry_) s = (y - (bottom_ - ry_)) / ry_;
    s = std::min(s, 1.0);
    const double inset = rx_ * (1 - std::sqrt(1 - s * s));
    return left ? box_.left() + inset : box_.right() - inset;
  }
  double x = left ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
  const auto take = [&x, left](double candidate) { x = left ? std::min(x, candidate) : std::max(x, candidate); };
  for (std::size_t i = 0; i < corners_.size(); ++i) {
    const QPointF a = corners_[i], b = corners_[(i + 1) % corners_.size()];
    // Only sides spanning y count; a horizontal side contributes both of its ends. Where no side
    // reaches y, the result is 0.
    if (y < std::min(a.y(), b.y()) || y > std::max(a.y(), b.y())) continue;
    if (a.y() == b.y()) {
      take(a.x());
      take(b.x());
    } else {
      take(a.x() + (y - a.y()) * (b.x() - a.x()) / (b.y() - a.y()));
    }
  }
  return std::isfinite(x) ? x : 0;
}

double Outline::travel(double y0, double y1, bool left) const {
  const double from = edge(y0, left), to = edge(y1, left);
  const double turn = left ? turnLeft_ : turnRight_;
  // Only a turn strictly inside the band counts: the distance is then measured to the turn and
  // back.
  if (turn > y0 && turn < y1) {
    const double at = edge(turn, left);
    return std::fabs(from - at) + std::fabs(to - at);
  }
  return std::fabs(from - to);
}

double Outline::spans(int from, int to) const {
  const double y0 = std::max<double>(from, top_), y1 = std::min<double>(to, bottom_);
  if (!(y1 > y0)) return 0;
  // Each row gives one interior span plus one pixel per edge (3·rows); each edge adds its travel
  // plus 1, and 2 more for a turn, which makes the +6. Vertical edges over 29 rows give 93 spans,
  // while 30 rows give 96.
  return 3.0 * (to - from) + travel(y0, y1, true) + travel(y0, y1, false) + 6;
}

int Outline::rowsFrom(int from, int to) const {
  const int most = std::min(kRowsAligned, to - from);
  if (!known_) return std::max(1, to - from);  // no telling: the painter gets it whole
  if (most <= 1 || spans(from, from + most) < kThreadedSpans) return std::max(1, most);
  // The largest count of rows under the threshold (spans grow with the rows), at least one.
  int fits = 1, fails = most;
  while (fails - fits > 1) {
    const int middle = (fits + fails) / 2;
    (spans(from, from + middle) < kThreadedSpans ? fits : fails) = middle;
  }
  return fits;
}

}  // namespace platform::bands
