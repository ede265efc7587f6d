#pragma once
// The plain way to draw a frame, for comparison: one QPainter that clears the frame, draws the
// pictures and then, for each live particle, its picture tinted by the particle's colour (each
// texel multiplied channel by channel, alpha included, as the emitter does) with one drawImage
// under the particle's transform, added (Plus) for additive layers and drawn over for the others.
// Tinted pictures are kept by picture and tint (to 8 bits a channel) from frame to frame, as a
// careful plain implementation would: particles of one cell often share their colour. Smooth
// picture scaling is on; antialiased edges are not (a particle's picture is clear at its rim, so
// they would change nothing but the cost).

#include <QImage>

#include <cstdint>
#include <map>
#include <unordered_map>

#include "Scenes.h"

namespace bench {

class PainterPath {
 public:
  // Draws the scene's steps into `frame` (device pixels = points x scale), as they stand: the
  // emitters are not advanced. Returns the number of particles drawn.
  std::size_t draw(const Scene& scene, QImage& frame, double scale);

 private:
  struct Picture {
    QImage image;  // premultiplied
    std::uint64_t number = 0;
  };
  const Picture& pictureFor(const platform::Image& image);
  const QImage& tinted(const Picture& picture, std::uint32_t argb);
  std::size_t drawParticles(QPainter& painter, const ui::EmitterLayer& layer, double scale);

  std::map<const platform::Image*, Picture> pictures_;
  std::unordered_map<std::uint64_t, QImage> tinted_;  // by picture number and tint
  static constexpr std::size_t kMostTinted = 8192;
};

}  // namespace bench
