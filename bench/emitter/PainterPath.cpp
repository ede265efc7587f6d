#include "PainterPath.h"

#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <vector>

namespace bench {

const QImage& PainterPath::spriteFor(const platform::Image& image) {
  auto it = sprites_.find(&image);
  if (it != sprites_.end()) return it->second;
  QImage sprite(image.pixelWidth(), image.pixelHeight(), QImage::Format_ARGB32);
  for (int y = 0; y < sprite.height(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(sprite.scanLine(y));
    for (int x = 0; x < sprite.width(); ++x) row[x] = image.pixel(x, y);
  }
  return sprites_.emplace(&image, sprite.convertToFormat(QImage::Format_ARGB32_Premultiplied)).first->second;
}

std::size_t PainterPath::draw(const ui::EmitterLayer& layer, QImage& frame, double scale) {
  QPainter painter(&frame);
  // Smooth scaling only: with antialiasing on as well, each turned picture costs ten times more.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setCompositionMode(layer.renderMode() == ui::EmitterRenderMode::Additive ? QPainter::CompositionMode_Plus
                                                                                   : QPainter::CompositionMode_SourceOver);
  std::size_t drawn = 0;
  layer.forEachParticle([&](const ui::EmitterLayer::ParticleState& p) {
    const auto& contents = p.cell->contents();
    if (!contents || p.color.a <= 0 || p.scale <= 0) return;
    const QImage& sprite = spriteFor(*contents);
    QTransform t;
    t.scale(scale, scale);
    t.translate(p.position.x, p.position.y);
    t.rotateRadians(p.rotation);
    t.scale(p.scale, p.scale);
    t.translate(-sprite.width() / 2.0, -sprite.height() / 2.0);
    painter.setTransform(t);
    painter.setOpacity(std::clamp(p.color.a, 0.0, 1.0));
    painter.drawImage(0, 0, sprite);
    ++drawn;
  });
  return drawn;
}

}  // namespace bench
