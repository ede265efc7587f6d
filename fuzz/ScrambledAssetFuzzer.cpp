// Scrambled picture assets (the wallpapers' and previews' pictures, also those of a downloaded
// package) as every loader reads them: the head deciphered with the build's asset key, then the
// picture decoded.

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
  const auto image = ScrambledAsset::imageFromData(std::vector<std::uint8_t>(data, data + size), assetKey);
  if (image && (image->pixelWidth() <= 0 || image->pixelHeight() <= 0)) fuzz::fail("an empty picture decoded");
  return 0;
}
