#pragma once
// Drawing: a context that paints into a bitmap in points, with a current transform, alpha, clip
// and blend mode, as the platform's graphics context does. Made by ImageContext (an offscreen
// bitmap) or handed to views and layers by the renderer.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform {

enum class BlendMode { Normal, Additive, Copy };

using GradientStops = std::vector<std::pair<double, Color>>;  // position 0...1, colour

class GraphicsContext {
 public:
  struct Impl;
  explicit GraphicsContext(std::unique_ptr<Impl> impl);
  ~GraphicsContext();
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  void save();
  void restore();
  void translate(double x, double y);
  void scale(double sx, double sy);
  void rotate(double radians);
  void concat(const AffineTransform& transform);
  // Points to device pixels, everything applied so far.
  AffineTransform transform() const;
  void setAlpha(double alpha);  // replaces the current alpha (save/restore keep it)
  double alpha() const;
  void setBlendMode(BlendMode mode);
  void clipToRect(Rect rect);

  void fillRect(Rect rect, Color color);
  void fillRoundedRect(Rect rect, double radius, Color color);
  void fillEllipse(Rect rect, Color color);
  void strokeRect(Rect rect, Color color, double lineWidth = 1);
  void strokeRoundedRect(Rect rect, double radius, Color color, double lineWidth = 1);
  void strokeLine(Point from, Point to, Color color, double lineWidth = 1);
  void fillLinearGradient(Rect rect, Point start, Point end, const GradientStops& stops);
  void fillRadialGradient(Rect rect, Point center, double radius, const GradientStops& stops);

  // The image (or the part `sourcePixels` of it) scaled into `destination`.
  void drawImage(const Image& image, Rect destination, std::optional<Rect> sourcePixels = std::nullopt);
  // The image stretched into `destination` keeping the cap insets (points of the image) unscaled.
  void drawImageWithCapInsets(const Image& image, Rect destination, EdgeInsets capInsets);
  void drawText(std::string_view text, Rect rect, const Font& font, Color color,
                TextAlignment alignment = TextAlignment::Left, LineBreakMode mode = LineBreakMode::WordWrap);

  // Direct access to the target's pixels for the platform's own fast rasterisers: premultiplied
  // ARGB words, `stride` words a row. Everything drawn before is in the pixels; nothing drawn
  // through the context may overlap a direct write without a flush() first.
  struct PixelTarget {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, stride = 0;
  };
  std::optional<PixelTarget> pixelTarget();
  void flush();
  // The device clip in pixels: a rectangle holding all of it (the clip itself may be turned).
  Rect deviceClip() const;
  // The device clip in pixels when it is exactly a rectangle there (every clip set on whole-pixel
  // axes), nullopt when it is some other shape: a direct writer must then leave clipping to the
  // context.
  std::optional<Rect> exactDeviceClip() const;

  Impl& impl() { return *impl_; }

  // Whether large pictures, fills, gradients and filled shapes go to the window system's painter
  // in bands of rows (the default), which keeps it from spreading them over threads of its own at
  // a cost greater than the work (see PainterBandsImpl.h); the pixels are the same either way (within
  // a few levels on a few pixels of a turned or mirrored drawing). For the whole process; meant
  // for tests and measurements.
  static void setDrawsLargeAreasInBands(bool inBands);

 private:
  std::unique_ptr<Impl> impl_;
};

// Saves the context's state (transform, clip, alpha, blend mode) while it lives and restores it
// when it goes, however the scope is left.
class GraphicsStateScope {
 public:
  explicit GraphicsStateScope(GraphicsContext& context) : context_(context) { context_.save(); }
  ~GraphicsStateScope() { context_.restore(); }
  GraphicsStateScope(const GraphicsStateScope&) = delete;
  GraphicsStateScope& operator=(const GraphicsStateScope&) = delete;

 private:
  GraphicsContext& context_;
};

// An offscreen bitmap to draw into, of a size in points at a scale (pixels per point).
class ImageContext {
 public:
  ImageContext(Size points, double scale, bool opaque = false);
  ~ImageContext();
  ImageContext(const ImageContext&) = delete;
  ImageContext& operator=(const ImageContext&) = delete;
  GraphicsContext& context();
  // The picture drawn so far (the context may go on drawing afterwards).
  std::shared_ptr<Image> image();

  // For a context that draws frame after frame, each painting every pixel (the screen): the frame
  // drawn so far without a copy, sharing the context's pixels. The context then rests: before it
  // draws the next frame, beginFrame() readies it again, with new pixels (not cleared) while the
  // last frame shared is still held by someone, so a frame once handed out never changes.
  std::shared_ptr<Image> sharedFrame();
  void beginFrame();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
