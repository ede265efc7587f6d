#pragma once
// A decoded picture: premultiplied 32-bit pixels with a scale (pixels per point). Immutable once
// made; share it by pointer.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class Image {
 public:
  // Decodes PNG or JPEG (or any format the image reader knows); nullptr when the bytes are no image.
  static std::shared_ptr<Image> fromData(std::span<const std::uint8_t> bytes, double scale = 1);
  // Reads a file; the scale is 2 or 3 when the file name (before the extension) ends in "@2x" or "@3x".
  // Nothing is cached: every call decodes anew.
  static std::shared_ptr<Image> fromFile(const std::string& path);
  // A new transparent image of a pixel size.
  static std::shared_ptr<Image> blank(int pixelWidth, int pixelHeight, double scale = 1);
  // Pixels given as 32-bit ARGB values (non-premultiplied), row by row.
  static std::shared_ptr<Image> fromArgb(int pixelWidth, int pixelHeight, std::span<const std::uint32_t> argb,
                                         double scale = 1);

  int pixelWidth() const;
  int pixelHeight() const;
  double scale() const { return scale_; }
  // Size in points: pixel size divided by the scale.
  Size size() const;
  // Non-premultiplied ARGB of one pixel (0 outside).
  std::uint32_t pixel(int x, int y) const;
  bool isGreyscale() const;

  std::optional<std::vector<std::uint8_t>> pngData() const;
  std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;  // quality 0...1
  bool writePng(const std::string& path) const;

  // Drawing helpers in pixels of the result, each returning a new image:
  // an image of `outputSize` pixels into which this image is drawn at `drawRect` (may lie partly
  // outside), after rotating the context by `radians` about its origin.
  std::shared_ptr<Image> drawnInto(Size outputSize, Rect drawRect, double radians = 0, double outputScale = 1) const;
  // The picture converted to 8-bit grey without alpha.
  std::shared_ptr<Image> greyscale() const;

  // Access for the platform's own renderers.
  struct Impl;
  const Impl& impl() const { return *impl_; }
  explicit Image(std::unique_ptr<Impl> impl, double scale);
  ~Image();

 private:
  std::unique_ptr<Impl> impl_;
  double scale_ = 1;
};

}  // namespace platform
