/*
 * Crops, scales, rotates and greys pictures, loads them from the main bundle and renders views
 * into pictures. Both imageOriginRect overloads turn point geometry into a target size and a draw
 * rectangle and hand them to drawn, which multiplies everything by the picture's scale so the
 * result keeps its full pixel detail. subImageWithRect is the second overload with the rect's own
 * size. imageFromView takes its scale from the main screen instead.
 */
#include "engine/Engine/WYLibrary.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine/SDArrayAddtions.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/foundation/Strings.h"

namespace WYLibrary {
namespace {

// Draws the picture into a new one of `size` points at `drawRect` points, both at the picture's
// scale; nullptr when the result would hold no pixel.
std::shared_ptr<platform::Image> drawn(const platform::Image& image, platform::Size size, platform::Rect drawRect,
                                       double radians) {
  // A picture that reports a zero or negative scale is treated as scale 1, so the multiplications
  // below cannot shrink every size to nothing.
  const double scale = image.scale() > 0 ? image.scale() : 1;
  const double width = std::round(size.width * scale);
  const double height = std::round(size.height * scale);
  // Rounding can bring a small size to zero pixels. For example, 0.3 points at scale 1 rounds to 0
  // and gives nullptr rather than an empty picture. Non-finite sizes are refused here as well.
  if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1) return nullptr;
  const platform::Rect pixels(drawRect.x() * scale, drawRect.y() * scale, drawRect.width() * scale,
                              drawRect.height() * scale);
  return image.drawnInto(platform::Size{width, height}, pixels, radians, scale);
}

}  // namespace

std::shared_ptr<platform::Image> imageNamedWithoutCache(std::string_view name) {
  const auto parts = platform::componentsSeparatedBy(name, '.');
  // A name with no "." yields no second part, so the lookup has no type; in "a.b.c" only "a" and
  // "b" are used.
  const std::string_view* resource = SDArrayAddtions::objectAtIndexSafely(parts, 0);
  const std::string_view* type = SDArrayAddtions::objectAtIndexSafely(parts, 1);
  auto bundle = platform::Bundle::mainBundle();
  // Without a main bundle or a first part there is nothing to search for.
  if (!bundle || !resource) return nullptr;
  auto path = bundle->pathForResource(*resource, type ? std::optional<std::string_view>(*type) : std::nullopt);
  if (!path) return nullptr;
  return platform::Image::fromFile(*path);
}

std::shared_ptr<platform::Image> imageOriginRect(const platform::Image& image, platform::Rect rect, double scaled,
                                                 double rotated) {
  // Example: rect {10,20,50,40} at scaled 2 gives a 100x80-point result. The whole picture is
  // drawn at twice its size from (-20,-40), so the rect's corner lands at the origin.
  const platform::Size size = image.size();
  return drawn(image, platform::Size{rect.width() * scaled, rect.height() * scaled},
               platform::Rect(-rect.x() * scaled, -rect.y() * scaled, size.width * scaled, size.height * scaled),
               rotated);
}

std::shared_ptr<platform::Image> imageOriginRect(const platform::Image& image, platform::Rect rect,
                                                 platform::Size newSize) {
  // This guards the divisions below; an empty newSize is left to drawn's pixel check.
  if (rect.width() <= 0 || rect.height() <= 0) return nullptr;
  // Separate factors let the crop stretch unevenly: a 50x40 rect into a 100x20 newSize gives fx 2
  // and fy 0.5.
  const double fx = newSize.width / rect.width();
  const double fy = newSize.height / rect.height();
  const platform::Size size = image.size();
  return drawn(image, newSize, platform::Rect(-rect.x() * fx, -rect.y() * fy, size.width * fx, size.height * fy), 0);
}

std::shared_ptr<platform::Image> subImageWithRect(const platform::Image& image, platform::Rect rect) {
  // With newSize equal to the rect's size both factors are 1, so this is a plain crop at the
  // picture's scale.
  return imageOriginRect(image, rect, rect.size);
}

std::shared_ptr<platform::Image> greyscaleImage(const platform::Image& image) { return image.greyscale(); }

}  // namespace WYLibrary

namespace WYLibrary {

std::shared_ptr<platform::Image> imageFromView(const ui::View& view) {
  return ui::renderView(view, ui::Screen::main().scale());
}

}  // namespace WYLibrary
