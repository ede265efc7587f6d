// The emitters' blending loops, both sets: the portable one (a pixel at a time, compiled
// everywhere) and the SSE2 one (four at a time, where there is SSE2). Each loop is checked against
// the arithmetic it stands for, for every length from one pixel to past two groups of four, and the
// two sets against each other, bit for bit, on random pixels.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/animation/SpanBlend.h"

namespace {

using ui::spans::Blender;
using ui::spans::Tint;

std::vector<const Blender*> blenders() {
  std::vector<const Blender*> all{&ui::spans::portableBlender()};
  if (const Blender* sse2 = ui::spans::sse2Blender()) all.push_back(sse2);
  return all;
}

// The arithmetic, channel by channel: a texel times the tint (256 keeps it), then added with
// saturation, or drawn over (the destination times 1 - the source's alpha, rounded, plus the source).
std::uint32_t tinted(std::uint32_t texel, Tint t) {
  const std::uint16_t factors[4] = {t.b, t.g, t.r, t.a};
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= ((((texel >> (8 * c)) & 0xff) * factors[c]) >> 8) << (8 * c);
  return out;
}
std::uint32_t added(std::uint32_t d, std::uint32_t s) {
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) out |= std::min(255u, ((d >> (8 * c)) & 0xff) + ((s >> (8 * c)) & 0xff)) << (8 * c);
  return out;
}
std::uint32_t over(std::uint32_t d, std::uint32_t s) {
  std::uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    std::uint32_t x = ((d >> (8 * c)) & 0xff) * (255 - (s >> 24)) + 128;
    x = (x + (x >> 8)) >> 8;
    out |= std::min(255u, x + ((s >> (8 * c)) & 0xff)) << (8 * c);
  }
  return out;
}

TEST(SpanBlendTest, EachLoopOfEachSetDoesItsArithmetic) {
  // Premultiplied texels: clear (left alone), opaque, half transparent, bright (saturates).
  const std::uint32_t texels[] = {0x00000000, 0xff4080c0, 0x80402010, 0xfff0f0f0, 0x20101010};
  const std::uint32_t destination = 0xff302010;
  const Tint tints[] = {Tint{}, Tint{128, 64, 256, 200}, Tint{0, 0, 0, 0}};
  // Known values: the opaque texel added at full tint; the half one drawn over.
  EXPECT_EQ(added(destination, tinted(0xff4080c0, Tint{})), 0xff70a0d0u);
  EXPECT_EQ(over(destination, tinted(0x80402010, Tint{})), 0xff583018u);
  for (const Blender* blender : blenders()) {
    for (const Tint& tint : tints) {
      for (int count = 1; count <= 11; ++count) {
        // A run takes the texels one for one; a span steps through a 5-wide picture by whole
        // texels (16.16), wrapping to the next row.
        std::vector<std::uint32_t> picture;
        for (int i = 0; i < 15; ++i) picture.push_back(texels[(i * 3) % 5]);
        std::vector<std::uint32_t> runSource(picture.begin(), picture.begin() + count);
        for (const bool additive : {true, false}) {
          // Each pixel i took texel i of the picture (clear ones leave the pixel as it was).
          const auto check = [&](const std::vector<std::uint32_t>& pixels, const char* loop) {
            for (int i = 0; i < count; ++i) {
              const std::uint32_t texel = picture[static_cast<std::size_t>(i)];
              const std::uint32_t expected =
                  texel == 0 ? destination : (additive ? added : over)(destination, tinted(texel, tint));
              ASSERT_EQ(pixels[static_cast<std::size_t>(i)], expected)
                  << blender->name << (additive ? " add" : " over") << loop << " pixel " << i << " of " << count;
            }
          };
          std::vector<std::uint32_t> pixels(static_cast<std::size_t>(count), destination);
          (additive ? blender->addRun : blender->overRun)(ui::spans::Run{pixels.data(), runSource.data(), count}, tint);
          check(pixels, "Run");
          std::fill(pixels.begin(), pixels.end(), destination);
          // Along the first row, one texel a pixel, on into the next rows.
          const ui::spans::Span span{pixels.data(), count, 0, 0, 1 << 16, 0, picture.data(), 5};
          (additive ? blender->addSpan : blender->overSpan)(span, tint);
          check(pixels, "Span");
        }
      }
    }
  }
}

TEST(SpanBlendTest, ThePortableAndTheSse2SetsAgreeBitForBit) {
  const Blender* sse2 = ui::spans::sse2Blender();
  if (sse2 == nullptr) GTEST_SKIP() << "no SSE2 on this processor: the portable set is the only one";
  const Blender& portable = ui::spans::portableBlender();
  std::mt19937 random(20140601);
  auto pixel = [&random] {
    // Premultiplied: no channel above the alpha; now and then clear.
    if (random() % 5 == 0) return std::uint32_t{0};
    const std::uint32_t a = random() % 256;
    std::uint32_t out = a << 24;
    for (int c = 0; c < 3; ++c) out |= (random() % (a + 1)) << (8 * c);
    return out;
  };
  constexpr int kWidth = 16, kHeight = 16;
  std::vector<std::uint32_t> picture(kWidth * kHeight);
  for (int round = 0; round < 2000; ++round) {
    for (auto& texel : picture) texel = pixel();
    const int count = 1 + static_cast<int>(random() % 23);
    const Tint tint{static_cast<std::uint16_t>(random() % 257), static_cast<std::uint16_t>(random() % 257),
                    static_cast<std::uint16_t>(random() % 257), static_cast<std::uint16_t>(random() % 257)};
    std::vector<std::uint32_t> under(static_cast<std::size_t>(count));
    for (auto& p : under) p = pixel();
    // A span that stays inside the picture: start and step chosen so that count steps fit.
    const std::int32_t du = static_cast<std::int32_t>(random() % (kWidth << 16)) / count;
    const std::int32_t dv = static_cast<std::int32_t>(random() % (kHeight << 16)) / count;
    for (const bool additive : {true, false}) {
      std::vector<std::uint32_t> a = under, b = under;
      const ui::spans::Span spanA{a.data(), count, 0x8000, 0x8000, du, dv, picture.data(), kWidth};
      const ui::spans::Span spanB{b.data(), count, 0x8000, 0x8000, du, dv, picture.data(), kWidth};
      (additive ? portable.addSpan : portable.overSpan)(spanA, tint);
      (additive ? sse2->addSpan : sse2->overSpan)(spanB, tint);
      ASSERT_EQ(a, b) << "span, round " << round;
      a = under, b = under;
      (additive ? portable.addRun : portable.overRun)(ui::spans::Run{a.data(), picture.data(), count}, tint);
      (additive ? sse2->addRun : sse2->overRun)(ui::spans::Run{b.data(), picture.data(), count}, tint);
      ASSERT_EQ(a, b) << "run, round " << round;
    }
  }
}

TEST(SpanBlendTest, TheRasteriserUsesTheFastestSetUnlessTestsChooseAnother) {
  EXPECT_EQ(&ui::spans::activeBlender(), ui::spans::sse2Blender() ? ui::spans::sse2Blender() : &ui::spans::portableBlender());
  ui::spans::setActiveBlender(&ui::spans::portableBlender());
  EXPECT_EQ(&ui::spans::activeBlender(), &ui::spans::portableBlender());
  ui::spans::setActiveBlender(nullptr);
  EXPECT_NE(ui::spans::activeBlender().name, nullptr);
}

}  // namespace
