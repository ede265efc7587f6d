// Where on the emitter's shape a new top-level particle starts.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animation/EmitterSimulation.h"

namespace ui {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

// Where on the emitter's shape a top-level particle starts, relative to the emitter position.
void EmitterLayer::Simulation::emitterOffset(const EmitterLayer& layer, float& x, float& y, float& z) {
  ParticleRandom& rnd = random;
  const float w = static_cast<float>(layer.emitterSize_.width), h = static_cast<float>(layer.emitterSize_.height);
  const float d = static_cast<float>(layer.emitterDepth_);
  const EmitterMode mode = layer.emitterMode_;
  // corner puts a coordinate on either edge of the extent with equal chance, at minus or plus half
  // of it; inside spreads it across the extent, scaling signedUnit by half the extent.
  auto corner = [&](float extent) { return (rnd.below(2) ? 0.5f : -0.5f) * extent; };
  auto inside = [&](float extent) { return rnd.signedUnit() * 0.5f * extent; };
  switch (layer.emitterShape_) {
    case EmitterShape::Point:
      // The offsets stay as the caller passed them; spawn passes zeros, so a point emitter starts
      // every particle at the emitter position.
      return;
    case EmitterShape::Line:
      x = mode == EmitterMode::Points ? corner(w) : inside(w);
      return;
    case EmitterShape::Rectangle:
      if (mode == EmitterMode::Points) {
        x = corner(w), y = corner(h);
      } else if (mode == EmitterMode::Outline) {
        // A point along the perimeter, the sides weighted by their length.
        const float along = rnd.unit() * 2 * (w + h);
        // The perimeter is unrolled as top, bottom, left, right. With w = 4 and h = 2, along lies
        // in [0, 12); along = 5 gives x = fmod(5, 4) - 2 = -1 on the bottom side (y = 1), and
        // along = 9 gives rest = 1 on the left side, y = 1 - 1 = 0.
        if (along < 2 * w) {
          x = std::fmod(along, w) - w / 2, y = along < w ? -h / 2 : h / 2;
        } else {
          const float rest = along - 2 * w;
          // The floor on h keeps fmod from dividing by a zero height.
          y = std::fmod(rest, std::max(h, 1e-6f)) - h / 2, x = rest < h ? -w / 2 : w / 2;
        }
      } else {
        x = inside(w), y = inside(h);
      }
      return;
    case EmitterShape::Cuboid:
      if (mode == EmitterMode::Points) {
        x = corner(w), y = corner(h), z = corner(d);
      } else if (mode == EmitterMode::Volume) {
        x = inside(w), y = inside(h), z = inside(d);
      } else {
        // Outline: along one of the twelve edges; surface: on one of the six faces (by area).
        x = inside(w), y = inside(h), z = inside(d);
        if (mode == EmitterMode::Outline) {
          // Four edges run along each axis, so the edges total 4 (w + h + d); an x edge keeps the
          // x drawn inside and pins y and z to corners, and likewise for the others.
          const float total = 4 * (w + h + d), pick = rnd.unit() * total;
          if (pick < 4 * w) {
            y = corner(h), z = corner(d);
          } else if (pick < 4 * (w + h)) {
            x = corner(w), z = corner(d);
          } else {
            x = corner(w), y = corner(h);
          }
        } else {
          // Each product is the area of one pair of opposite faces; the chosen pair pins its
          // normal coordinate to one of its two faces.
          const float xy = w * h, xz = w * d, yz = h * d, pick = rnd.unit() * (xy + xz + yz);
          if (pick < xy) {
            z = corner(d);
          } else if (pick < xy + xz) {
            y = corner(h);
          } else {
            x = corner(w);
          }
        }
      }
      return;
    case EmitterShape::Circle: {
      if (mode == EmitterMode::Points) return;
      const float angle = 2 * kPi * rnd.unit();
      // The width serves as the radius; sqrt of a uniform number makes the density even over the
      // disc's area rather than crowded at the centre.
      const float radius = mode == EmitterMode::Outline ? w : w * std::sqrt(rnd.unit());
      x = radius * std::cos(angle), y = radius * std::sin(angle);
      return;
    }
    case EmitterShape::Sphere: {
      if (mode == EmitterMode::Points) return;
      // A uniform cosine of the polar angle spreads points evenly over the sphere's surface, and
      // cbrt of the radius makes a filled sphere even by volume.
      const float cosT = rnd.signedUnit(), phi = 2 * kPi * rnd.unit();
      const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
      const float radius = mode == EmitterMode::Volume ? w * std::cbrt(rnd.unit()) : w;
      x = radius * sinT * std::cos(phi), y = radius * sinT * std::sin(phi), z = radius * cosT;
      return;
    }
  }
}

}  // namespace ui
