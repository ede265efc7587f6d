/*
 * Draws a scene's frame with QPainter as a like-for-like reference. It fills the frame, then takes
 * the scene's steps in order, drawing pictures into their rectangles and emitter layers particle
 * by particle. Each platform::Image is copied into a premultiplied QImage once and cached by its
 * address with a running number. Each tinted copy is cached by that number and the tint, and that
 * cache is emptied whole when it reaches kMostTinted. The returned count is the number of
 * particles drawn.
 */
#include "PainterPath.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bench {

namespace {

// A colour component 0...1 as a factor 0...255.
std::uint32_t factor(double component) {
  // Clamped, then rounded to the nearest level: 0.5 gives 127.5, which rounds to 128.
  return static_cast<std::uint32_t>(std::lround(std::clamp(component, 0.0, 1.0) * 255));
}

// One premultiplied channel times a factor 0...255, rounded.
std::uint32_t times(std::uint32_t channel, std::uint32_t by) { return (channel * by + 127) / 255; }

}  // namespace

// The number is the cache size at insertion, so each cached picture gets a different one, used by
// tinted() in its keys.
const PainterPath::Picture& PainterPath::pictureFor(const platform::Image& image) {
  auto it = pictures_.find(&image);
  if (it != pictures_.end()) return it->second;
  QImage copy(image.pixelWidth(), image.pixelHeight(), QImage::Format_ARGB32);
  for (int y = 0; y < copy.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(copy.scanLine(y));
    for (int x = 0; x < copy.width(); ++x) row[x] = image.pixel(x, y);
  }
  Picture picture{copy.convertToFormat(QImage::Format_ARGB32_Premultiplied), pictures_.size()};
  return pictures_.emplace(&image, std::move(picture)).first->second;
}

const QImage& PainterPath::tinted(const Picture& picture, std::uint32_t argb) {
  // Picture number in the high 32 bits, tint in the low 32: picture 3 with tint 0x80804000 gives
  // 0x0000000380804000.
  const std::uint64_t key = picture.number << 32 | argb;
  auto it = tinted_.find(key);
  if (it != tinted_.end()) return it->second;
  // Clearing drops every tinted copy, so a reference from an earlier call holds only until the
  // next call that misses the cache.
  if (tinted_.size() >= kMostTinted) tinted_.clear();
  const std::uint32_t ta = argb >> 24, tr = argb >> 16 & 0xff, tg = argb >> 8 & 0xff, tb = argb & 0xff;
  QImage out(picture.image.size(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < out.height(); ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(picture.image.constScanLine(y));
    auto* to = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const std::uint32_t t = from[x];
      to[x] = times(t >> 24, ta) << 24 | times(t >> 16 & 0xff, tr) << 16 | times(t >> 8 & 0xff, tg) << 8 |
              times(t & 0xff, tb);
    }
  }
  return tinted_.emplace(key, std::move(out)).first->second;
}

std::size_t PainterPath::draw(const Scene& scene, QImage& frame, double scale) {
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // Source replaces the whole frame, alpha included, so nothing of the previous frame stays.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const platform::Color fill = scene.fill;
  painter.fillRect(frame.rect(), QColor::fromRgbF(static_cast<float>(fill.r), static_cast<float>(fill.g),
                                                  static_cast<float>(fill.b), static_cast<float>(fill.a)));
  std::size_t drawn = 0;
  for (const Step& step : scene.steps) {
    if (const auto* picture = std::get_if<PictureStep>(&step)) {
      if (!picture->picture) continue;
      const platform::Rect r = picture->frame;
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
      // Pictures are placed by their rectangle in points times the screen scale, with no particle
      // transform left over.
      painter.resetTransform();
      painter.drawImage(QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale),
                        pictureFor(*picture->picture).image);
    } else {
      drawn += drawParticles(painter, *std::get<EmitterStep>(step).layer, scale);
    }
  }
  return drawn;
}

std::size_t PainterPath::drawParticles(QPainter& painter, const ui::EmitterLayer& layer, double scale) {
  // Plus adds overlapping particles channel by channel, saturating at 255; other layers blend
  // over.
  painter.setCompositionMode(layer.renderMode() == ui::EmitterRenderMode::Additive
                                 ? QPainter::CompositionMode_Plus
                                 : QPainter::CompositionMode_SourceOver);
  std::size_t drawn = 0;
  layer.forEachParticle([&](const ui::EmitterLayer::ParticleState& p) {
    const auto& contents = p.cell->contents();
    // The negated comparisons also skip a NaN alpha or scale.
    if (!contents || !(p.color.a > 0) || !(p.scale > 0)) return;
    const Picture& picture = pictureFor(*contents);
    // The picture times the particle's colour: premultiplied texels times (r a, g a, b a, a).
    const double a = std::clamp(p.color.a, 0.0, 1.0);
    // Colour (1, 0.5, 0) at alpha 0.5 gives factors 128, 128, 64 and 0, the tint 0x80804000.
    const QImage& image = tinted(picture, factor(a) << 24 | factor(p.color.r * a) << 16 | factor(p.color.g * a) << 8 |
                                              factor(p.color.b * a));
    // A contents scale of 2 with particle scale 1 draws the picture at half its pixel size; a
    // contents scale that is not positive counts as 1.
    const double size = p.scale / (p.cell->contentsScale() > 0 ? p.cell->contentsScale() : 1.0);
    // The last step applies first: the picture is centred on the origin, sized, rotated, moved to
    // the particle's position in points, then scaled to pixels.
    QTransform t;
    t.scale(scale, scale);
    t.translate(p.position.x, p.position.y);
    t.rotateRadians(p.rotation);
    t.scale(size, size);
    t.translate(-image.width() / 2.0, -image.height() / 2.0);
    painter.setTransform(t);
    painter.drawImage(0, 0, image);
    ++drawn;
  });
  painter.resetTransform();
  return drawn;
}

}  // namespace bench
