#pragma once
// A decoded picture: premultiplied 32-bit pixels with a scale (pixels per point). Immutable once
// made; share it by pointer. An image may also carry animation frames, the name of the resource
// it was loaded from and cap insets for drawing it stretched.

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
  // The same, but only for a whole file: a PNG must end with its IEND chunk and a JPEG with its
  // end-of-image marker (the decoders would fill in what a cut-off file lacks); nullptr otherwise.
  static std::shared_ptr<Image> fromCompleteData(std::span<const std::uint8_t> bytes, double scale = 1);
  // Reads a file; the scale is 2 or 3 when the file name (before the extension) ends in "@2x" or "@3x".
  // Nothing is cached: every call decodes anew. The resource name is the file name without folder.
  // The file is read as fs::readFile reads it: a regular file of at most fs::kPictureFileLimit
  // bytes, one refused named on the console. With `error`, a nullptr comes with why instead
  // ("missing", "a FIFO, not a regular file", "no picture"), and saying so is the caller's.
  static std::shared_ptr<Image> fromFile(const std::string& path, std::string* error = nullptr);
  // A new transparent image of a pixel size.
  static std::shared_ptr<Image> blank(int pixelWidth, int pixelHeight, double scale = 1);
  // Pixels given as 32-bit ARGB values (non-premultiplied), row by row.
  static std::shared_ptr<Image> fromArgb(int pixelWidth, int pixelHeight, std::span<const std::uint32_t> argb,
                                         double scale = 1);

  // An animated image showing `frames` in turn over `duration` seconds; its own pixels, size and
  // scale are those of the first frame. nullptr without frames.
  static std::shared_ptr<Image> animated(std::vector<std::shared_ptr<Image>> frames, double duration);
  // Decodes a GIF with all its frames; the duration is the sum of the frame delays (a delay of 10 ms
  // or less counts as 100 ms, as browsers do). A GIF of one frame gives a plain image; nullptr when
  // the bytes are no image, or when its frames would take more than 256 MB decoded (with a console
  // line).
  static std::shared_ptr<Image> animatedFromGifData(std::span<const std::uint8_t> bytes, double scale = 1);

  int pixelWidth() const;
  int pixelHeight() const;
  double scale() const { return scale_; }
  // Size in points: pixel size divided by the scale.
  Size size() const;
  // Non-premultiplied ARGB of one pixel (0 outside).
  std::uint32_t pixel(int x, int y) const;
  bool isGreyscale() const;
  // Whether the picture is known to cover all its pixels: it came from a file or format without
  // transparency (a JPEG). False when it may have transparent pixels.
  bool isOpaque() const;

  std::optional<std::vector<std::uint8_t>> pngData() const;
  std::optional<std::vector<std::uint8_t>> jpegData(double quality) const;  // quality 0...1
  bool writePng(const std::string& path) const;

  // Drawing helpers in pixels of the result, each returning a new image:
  // an image of `outputSize` pixels into which this image is drawn at `drawRect` (may lie partly
  // outside), after rotating the context by `radians` about its origin.
  std::shared_ptr<Image> drawnInto(Size outputSize, Rect drawRect, double radians = 0, double outputScale = 1) const;
  // The picture converted to 8-bit grey without alpha.
  std::shared_ptr<Image> greyscale() const;

  // Animation: the frames (empty for a still image) and the time one pass over them takes.
  const std::vector<std::shared_ptr<Image>>& frames() const { return frames_; }
  double duration() const { return duration_; }
  bool isAnimated() const { return !frames_.empty(); }

  // The name the image was loaded by ("" when it was made in code), for dumps of the screen.
  const std::string& resourceName() const { return resourceName_; }
  // The same picture under another resource name.
  std::shared_ptr<Image> withResourceName(std::string name) const;

  // The same picture carrying cap insets (in points): image views draw it stretched with the
  // insets kept unscaled.
  std::shared_ptr<Image> resizableWithCapInsets(EdgeInsets capInsets) const;
  const std::optional<EdgeInsets>& capInsets() const { return capInsets_; }

  // Access for the platform's own renderers.
  struct Impl;
  const Impl& impl() const { return *impl_; }
  explicit Image(std::unique_ptr<Impl> impl, double scale);
  ~Image();

 private:
  // A new image sharing this one's pixels and carrying the same attributes.
  std::shared_ptr<Image> copy() const;

  std::unique_ptr<Impl> impl_;
  double scale_ = 1;
  std::vector<std::shared_ptr<Image>> frames_;
  double duration_ = 0;
  std::string resourceName_;
  std::optional<EdgeInsets> capInsets_;
};

}  // namespace platform
