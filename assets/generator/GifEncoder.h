#pragma once
// Animated GIF encoding (giflib) for the generator's spinners: frames drawn in one ink colour are
// laid over white, mapped onto a palette running from white to the ink, and written as a looping
// GIF89a whose fully transparent pixels stay transparent.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace assets {

// nullopt when there is no frame, the frames differ in size, or giflib fails.
std::optional<std::vector<std::uint8_t>> encodeAnimatedGif(const std::vector<std::shared_ptr<platform::Image>>& frames,
                                                           int frameDelay, platform::Color ink);

}  // namespace assets
