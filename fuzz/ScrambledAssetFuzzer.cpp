// Scrambled picture assets (the wallpapers' and previews' pictures, also those of a downloaded
// package) as the loaders read them: the head deciphered with the build's asset key, then the
// picture decoded (or, as the file helpers take them, the bytes deciphered and decoded as a whole
// file).

#include "FuzzSupport.h"
#include "engine/Engine/ScrambledAsset.h"

namespace {
std::string assetKey;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::setUp();
  assetKey = fuzz::setting("AssetKey");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto image = ScrambledAsset::imageFromData(bytes, assetKey);
  if (image && (image->pixelWidth() <= 0 || image->pixelHeight() <= 0)) fuzz::fail("an empty picture decoded");
  if (const auto plain = ScrambledAsset::unscrambledData(bytes, assetKey)) platform::Image::fromCompleteData(*plain);
  return 0;
}
