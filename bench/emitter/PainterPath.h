#pragma once
// The plain way to draw particles, for comparison: one QPainter drawImage per particle with its
// transform, its alpha as the painter's opacity and the Plus composition for additive layers.
// (A painter has no cheap per-draw tint, so this path leaves the colour out: it does less work
// than the emitter's own rasteriser.)

#include <QImage>

#include <cstdint>
#include <map>
#include <memory>

#include "platform/animation/EmitterLayer.h"

namespace bench {

class PainterPath {
 public:
  // Draws the layer's live particles into `frame` (device pixels = points x scale).
  // Returns the number of particles drawn.
  std::size_t draw(const ui::EmitterLayer& layer, QImage& frame, double scale);

 private:
  const QImage& spriteFor(const platform::Image& image);
  std::map<const platform::Image*, QImage> sprites_;
};

}  // namespace bench
