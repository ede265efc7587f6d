// Pictures from outside (a package's thumbnails and pictures, the camera's picture files), PNG,
// JPEG or GIF: decoded as the image loaders do (a still picture, a whole file as the file helpers
// take it, and a GIF with all its frames),
// then drawn as the screens draw pictures (scaled into a small frame, and turned grey as the code
// reader does).

#include "FuzzSupport.h"
#include "platform/graphics/Image.h"

namespace {

void use(const platform::Image& image) {
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) fuzz::fail("an empty picture decoded");
  image.drawnInto({16, 16}, {{0, 0}, {16, 16}});
  image.greyscale();
  image.pixel(image.pixelWidth() - 1, image.pixelHeight() - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (const auto still = platform::Image::fromData(bytes, 2)) use(*still);
  if (const auto whole = platform::Image::fromCompleteData(bytes)) use(*whole);
  if (const auto animated = platform::Image::animatedFromGifData(bytes, 2)) {
    use(*animated);
    for (const auto& frame : animated->frames()) use(*frame);
    if (animated->isAnimated() && !(animated->duration() > 0)) fuzz::fail("an animated picture of no duration");
  }
  return 0;
}
