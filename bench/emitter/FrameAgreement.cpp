/*
 * Compares two frames of equal size in whole blocks of kBlock x kBlock pixels, reading each pixel
 * as a 32-bit word and splitting it into four 8-bit channels. For every block it sums each channel
 * in both frames. A block is apart when any channel's mean differs by more than kBlockLevels. The
 * block sums also add up to frame sums, which give the largest difference of a channel mean over
 * the frame. Pixels more than 32 levels apart in any channel are counted only for describe().
 */
#include "FrameAgreement.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace bench {

namespace {

// Shifts first, then masks, since >> binds tighter than &: a shift of 16 gives bits 16 to 23.
int channel(std::uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xff); }

constexpr int kShifts[] = {16, 8, 0, 24};  // red, green, blue, alpha

}  // namespace

std::string FrameAgreement::describe() const {
  char text[200];
  std::snprintf(text, sizeof text, "%.2f%% of %dx%d blocks apart, frame means within %.2f levels (%.1f%% of pixels apart)",
                blocksApart * 100, kBlock, kBlock, frameDifference, pixelsApart * 100);
  return text;
}

std::string FrameAgreement::tolerance() {
  char text[200];
  std::snprintf(text, sizeof text,
                "%dx%d block means within %.0f levels on all but %.1f%% of the blocks, frame means within %.1f levels",
                kBlock, kBlock, kBlockLevels, kBlockShare * 100, kFrameLevels);
  return text;
}

FrameAgreement compareFrames(const QImage& a, const QImage& b) {
  FrameAgreement result;
  const int width = std::min(a.width(), b.width()), height = std::min(a.height(), b.height());
  // Empty or differently sized frames get 1e9 in every figure, so agrees() is false.
  if (width <= 0 || height <= 0 || a.size() != b.size()) {
    result.blocksApart = result.frameDifference = result.pixelsApart = 1e9;
    return result;
  }
  double frameSums[2][4] = {};
  long long pixelsApart = 0, blocksApart = 0, blocks = 0;
  // Only whole blocks are compared: a frame of 640 x 1136 gives 80 x 142 blocks, while a width of
  // 644 would leave its last 4 columns out.
  for (int by = 0; by + FrameAgreement::kBlock <= height; by += FrameAgreement::kBlock) {
    for (int bx = 0; bx + FrameAgreement::kBlock <= width; bx += FrameAgreement::kBlock) {
      double blockSums[2][4] = {};
      for (int y = by; y < by + FrameAgreement::kBlock; ++y) {
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(a.constScanLine(y));
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(b.constScanLine(y));
        for (int x = bx; x < bx + FrameAgreement::kBlock; ++x) {
          bool apart = false;
          for (int c = 0; c < 4; ++c) {
            const int ca = channel(rowA[x], kShifts[c]), cb = channel(rowB[x], kShifts[c]);
            blockSums[0][c] += ca;
            blockSums[1][c] += cb;
            apart = apart || std::abs(ca - cb) > 32;
          }
          pixelsApart += apart ? 1 : 0;
        }
      }
      bool apart = false;
      for (int c = 0; c < 4; ++c) {
        frameSums[0][c] += blockSums[0][c];
        frameSums[1][c] += blockSums[1][c];
        const double n = FrameAgreement::kBlock * FrameAgreement::kBlock;
        // Comparing sums divided by the 64 pixels of a block is comparing means: sums 800 apart
        // give 12.5 levels, more than kBlockLevels.
        apart = apart || std::fabs(blockSums[0][c] - blockSums[1][c]) / n > FrameAgreement::kBlockLevels;
      }
      blocksApart += apart ? 1 : 0;
      ++blocks;
    }
  }
  // Pixels counted over whole blocks only, the same pixels the sums cover.
  const double pixels = static_cast<double>(blocks) * FrameAgreement::kBlock * FrameAgreement::kBlock;
  for (int c = 0; c < 4; ++c) {
    result.frameDifference = std::max(result.frameDifference, std::fabs(frameSums[0][c] - frameSums[1][c]) / pixels);
  }
  result.blocksApart = static_cast<double>(blocksApart) / static_cast<double>(blocks);
  result.pixelsApart = static_cast<double>(pixelsApart) / pixels;
  return result;
}

}  // namespace bench
