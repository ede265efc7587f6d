#pragma once
// Whether two frames of the same particles agree: the emitter's frame and the plain painter's.
// The two place a particle differently by up to half a pixel (the emitter puts an unturned picture
// on whole pixels; the painter samples it at its exact place) and scale pictures differently (the
// emitter from pictures made at the particle's size, the painter by sampling the picture itself),
// so single pixels of small sparks may differ much while the frames look the same. They agree
// when, over blocks of 8 x 8 pixels (4 x 4 points), the mean of each channel differs by at most
// kBlockLevels on all but kBlockShare of the blocks, and the mean of each channel over the whole
// frame by at most kFrameLevels. (A path that leaves the tint out, for one, has almost half the
// fire's blocks apart.)

#include <QImage>

#include <string>

namespace bench {

struct FrameAgreement {
  static constexpr int kBlock = 8;
  static constexpr double kBlockLevels = 12;
  static constexpr double kBlockShare = 0.005;
  static constexpr double kFrameLevels = 1.5;

  double blocksApart = 0;      // share of blocks whose means differ by more than kBlockLevels
  double frameDifference = 0;  // the largest difference of a channel's mean over the frame
  double pixelsApart = 0;      // share of pixels that differ by more than 32 in a channel (shown only)

  bool agrees() const { return blocksApart <= kBlockShare && frameDifference <= kFrameLevels; }
  std::string describe() const;
  static std::string tolerance();
};

// Both frames in Format_ARGB32_Premultiplied and of one size.
FrameAgreement compareFrames(const QImage& a, const QImage& b);

}  // namespace bench
