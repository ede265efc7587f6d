#pragma once
// Private to the platform library: the inner loops of the emitters' rasteriser. Each blends one
// horizontal span of a particle into premultiplied ARGB pixels, multiplying each texel by a tint
// and adding it (saturating) or drawing it over what is there. A span steps through the picture in
// 16.16 fixed point (one texel read per pixel, any scale and rotation); a run reads a row of a
// picture already made at the particle's size, four pixels at a time.

#include <cstdint>

namespace ui::spans {

// Per-channel factors, 0 to 256 (256 keeps the channel as it is).
struct Tint {
  std::uint16_t b = 256, g = 256, r = 256, a = 256;
};

// One span: `count` pixels from `destination`; texel coordinates (u, v) at the first pixel and
// their change per pixel, in 16.16 fixed point, inside a picture of `stride` texels a row.
struct Span {
  std::uint32_t* destination;
  int count;
  std::int32_t u, v, du, dv;
  const std::uint32_t* texels;
  int stride;
};

// A run: `count` pixels from `destination` taking `texels` one for one (a picture drawn at its own
// size, without rotation).
struct Run {
  std::uint32_t* destination;
  const std::uint32_t* texels;
  int count;
};

// destination += texel x tint, each channel saturating at 255.
void addSpan(const Span& span, Tint tint);
void addRun(const Run& run, Tint tint);
// destination = texel x tint + destination x (1 - its alpha).
void overSpan(const Span& span, Tint tint);
void overRun(const Run& run, Tint tint);

}  // namespace ui::spans
