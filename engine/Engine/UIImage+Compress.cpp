/*
 * Shrinks images to at most 200 points a side and picks a JPEG quality aimed at about 20,000
 * bytes.
 */
#include "engine/Engine/UIImage+Compress.h"

#include <algorithm>
#include <cmath>

namespace Compress {
namespace {

constexpr double kMaximumSide = 200;
constexpr double kTargetBytes = 20000;

}  // namespace

std::shared_ptr<platform::Image> compressedImage(const std::shared_ptr<platform::Image>& image) {
  if (!image) return nullptr;
  const platform::Size size = image->size();
  // Zero sides return early, so the divisions below never divide by zero.
  if ((size.width <= kMaximumSide && size.height <= kMaximumSide) || size.width == 0 || size.height == 0) return image;
  // A 400 by 100 image gives min(0.5, 2) = 0.5 and is drawn at 200 by 50.
  const double factor = std::min(kMaximumSide / size.width, kMaximumSide / size.height);
  const platform::Size scaled{size.width * factor, size.height * factor};
  return image->drawnInto(scaled, platform::Rect(0, 0, scaled.width, scaled.height));
}

double compressionQuality(const platform::Image& image) {
  const auto full = image.jpegData(1.0);
  const double length = full ? static_cast<double>(full->size()) : 0;
  // A 50,000-byte JPEG gives 1 - 0.4 = 0.6; an image with no JPEG form counts as length 0 and
  // gives 1.0.
  return length <= kTargetBytes ? 1.0 : 1 - kTargetBytes / length;
}

std::optional<platform::Data> compressedData(const platform::Image& image, double quality) {
  // NaN is turned away here because std::clamp would pass it through unchanged.
  if (std::isnan(quality)) return std::nullopt;
  return image.jpegData(std::clamp(quality, 0.0, 1.0));
}

std::optional<platform::Data> compressedData(const platform::Image& image) {
  return compressedData(image, compressionQuality(image));
}

}  // namespace Compress
