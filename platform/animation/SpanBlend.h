#pragma once
// Private to the platform library (and its tests): the inner loops of the emitters' rasteriser.
// Each blends one horizontal span of a particle into premultiplied ARGB pixels, multiplying each
// texel by a tint and adding it (saturating) or drawing it over what is there. A span steps through
// the picture in 16.16 fixed point (one texel read per pixel, any scale and rotation); a run reads a
// row of a picture already made at the particle's size.
//
// Two sets of the loops give the same pixels, bit for bit: the portable one, a pixel at a time,
// compiled everywhere, and the SSE2 one, four pixels at a time, where the processor has SSE2. The
// rasteriser uses the SSE2 set where there is one; tests run both.

#include <cstdint>

namespace ui::spans {

// Per-channel factors, 0 to 256 (256 keeps the channel as it is).
struct Tint {
  std::uint16_t b = 256, g = 256, r = 256, a = 256;
};

// One span: `count` pixels from `destination`; texel coordinates (u, v) at the first pixel and
// their change per pixel, in 16.16 fixed point, inside a picture of `stride` texels a row. Every
// texel the span steps on lies inside the picture (the caller makes sure of it).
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

// One set of the four loops.
struct Blender {
  const char* name;
  // destination += texel x tint, each channel saturating at 255.
  void (*addSpan)(const Span& span, Tint tint);
  void (*addRun)(const Run& run, Tint tint);
  // destination = texel x tint + destination x (1 - its alpha).
  void (*overSpan)(const Span& span, Tint tint);
  void (*overRun)(const Run& run, Tint tint);
};

// The portable loops, one pixel at a time.
const Blender& portableBlender();
// The SSE2 loops, or nullptr where the processor has no SSE2.
const Blender* sse2Blender();
// What the rasteriser uses: the SSE2 loops where there are any, else the portable ones. Tests may
// choose another set (for the whole process) and put the default back with nullptr.
const Blender& activeBlender();
void setActiveBlender(const Blender* blender);

}  // namespace ui::spans
