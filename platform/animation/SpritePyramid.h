#pragma once
// Private to the platform library: a particle picture prepared for the emitters' rasteriser. The
// picture is kept in levels of ever finer size steps (each √2 times the one before, from 1/64 up to
// 8 times the picture), premultiplied ARGB with a transparent border of one texel, so that a
// particle of any size samples the level closest above its size with a single texel read per pixel
// and without bounds checks. Levels are made on first use (on the thread that draws).
//
// For the common case of a particle drawn without rotation (or a picture that looks the same at
// every rotation, such as a round glow) on an axis-aligned context, the pyramid also keeps the
// picture at exact pixel widths, with each row's first and last visible texel, so that the
// rasteriser can copy whole rows.
//
// levelFor and sizedFor may be called from several threads at once (the rasteriser's helpers): a
// level or size is made once, under a lock, and never changes or moves afterwards.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/graphics/Image.h"

namespace ui {

class SpritePyramid {
 public:
  struct Level {
    std::vector<std::uint32_t> pixels;  // (width + 2) x (height + 2), border transparent
    int width = 0, height = 0;          // the picture's texels, without the border
    int stride = 0;                     // width + 2
    double scaleX = 1, scaleY = 1;      // level texels per source texel
  };

  explicit SpritePyramid(std::shared_ptr<platform::Image> image);
  SpritePyramid(const SpritePyramid&) = delete;
  SpritePyramid& operator=(const SpritePyramid&) = delete;

  // The picture at an exact size in pixels, without border.
  struct Sized {
    std::vector<std::uint32_t> pixels;  // width x height
    int width = 0, height = 0;
    std::vector<std::uint16_t> first, end;  // per row: the visible texels are [first, end)
  };

  // The source's size in texels (0 for a picture without pixels).
  int width() const { return width_; }
  int height() const { return height_; }
  // The level for a particle drawn at `pixelsPerTexel` device pixels per source texel.
  const Level& levelFor(double pixelsPerTexel);

  static constexpr int kFinestLevel = -12, kCoarsestLevel = 6;  // sizes 2^(k/2)

  // Whether rotating the picture about its centre leaves it (nearly) unchanged.
  bool isRadial() const { return radial_; }
  // The picture `width` pixels wide (1 to kWidestSized), its height in proportion.
  const Sized& sizedFor(int width);
  static constexpr int kWidestSized = 256;

 private:
  const Level& makeLevel(int k);
  const Sized& makeSized(int width);

  std::shared_ptr<platform::Image> image_;
  int width_ = 0, height_ = 0;
  // Made on first use: the slots are read without the lock, filled under it.
  std::mutex making_;
  std::unique_ptr<std::atomic<const Level*>[]> levels_;  // by k - kFinestLevel
  std::unique_ptr<std::atomic<const Sized*>[]> sized_;   // by width - 1
  std::vector<std::unique_ptr<Level>> ownedLevels_;
  std::vector<std::unique_ptr<Sized>> ownedSized_;
  bool radial_ = false;
};

}  // namespace ui
