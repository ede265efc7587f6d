/*
 * Implements the two blender sets declared in the header and picks the active one. The portable
 * loops tint and blend one 32-bit ARGB pixel at a time in integer arithmetic. The SSE2 loops widen
 * four pixels to 16-bit lanes and apply the same formulas. Each loop template is instantiated once
 * per blend (Add, Over), and the four pointers go into a Blender. activeBlender returns the set a
 * test chose, else the SSE2 set when built with __SSE2__, else the portable set.
 */
#include "platform/animation/SpanBlend.h"

#include <algorithm>
#include <atomic>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ui::spans {

namespace {

// The integer parts of the 16.16 coordinates pick the texel: u = 0x28000 (2.5) reads column 2.
// There is no bounds check here; the caller keeps every step inside the picture.
inline std::uint32_t texelAt(const Span& s, std::int32_t u, std::int32_t v) {
  return s.texels[(v >> 16) * s.stride + (u >> 16)];
}

// --- portable: one pixel at a time ---

namespace portable {

// Each channel is multiplied by its factor and shifted down by 8: 200 with factor 128 gives 100,
// and factor 256 gives 200 back unchanged. Byte 0 is blue and byte 3 is alpha, the ARGB32 layout.
std::uint32_t tinted(std::uint32_t texel, Tint t) {
  const std::uint32_t b = ((texel & 0xff) * t.b) >> 8, g = (((texel >> 8) & 0xff) * t.g) >> 8;
  const std::uint32_t r = (((texel >> 16) & 0xff) * t.r) >> 8, a = ((texel >> 24) * t.a) >> 8;
  return a << 24 | r << 16 | g << 8 | b;
}

// Adds each of the four bytes separately and clamps at 255, so 200 + 100 gives 255 without
// carrying into the next channel.
struct Add {
  static std::uint32_t blend(std::uint32_t d, std::uint32_t s) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      out |= std::min<std::uint32_t>(255, ((d >> shift) & 0xff) + ((s >> shift) & 0xff)) << shift;
    }
    return out;
  }
};

struct Over {
  static std::uint32_t blend(std::uint32_t d, std::uint32_t s) {
    // The source is premultiplied, so the destination keeps (255 - alpha)/255 of itself. x *
    // inverse + 128 followed by (x + x>>8) >> 8 divides by 255 with rounding: d = 255 with inverse
    // = 255 gives 65153, then (65153 + 254) >> 8 = 255. The sum with the source channel is clamped
    // at 255.
    const std::uint32_t inverse = 255 - (s >> 24);
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      std::uint32_t x = ((d >> shift) & 0xff) * inverse + 128;
      x = (x + (x >> 8)) >> 8;
      out |= std::min<std::uint32_t>(255, x + ((s >> shift) & 0xff)) << shift;
    }
    return out;
  }
};

template <typename Blend>
void blendSpan(const Span& s, Tint t) {
  std::int32_t u = s.u, v = s.v;
  // A zero texel is skipped, leaving the pixel as it is. u and v advance for every pixel, skipped
  // or not.
  for (int i = 0; i < s.count; ++i, u += s.du, v += s.dv) {
    const std::uint32_t texel = texelAt(s, u, v);
    if (texel != 0) s.destination[i] = Blend::blend(s.destination[i], tinted(texel, t));
  }
}

template <typename Blend>
void blendRun(const Run& r, Tint t) {
  for (int i = 0; i < r.count; ++i) {
    if (r.texels[i] != 0) r.destination[i] = Blend::blend(r.destination[i], tinted(r.texels[i], t));
  }
}

}  // namespace portable

// Field order follows Blender: addSpan, addRun, overSpan, overRun.
const Blender kPortable{"portable", portable::blendSpan<portable::Add>, portable::blendRun<portable::Add>,
                        portable::blendSpan<portable::Over>, portable::blendRun<portable::Over>};

// --- SSE2: four pixels at a time in 16-bit channels ---

#if defined(__SSE2__)

namespace sse2 {

// The factors run b, g, r, a from the lowest lane (_mm_set_epi16 lists the highest first) and
// repeat for both pixels a register holds in 16-bit channels. This lines the lanes up with the
// bytes unpacked from ARGB32.
__m128i tintVector(Tint t) {
  return _mm_set_epi16(static_cast<short>(t.a), static_cast<short>(t.r), static_cast<short>(t.g),
                       static_cast<short>(t.b), static_cast<short>(t.a), static_cast<short>(t.r),
                       static_cast<short>(t.g), static_cast<short>(t.b));
}

// Texels times tint, as 16-bit channels of two pixels each (low and high half).
inline void tinted(__m128i texels, __m128i tint, __m128i& low, __m128i& high) {
  const __m128i zero = _mm_setzero_si128();
  // Bytes are widened against zero. 255 * 256 = 65280 fits an unsigned 16-bit lane, and the
  // logical shift by 8 matches the portable tinted.
  low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(texels, zero), tint), 8);
  high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(texels, zero), tint), 8);
}

struct Add {
  static __m128i blend(__m128i destination, __m128i low, __m128i high) {
    // Tinted channels are at most 255, so the pack loses nothing. The saturating byte add clamps
    // at 255 like the portable Add.
    return _mm_adds_epu8(destination, _mm_packus_epi16(low, high));
  }
};

struct Over {
  // destination channels (16-bit) times (255 - source alpha) / 255, plus the source.
  static __m128i half(__m128i destination, __m128i source) {
    // Copies lane 3 (alpha) of each pixel into all four of that pixel's lanes.
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, 0xff), 0xff);
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    // The product is at most 255 * 255 + 128 = 65153, which fits an unsigned 16-bit lane. The next
    // line is the same rounding division by 255 as in portable Over, and the pack in blend clamps
    // the sum at 255.
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(destination, inverse), _mm_set1_epi16(128));
    x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
    return _mm_add_epi16(x, source);
  }
  static __m128i blend(__m128i destination, __m128i low, __m128i high) {
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(half(_mm_unpacklo_epi8(destination, zero), low),
                            half(_mm_unpackhi_epi8(destination, zero), high));
  }
};

// Blends four texels (any of them may be zero) into four destination pixels.
template <typename Blend>
inline void blendFour(std::uint32_t* destination, __m128i texels, __m128i tint) {
  __m128i low, high;
  tinted(texels, tint, low, high);
  // An unaligned load and store of four pixels, so destination must have four writable pixels from
  // here.
  auto* p = reinterpret_cast<__m128i*>(destination);
  _mm_storeu_si128(p, Blend::blend(_mm_loadu_si128(p), low, high));
}

// The same for one pixel.
template <typename Blend>
inline void blendOne(std::uint32_t* destination, std::uint32_t texel, __m128i tint) {
  __m128i low, high;
  // The texel and the pixel sit in the lowest 32 bits with the rest zero, and only the lowest
  // pixel of the result is kept.
  tinted(_mm_cvtsi32_si128(static_cast<int>(texel)), tint, low, high);
  const __m128i out = Blend::blend(_mm_cvtsi32_si128(static_cast<int>(*destination)), low, high);
  *destination = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
}

template <typename Blend>
void blendSpan(const Span& s, Tint t) {
  const __m128i tint = tintVector(t);
  std::int32_t u = s.u, v = s.v;
  int i = 0;
  // Works in groups of four pixels. Each texel is read at its own step from the group's start, and
  // u and v move four steps on even when a group is skipped. A count of 10 gives two groups and
  // two pixels for the tail loop.
  for (; i + 4 <= s.count; i += 4) {
    const std::uint32_t t0 = texelAt(s, u, v);
    const std::uint32_t t1 = texelAt(s, u + s.du, v + s.dv);
    const std::uint32_t t2 = texelAt(s, u + 2 * s.du, v + 2 * s.dv);
    const std::uint32_t t3 = texelAt(s, u + 3 * s.du, v + 3 * s.dv);
    u += 4 * s.du;
    v += 4 * s.dv;
    if ((t0 | t1 | t2 | t3) == 0) continue;
    blendFour<Blend>(s.destination + i, _mm_set_epi32(static_cast<int>(t3), static_cast<int>(t2),
                                                      static_cast<int>(t1), static_cast<int>(t0)), tint);
  }
  for (; i < s.count; ++i, u += s.du, v += s.dv) {
    const std::uint32_t texel = texelAt(s, u, v);
    if (texel != 0) blendOne<Blend>(s.destination + i, texel, tint);
  }
}

template <typename Blend>
void blendRun(const Run& r, Tint t) {
  const __m128i tint = tintVector(t);
  int i = 0;
  for (; i + 4 <= r.count; i += 4) {
    const __m128i texels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.texels + i));
    // cmpeq turns each zero texel into all ones, so a movemask of 0xffff means all four texels are
    // zero.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(texels, _mm_setzero_si128())) == 0xffff) continue;
    blendFour<Blend>(r.destination + i, texels, tint);
  }
  for (; i < r.count; ++i) {
    if (r.texels[i] != 0) blendOne<Blend>(r.destination + i, r.texels[i], tint);
  }
}

}  // namespace sse2

const Blender kSse2{"SSE2", sse2::blendSpan<sse2::Add>, sse2::blendRun<sse2::Add>, sse2::blendSpan<sse2::Over>,
                    sse2::blendRun<sse2::Over>};
constexpr const Blender* kFastest = &kSse2;

#else

// Without __SSE2__ there is no SSE2 set, so sse2Blender returns null and activeBlender falls back
// to the portable loops.
constexpr const Blender* kFastest = nullptr;

#endif

// Relaxed order is enough here, because only a pointer to a constant blender is exchanged.
std::atomic<const Blender*> chosen{nullptr};  // nullptr: the default

}  // namespace

const Blender& portableBlender() { return kPortable; }

const Blender* sse2Blender() { return kFastest; }

const Blender& activeBlender() {
  if (const Blender* blender = chosen.load(std::memory_order_relaxed)) return *blender;
  if (const Blender* fastest = kFastest) return *fastest;
  return kPortable;
}

// Passing nullptr clears the choice, so activeBlender returns the default again.
void setActiveBlender(const Blender* blender) { chosen.store(blender, std::memory_order_relaxed); }

}  // namespace ui::spans
