// Drawing over QPainter: transforms, alpha, clips, blend modes, shapes, gradients, images,
// nine-part images and text; ImageContext paints into a premultiplied ARGB QImage.

#include "platform/graphics/GraphicsContext.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "platform/foundation/DeviceProfile.h"
#include "platform/graphics/FontImpl.h"
#include "platform/graphics/GraphicsContextImpl.h"
#include "platform/graphics/ImageImpl.h"
#include "platform/graphics/PainterBandsImpl.h"

namespace platform {

namespace {

// Each component is clamped to 0...1 first, so a red of 1.2 draws as 1 and a negative alpha as
// fully transparent.
QColor qColor(const Color& c) {
  return QColor::fromRgbF(static_cast<float>(std::clamp(c.r, 0.0, 1.0)), static_cast<float>(std::clamp(c.g, 0.0, 1.0)),
                          static_cast<float>(std::clamp(c.b, 0.0, 1.0)), static_cast<float>(std::clamp(c.a, 0.0, 1.0)));
}

QRectF qRect(const Rect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

// Qt's gradients want ascending stops, so positions are clamped to 0...1 and then sorted stably;
// two stops at the same position keep their given order, which gives a hard colour step there.
QGradientStops qStops(const GradientStops& stops) {
  QGradientStops result;
  result.reserve(static_cast<qsizetype>(stops.size()));
  for (const auto& [position, color] : stops) result.append({std::clamp(position, 0.0, 1.0), qColor(color)});
  std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return result;
}

// Flat caps end a line exactly at its end points and miter joins keep rectangle corners square.
QPen strokePen(const Color& color, double lineWidth) {
  QPen pen(qColor(color), lineWidth);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

// Two cap lengths shrunk in proportion when together they exceed the length they divide.
std::pair<double, double> fitCaps(double first, double second, double total) {
  // Caps of 30 and 20 over a total of 40 sum to 50, so k = 0.8 and they become 24 and 16; a sum of
  // zero or less returns them unchanged, which avoids dividing by zero.
  const double sum = first + second;
  if (sum <= total || sum <= 0) return {first, second};
  const double k = total / sum;
  return {first * k, second * k};
}

// Laid-out text kept between frames: a screen draws the same labels again and again.
class TextCache {
 public:
  // A linear scan of at most 256 entries; the hash is compared first and the whole key after, so a
  // hash collision never returns another text's layout. The reference stays valid only until the
  // next call that adds an entry, which may move or drop entries.
  const detail::PlainTextLayout& get(std::string_view text, const Font& font, Size box, TextAlignment alignment,
                                     LineBreakMode mode) {
    const std::size_t hash = hashOf(text, font, box, alignment, mode);
    for (const Entry& entry : entries_) {
      if (entry.hash == hash && entry.text == text && entry.font == font && entry.box == box &&
          entry.alignment == alignment && entry.mode == mode) {
        return entry.laidOut;
      }
    }
    // When full, the oldest 128 entries by insertion are dropped, however often they were used.
    if (entries_.size() >= kCapacity) entries_.erase(entries_.begin(), entries_.begin() + kCapacity / 2);
    entries_.push_back({hash, std::string(text), font, box, alignment, mode,
                        detail::layOutPlainText(text, font, box, alignment, mode)});
    return entries_.back().laidOut;
  }

 private:
  static constexpr std::size_t kCapacity = 256;
  struct Entry {
    std::size_t hash;
    std::string text;
    Font font;
    Size box;
    TextAlignment alignment;
    LineBreakMode mode;
    detail::PlainTextLayout laidOut;
  };
  static std::size_t hashOf(std::string_view text, const Font& font, Size box, TextAlignment alignment,
                            LineBreakMode mode) {
    // Only the family, size and weight of the font go into the hash; entries are still matched on
    // the whole Font, so fonts differing elsewhere share a hash but not an entry.
    std::size_t h = std::hash<std::string_view>{}(text);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<std::string>{}(font.familyName()));
    mix(std::hash<double>{}(font.pointSize()));
    mix(static_cast<std::size_t>(font.weight()));
    mix(std::hash<double>{}(box.width));
    mix(std::hash<double>{}(box.height));
    // Alignment sits above the low four bits and the mode in them, folded into one mixed value.
    mix(static_cast<std::size_t>(alignment) << 4 | static_cast<std::size_t>(mode));
    return h;
  }
  std::vector<Entry> entries_;
};

TextCache& textCache() {
  // Each thread has its own cache, so lookups need no lock and a layout is never shared between
  // threads.
  thread_local TextCache cache;
  return cache;
}

}  // namespace

void GraphicsContext::setDrawsLargeAreasInBands(bool inBands) { bands::setEnabled(inBands); }

GraphicsContext::GraphicsContext(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

GraphicsContext::~GraphicsContext() = default;

// The tracked clip is pushed alongside the painter's state so each restore pops the pair together.
void GraphicsContext::save() {
  impl_->savedClips.push_back(impl_->clip);
  impl_->painter->save();
}

void GraphicsContext::restore() {
  // A restore with nothing saved keeps the tracked clip and still passes the restore to the
  // painter.
  if (!impl_->savedClips.empty()) {
    impl_->clip = impl_->savedClips.back();
    impl_->savedClips.pop_back();
  }
  impl_->painter->restore();
}

void GraphicsContext::translate(double x, double y) { impl_->painter->translate(x, y); }

void GraphicsContext::scale(double sx, double sy) { impl_->painter->scale(sx, sy); }

// Qt takes degrees: π/2 radians becomes 90.
void GraphicsContext::rotate(double radians) { impl_->painter->rotate(radians * 180 / std::numbers::pi); }

void GraphicsContext::concat(const AffineTransform& t) {
  // The entries map one to one to m11, m12, m21, m22, dx and dy; combining applies the given
  // transform before the current one, as concat in Geometry.h orders them.
  impl_->painter->setWorldTransform(QTransform(t.a, t.b, t.c, t.d, t.tx, t.ty), true);
}

AffineTransform GraphicsContext::transform() const {
  // The device transform includes the ImageContext's scale, so a fresh context at scale 2 reports
  // a = d = 2.
  const QTransform t = impl_->painter->deviceTransform();
  return {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()};
}

// The painter's opacity is replaced, not multiplied by the previous alpha.
void GraphicsContext::setAlpha(double alpha) { impl_->painter->setOpacity(std::clamp(alpha, 0.0, 1.0)); }

double GraphicsContext::alpha() const { return impl_->painter->opacity(); }

void GraphicsContext::setBlendMode(BlendMode mode) {
  // Only these three modes are mapped; any other value leaves the painter's mode as it was.
  switch (mode) {
    case BlendMode::Normal: impl_->painter->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case BlendMode::Additive: impl_->painter->setCompositionMode(QPainter::CompositionMode_Plus); break;
    case BlendMode::Copy: impl_->painter->setCompositionMode(QPainter::CompositionMode_Source); break;
  }
}

void GraphicsContext::clipToRect(Rect rect) {
  QPainter& p = *impl_->painter;
  const QTransform t = p.deviceTransform();
  Impl::Clip& clip = impl_->clip;
  // On axes the device shares, a rectangle stays one, and the clips meet exactly; turned, only a
  // box around them is known.
  const QRectF device = t.mapRect(qRect(rect).normalized());
  // Once any clip is set under rotation or shear, rectangular stays false until a restore brings
  // back an earlier state.
  clip.rectangular = clip.rectangular && t.type() <= QTransform::TxScale;
  // In device pixels, a clip of (0, 0, 100, 100) followed by one of (50, 50, 100, 100) leaves (50,
  // 50, 50, 50).
  clip.rect = clip.set ? clip.rect.intersected(device) : device;
  // An empty meeting becomes the null rectangle, so exactDeviceClip later reports a zero size at
  // the origin.
  if (clip.rect.isEmpty()) clip.rect = QRectF();
  clip.set = true;
  // The tracked rectangle is bookkeeping only; this call is what actually limits drawing, in the
  // painter's own coordinates.
  p.setClipRect(qRect(rect), Qt::IntersectClip);
}

void GraphicsContext::fillRect(Rect rect, Color color) {
  QPainter& p = *impl_->painter;
  const QRectF area = qRect(rect);
  const QColor fill = qColor(color);
  // An opaque fill on whole pixels replaces them in one go, without the blending that Qt spreads.
  const QTransform t = p.deviceTransform();
  const QRectF device = t.mapRect(area);
  // The fast path needs full colour alpha, full opacity, source-over blending, no rotation or
  // shear and a device rectangle on whole pixels; anything else goes through the banded fill.
  if (fill.alpha() == 255 && p.opacity() >= 1 && p.compositionMode() == QPainter::CompositionMode_SourceOver &&
      t.type() <= QTransform::TxScale && bands::onWholePixels(device)) {
    p.fillRect(area, fill);
    return;
  }
  bands::rectInBands(p, area, [&] { p.fillRect(area, fill); });
}

void GraphicsContext::fillRoundedRect(Rect rect, double radius, Color color) {
  QPainter& p = *impl_->painter;
  // Pen and brush set here stay on the painter after the call, like those of the stroke methods.
  p.setPen(Qt::NoPen);
  p.setBrush(qColor(color));
  const QRectF area = qRect(rect);
  bands::roundedRectInBands(p, area, radius, [&] { p.drawRoundedRect(area, radius, radius); });
}

void GraphicsContext::fillEllipse(Rect rect, Color color) {
  QPainter& p = *impl_->painter;
  p.setPen(Qt::NoPen);
  p.setBrush(qColor(color));
  const QRectF area = qRect(rect);
  // The ellipse is handed to the banding helper as a rounded rectangle with an infinite corner
  // radius.
  bands::roundedRectInBands(p, area, std::numeric_limits<double>::infinity(), [&] { p.drawEllipse(area); });
}

void GraphicsContext::strokeRect(Rect rect, Color color, double lineWidth) {
  QPainter& p = *impl_->painter;
  p.setPen(strokePen(color, lineWidth));
  // With no brush only the outline is drawn, centred on the rectangle's edge, so half the line
  // width falls outside it.
  p.setBrush(Qt::NoBrush);
  p.drawRect(qRect(rect));
}

void GraphicsContext::strokeRoundedRect(Rect rect, double radius, Color color, double lineWidth) {
  QPainter& p = *impl_->painter;
  p.setPen(strokePen(color, lineWidth));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(qRect(rect), radius, radius);
}

void GraphicsContext::strokeLine(Point from, Point to, Color color, double lineWidth) {
  QPainter& p = *impl_->painter;
  p.setPen(strokePen(color, lineWidth));
  p.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
}

void GraphicsContext::fillLinearGradient(Rect rect, Point start, Point end, const GradientStops& stops) {
  QLinearGradient gradient(QPointF(start.x, start.y), QPointF(end.x, end.y));
  gradient.setStops(qStops(stops));
  QPainter& p = *impl_->painter;
  const QRectF area = qRect(rect);
  bands::rectInBands(p, area, [&] { p.fillRect(area, QBrush(gradient)); });
}

void GraphicsContext::fillRadialGradient(Rect rect, Point center, double radius, const GradientStops& stops) {
  QRadialGradient gradient(QPointF(center.x, center.y), radius);
  gradient.setStops(qStops(stops));
  QPainter& p = *impl_->painter;
  const QRectF area = qRect(rect);
  bands::rectInBands(p, area, [&] { p.fillRect(area, QBrush(gradient)); });
}

void GraphicsContext::drawImage(const Image& image, Rect destination, std::optional<Rect> sourcePixels) {
  const QImage& source = image.impl().image;
  // sourcePixels are in the image's pixels, not points; without them the whole image is drawn.
  const QRectF from = sourcePixels ? qRect(*sourcePixels) : QRectF(0, 0, source.width(), source.height());
  QPainter& p = *impl_->painter;
  const QRectF to = qRect(destination);
  bands::rectInBands(p, to, [&] { p.drawImage(to, source, from); });
}

void GraphicsContext::drawImageWithCapInsets(const Image& image, Rect destination, EdgeInsets caps) {
  const QImage& source = image.impl().image;
  if (source.isNull() || destination.isEmpty()) return;
  QPainter& p = *impl_->painter;
  // Caps are in points, so they are multiplied by the image's scale on the source side: at scale 2
  // a left cap of 10 takes 20 source pixels but 10 destination points.
  const double s = image.scale(), w = source.width(), h = source.height();
  const auto [sl, sr] = fitCaps(caps.left * s, caps.right * s, w);
  const auto [st, sb] = fitCaps(caps.top * s, caps.bottom * s, h);
  const auto [dl, dr] = fitCaps(caps.left, caps.right, destination.width());
  const auto [dt, db] = fitCaps(caps.top, caps.bottom, destination.height());
  // Four edges per axis bound three columns and three rows, the nine parts drawn below.
  const double sx[4] = {0, sl, w - sr, w}, sy[4] = {0, st, h - sb, h};
  double dx[4] = {destination.minX(), destination.minX() + dl, destination.maxX() - dr, destination.maxX()};
  double dy[4] = {destination.minY(), destination.minY() + dt, destination.maxY() - db, destination.maxY()};
  // Inner edges on whole device pixels, so that neighbouring parts leave no seam between them.
  const QTransform t = p.deviceTransform();
  // Only for a transform without rotation or shear; a zero scale would divide by zero.
  if (t.type() <= QTransform::TxScale && t.m11() != 0 && t.m22() != 0) {
    for (int i = 1; i <= 2; ++i) {
      // Inner edges are rounded in device space: at scale 2 with no offset, 10.3 maps to 20.6,
      // rounds to 21 and comes back as 10.5. The outer edges keep the destination's exact bounds.
      dx[i] = (std::round(dx[i] * t.m11() + t.dx()) - t.dx()) / t.m11();
      dy[i] = (std::round(dy[i] * t.m22() + t.dy()) - t.dy()) / t.m22();
    }
  }
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRectF from(sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]);
      const QRectF to(dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]);
      // Parts of zero size are skipped: zero caps leave the corners empty, and caps filling the
      // whole width leave the middle column empty.
      if (from.width() <= 0 || from.height() <= 0 || to.width() <= 0 || to.height() <= 0) continue;
      bands::rectInBands(p, to, [&] { p.drawImage(to, source, from); });
    }
  }
}

void GraphicsContext::drawText(std::string_view text, Rect rect, const Font& font, Color color,
                               TextAlignment alignment, LineBreakMode mode) {
  // Nothing is drawn or cached for empty text or an empty rectangle.
  if (text.empty() || rect.isEmpty()) return;
  // Only the rectangle's size is part of the key; lines are laid out from (0, 0) and offset to the
  // rectangle's origin when drawn, so a label that moves reuses its layout.
  const detail::PlainTextLayout& laidOut = textCache().get(text, font, rect.size, alignment, mode);
  QPainter& p = *impl_->painter;
  p.setPen(qColor(color));
  // Only Clip mode clips here; in the wrapping modes lineCount already stops at the lines that fit
  // the box.
  const bool clip = mode == LineBreakMode::Clip;
  if (clip) {
    p.save();
    p.setClipRect(qRect(rect), Qt::IntersectClip);
  }
  for (int i = 0; i < laidOut.lineCount; ++i) laidOut.layout->lineAt(i).draw(&p, QPointF(rect.x(), rect.y()));
  if (clip) p.restore();
}

std::optional<GraphicsContext::PixelTarget> GraphicsContext::pixelTarget() {
  QPaintDevice* device = impl_->painter->device();
  // Only a QImage target in premultiplied ARGB32 qualifies; other devices and other formats give
  // nullopt.
  if (device == nullptr || device->devType() != QInternal::Image) return std::nullopt;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied) return std::nullopt;
  // The stride is bytesPerLine divided by 4, counted in 32-bit words, and may exceed the width.
  return PixelTarget{reinterpret_cast<std::uint32_t*>(image->bits()), image->width(), image->height(),
                     static_cast<int>(image->bytesPerLine() / 4)};
}

// The raster painter writes straight into its image, so nothing is pending.
void GraphicsContext::flush() {}

std::optional<Rect> GraphicsContext::exactDeviceClip() const {
  const QPaintDevice* device = impl_->painter->device();
  // Without a device the whole area is 0 by 0.
  const QRectF whole(0, 0, device ? device->width() : 0, device ? device->height() : 0);
  const Impl::Clip& clip = impl_->clip;
  // With no clip set through this context, the whole device is the exact clip.
  if (!clip.set) return Rect{whole.x(), whole.y(), whole.width(), whole.height()};
  const QRectF r = clip.rect;
  // A clip set under rotation or shear, or one whose values became infinite or NaN, cannot be
  // given as an exact rectangle.
  if (!clip.rectangular || !std::isfinite(r.x()) || !std::isfinite(r.y()) || !std::isfinite(r.width()) ||
      !std::isfinite(r.height())) {
    return std::nullopt;
  }
  // The tracked clip is limited to the device's bounds, so a clip partly off the image comes back
  // trimmed.
  const QRectF inside = r.intersected(whole);
  return Rect{inside.x(), inside.y(), inside.width(), inside.height()};
}

Rect GraphicsContext::deviceClip() const {
  const QPainter& p = *impl_->painter;
  const QPaintDevice* device = p.device();
  const QRectF whole(0, 0, device ? device->width() : 0, device ? device->height() : 0);
  QRectF clip = whole;
  // The clip's bounding box is in logical coordinates, so it is mapped through the device
  // transform and then cut to the device; for a turned clip this gives a box around it.
  if (p.hasClipping()) clip = p.deviceTransform().mapRect(p.clipBoundingRect()).intersected(whole);
  return {clip.x(), clip.y(), clip.width(), clip.height()};
}

// ImageContext

struct ImageContext::State {
  QImage image;
  int width = 0, height = 0;
  double scale = 1;
  QPainter painter;
  std::unique_ptr<GraphicsContext> context;
  // Holds no ownership; beginFrame tells from it whether the last frame is still held.
  std::weak_ptr<Image> shared;  // the last frame handed out without a copy
  // Kept because ending the painter drops its state; beginFrame restores it together with the
  // hints.
  QTransform transform;         // the painter's, while it rests between frames
  QPainter::RenderHints hints;
};

ImageContext::ImageContext(Size points, double scale, bool opaque) : state_(std::make_unique<State>()) {
  // A scale of 0 means the screen's, as on the phone.
  if (scale <= 0) scale = DeviceProfile::current().screenScale;
  auto pixels = [scale](double length) {
    // Ceil with a tolerance of 1e-6: 10 points at scale 3 give 30 pixels even if the product comes
    // out as 30.0000001, while 10.2 at scale 2 gives 21; negative lengths give 0.
    return static_cast<int>(std::max(0.0, std::ceil(length * scale - 1e-6)));
  };
  State& s = *state_;
  s.width = pixels(points.width);
  s.height = pixels(points.height);
  s.scale = scale;
  // The buffer is at least 1 by 1 so the painter has something to begin on; width and height keep
  // the true zero, which image() and sharedFrame() check.
  s.image = QImage(std::max(s.width, 1), std::max(s.height, 1), QImage::Format_ARGB32_Premultiplied);
  s.image.fill(opaque ? QColor(0, 0, 0) : QColor(Qt::transparent));
  s.painter.begin(&s.image);
  // Scaling the painter makes every drawing call work in points.
  s.painter.scale(scale, scale);
  s.context = std::make_unique<GraphicsContext>(std::make_unique<GraphicsContext::Impl>(s.painter));
}

ImageContext::~ImageContext() {
  // The context, which points at the painter, goes first; then the painter is ended.
  state_->context.reset();
  state_->painter.end();
}

GraphicsContext& ImageContext::context() { return *state_->context; }

std::shared_ptr<Image> ImageContext::image() {
  // A zero-sized context returns a blank image instead of its 1-by-1 buffer.
  if (state_->width == 0 || state_->height == 0) return Image::blank(state_->width, state_->height, state_->scale);
  // A copy: the painter goes on writing into its own buffer.
  return Image::Impl::wrap(state_->image.copy(), state_->scale);
}

std::shared_ptr<Image> ImageContext::sharedFrame() {
  State& s = *state_;
  if (s.width == 0 || s.height == 0) return Image::blank(s.width, s.height, s.scale);
  // An image being painted on is copied when shared: the painter rests until the next frame.
  if (s.painter.isActive()) {
    // Transform and hints are saved before end() discards them, so beginFrame can put them back.
    s.transform = s.painter.worldTransform();
    s.hints = s.painter.renderHints();
    s.painter.end();
  }
  // The frame shares the image's pixels, so painting into them again would change the frame
  // already handed out.
  auto frame = Image::Impl::wrap(s.image, s.scale);  // shares the pixels
  s.shared = frame;
  return frame;
}

void ImageContext::beginFrame() {
  State& s = *state_;
  // The buffer is replaced, uncleared, while a frame or any other QImage still shares it;
  // otherwise the old pixels are reused in place.
  if (!s.shared.expired() || !s.image.isDetached()) {
    // The last frame is still held: new pixels for the painter; the frame keeps the old ones.
    s.image = QImage(s.image.width(), s.image.height(), QImage::Format_ARGB32_Premultiplied);
  }
  s.shared.reset();
  // The painter is still active when sharedFrame was not called since the last frame; otherwise it
  // restarts on the current buffer with the saved hints and transform.
  if (!s.painter.isActive()) {
    s.painter.begin(&s.image);
    s.painter.setRenderHints(s.hints);
    s.painter.setWorldTransform(s.transform);
  }
}

}  // namespace platform
