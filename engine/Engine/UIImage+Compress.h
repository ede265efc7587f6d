#pragma once
// UIImage(Compress): pictures made small for sending, at most 200 points a side and about 20,000
// bytes of JPEG.

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace Compress {

// The image itself when both sides are at most 200 points or a side is 0; otherwise the image
// redrawn at scale 1, scaled by min(200 / width, 200 / height).
std::shared_ptr<platform::Image> compressedImage(const std::shared_ptr<platform::Image>& image);
// 1.0 when the JPEG form at quality 1.0 holds at most 20,000 bytes, else 1 - 20,000 / its length.
double compressionQuality(const platform::Image& image);
// The JPEG form at the quality; a quality below 0 counts as 0 and above 1 as 1. nullopt when the
// quality is not a number or the image has no JPEG form (an empty image).
std::optional<platform::Data> compressedData(const platform::Image& image, double quality);
// compressedData at compressionQuality.
std::optional<platform::Data> compressedData(const platform::Image& image);

}  // namespace Compress
