/*
 * Builds and caches resampled copies of one particle picture. The constructor records the source
 * size, makes empty atomic slots for every level and exact width, and tests whether the picture is
 * rotationally symmetric. levelFor and sizedFor read a slot without locking. An empty slot sends
 * them to makeLevel or makeSized, which fill it under making_ and publish it with a release store.
 * Each made object is owned through a unique_ptr, so its address stays fixed for the pyramid's
 * lifetime.
 */
#include "platform/animation/SpritePyramid.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/ImageImpl.h"

namespace ui {

namespace {

// Converts to premultiplied ARGB32, so each pixel read as a 32-bit word is in the layout the
// blenders take.
QImage premultiplied(const platform::Image& image) {
  return image.impl().image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// One channel (shift 0, 8, 16, 24) of a picture at a point in texel units, bilinear, 0 outside.
double sample(const QImage& picture, double x, double y, int shift) {
  // Texel centres sit at half units: x = 1.5 gives x0 = 1 and ax = 0, which is exactly texel 1.
  const double fx = x - 0.5, fy = y - 0.5;
  const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  const double ax = fx - x0, ay = fy - y0;
  auto at = [&](int px, int py) -> double {
    // Neighbours outside the picture count as transparent, so rotated corners read zero.
    if (px < 0 || py < 0 || px >= picture.width() || py >= picture.height()) return 0;
    return (reinterpret_cast<const std::uint32_t*>(picture.constScanLine(py))[px] >> shift) & 0xff;
  };
  return (at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax) * (1 - ay) + (at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax) * ay;
}

// Whether the picture, square, matches itself turned by a quarter, an eighth and a twelfth turn
// (within a few levels, as resampling leaves them).
bool looksRadial(const QImage& picture) {
  const int size = picture.width();
  // Only square pictures of 2 to 512 texels are tested. The test samples each pixel at three
  // angles and in four channels, so its cost grows with the square of the size.
  if (size != picture.height() || size < 2 || size > 512) return false;
  const double centre = size / 2.0;
  for (const double angle : {1.5707963267948966, 0.7853981633974483, 0.5235987755982988}) {
    const double c = std::cos(angle), s = std::sin(angle);
    for (int y = 0; y < size; ++y) {
      const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
      for (int x = 0; x < size; ++x) {
        const double px = x + 0.5 - centre, py = y + 0.5 - centre;
        // This is where the pixel centre lands after a rotation by angle about the picture's
        // centre.
        const double qx = centre + c * px - s * py, qy = centre + s * px + c * py;
        for (int shift = 0; shift < 32; shift += 8) {
          if (std::fabs(sample(picture, qx, qy, shift) - ((row[x] >> shift) & 0xff)) > 16) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

SpritePyramid::SpritePyramid(std::shared_ptr<platform::Image> image) : image_(std::move(image)) {
  if (image_) {
    // A null image or a negative size leaves 0, which the later code treats as an empty picture.
    width_ = std::max(0, image_->pixelWidth());
    height_ = std::max(0, image_->pixelHeight());
  }
  // Makes one slot for each k from -12 to 6 (19 slots) and one for each width from 1 to 256. The
  // slots are value-initialised, so they stay null until filled.
  levels_ = std::make_unique<std::atomic<const Level*>[]>(kCoarsestLevel - kFinestLevel + 1);
  sized_ = std::make_unique<std::atomic<const Sized*>[]>(kWidestSized);
  // Only a picture with pixels is tested; an empty one stays non-radial.
  if (width_ > 0 && height_ > 0) radial_ = looksRadial(premultiplied(*image_));
}

const SpritePyramid::Sized& SpritePyramid::sizedFor(int width) {
  width = std::clamp(width, 1, kWidestSized);
  // The acquire load pairs with the release store in makeSized, so a thread that sees the pointer
  // also sees the finished pixels.
  if (const Sized* made = sized_[static_cast<std::size_t>(width - 1)].load(std::memory_order_acquire)) return *made;
  return makeSized(width);
}

const SpritePyramid::Sized& SpritePyramid::makeSized(int width) {
  std::lock_guard lock(making_);
  std::atomic<const Sized*>& slot = sized_[static_cast<std::size_t>(width - 1)];
  // Under the lock a relaxed read is enough to catch a slot that another thread filled after the
  // unlocked check.
  if (const Sized* made = slot.load(std::memory_order_relaxed)) return *made;  // made meanwhile
  // Held through a unique_ptr, so the Sized never moves when the vector grows.
  ownedSized_.push_back(std::make_unique<Sized>());
  Sized& sized = *ownedSized_.back();
  // An empty picture publishes a 0-size Sized, so every later call returns it at once.
  if (width_ <= 0 || height_ <= 0) {
    slot.store(&sized, std::memory_order_release);
    return sized;
  }
  // The height keeps the proportion and is at least 1: width 64 from a 200 x 100 picture gives 32.
  const int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * height_ / width_)));
  QImage picture = premultiplied(*image_);
  if (width != width_ || height != height_) {
    picture = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  sized.width = width;
  sized.height = height;
  sized.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  sized.first.assign(static_cast<std::size_t>(height), 0);
  sized.end.assign(static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    std::uint32_t* out = sized.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    std::memcpy(out, row, static_cast<std::size_t>(width) * 4);
    // Trims transparent texels at both ends. A fully transparent row ends with first = end =
    // width. Both values fit uint16_t because width is at most 256.
    int first = 0, end = width;
    while (first < end && out[first] == 0) ++first;
    while (end > first && out[end - 1] == 0) --end;
    sized.first[static_cast<std::size_t>(y)] = static_cast<std::uint16_t>(first);
    sized.end[static_cast<std::size_t>(y)] = static_cast<std::uint16_t>(end);
  }
  slot.store(&sized, std::memory_order_release);
  return sized;
}

const SpritePyramid::Level& SpritePyramid::levelFor(double pixelsPerTexel) {
  // Sizes beyond the range (or not a number) take the nearest end of it.
  const double steps = pixelsPerTexel > 0 ? std::ceil(2 * std::log2(pixelsPerTexel) - 1e-9) : kFinestLevel;
  // steps is 2·log2 rounded up, so 2^(k/2) is the smallest level size at least pixelsPerTexel. For
  // 0.3, 2·log2 is -3.47, so k = -3 and the size is 2^-1.5 ≈ 0.354. The 1e-9 keeps exact powers
  // such as 0.5 at k = -2 despite rounding error.
  int k = static_cast<int>(std::clamp(steps, static_cast<double>(kFinestLevel), static_cast<double>(kCoarsestLevel)));
  // Texel coordinates are 16.16 fixed point: no level beyond 8192 texels a side.
  while (k > kFinestLevel && std::max(width_, height_) * std::exp2(k / 2.0) > 8192) --k;
  // The loop above lowers k for large pictures: a 2048-texel side gives 16384 at k = 6 and about
  // 11585 at k = 5, so k = 4 (8192) is used. The acquire load pairs with makeLevel's release
  // store.
  if (const Level* made = levels_[static_cast<std::size_t>(k - kFinestLevel)].load(std::memory_order_acquire)) {
    return *made;
  }
  return makeLevel(k);
}

const SpritePyramid::Level& SpritePyramid::makeLevel(int k) {
  std::lock_guard lock(making_);
  std::atomic<const Level*>& slot = levels_[static_cast<std::size_t>(k - kFinestLevel)];
  // Another thread may have filled the slot before this one took the lock.
  if (const Level* made = slot.load(std::memory_order_relaxed)) return *made;  // made meanwhile
  ownedLevels_.push_back(std::make_unique<Level>());
  Level& level = *ownedLevels_.back();

  QImage picture;
  if (image_ && width_ > 0 && height_ > 0) {
    picture = premultiplied(*image_);
    const double factor = std::exp2(k / 2.0);
    // The size comes from the rounded factor and is at least 1: width 3 at k = -1 (factor about
    // 0.707) gives 2.
    const int w = std::max(1, static_cast<int>(std::lround(width_ * factor)));
    const int h = std::max(1, static_cast<int>(std::lround(height_ * factor)));
    if (w != width_ || h != height_) {
      picture = picture.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
  }
  // An empty source leaves a null picture and a 0 x 0 level, whose pixels are only the 2 x 2
  // border.
  level.width = picture.isNull() ? 0 : picture.width();
  level.height = picture.isNull() ? 0 : picture.height();
  level.stride = level.width + 2;
  // The scale uses the rounded size, not the factor, so the width-3 example gives 2/3.
  level.scaleX = width_ > 0 ? static_cast<double>(level.width) / width_ : 1;
  level.scaleY = height_ > 0 ? static_cast<double>(level.height) / height_ : 1;
  // Zero-filled first, so the one-texel border around the copied rows stays transparent.
  level.pixels.assign(static_cast<std::size_t>(level.stride) * static_cast<std::size_t>(level.height + 2), 0u);
  for (int y = 0; y < level.height; ++y) {
    // Source row y goes to row y + 1, starting at column 1, inside the border.
    std::memcpy(level.pixels.data() + static_cast<std::size_t>(y + 1) * static_cast<std::size_t>(level.stride) + 1,
                picture.constScanLine(y), static_cast<std::size_t>(level.width) * 4);
  }
  slot.store(&level, std::memory_order_release);
  return level;
}

}  // namespace ui
