// The generated resources: every picture the screens name is there, in the format its name says,
// decodes at its pixel size (the scrambled backgrounds only with the asset key), the spinners are
// animated, and Tapestra.app holds the same files and the source resources.

#include <gtest/gtest.h>

#include <filesystem>
#include <span>

#include "ResourceTable.h"
#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace {

using assets_test::expectedFiles;
using assets_test::readBytes;
using assets_test::Storage;

// Returns false for data shorter than the signature, so an empty or truncated file never matches.
bool startsWith(const std::vector<unsigned char>& bytes, std::initializer_list<unsigned char> magic) {
  return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

const std::initializer_list<unsigned char> kPngMagic = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
const std::initializer_list<unsigned char> kJpegMagic = {0xff, 0xd8, 0xff};
const std::initializer_list<unsigned char> kGifMagic = {'G', 'I', 'F', '8', '9', 'a'};

// Returns an empty string when Settings.plist cannot be read or lacks AssetKey. The
// scrambled-background test then fails on its length check before it tries any key.
std::string assetKey() {
  const auto settings = platform::Value::fromPlistFile(TAPESTRA_SETTINGS_PLIST_PATH);
  return settings ? (*settings)["AssetKey"].stringOr() : std::string();
}

class GeneratedResources : public testing::Test {
 protected:
  // The expected files stored one way, with their bytes.
  template <typename Check>
  void forEach(Storage storage, Check check) {
    // Counting the files visited makes a storage kind with no entries in the table fail, instead
    // of passing with nothing checked.
    int count = 0;
    for (const auto& file : expectedFiles()) {
      if (file.storage != storage) continue;
      SCOPED_TRACE(file.name);
      const auto bytes = readBytes(assets_test::generatedPath(file.name));
      // A fatal failure here returns from forEach and skips the remaining files. One inside check
      // only leaves the lambda, so the loop goes on.
      ASSERT_FALSE(bytes.empty()) << "missing or empty";
      check(file, bytes);
      ++count;
    }
    EXPECT_GT(count, 0);
  }
};

TEST_F(GeneratedResources, PngPicturesDecodeAtTheirSize) {
  forEach(Storage::Png, [](const auto& file, const auto& bytes) {
    EXPECT_TRUE(startsWith(bytes, kPngMagic));
    const auto image = platform::Image::fromData(bytes);
    ASSERT_NE(image, nullptr);
    // The table records sizes in pixels, so the decoded pixel dimensions are compared, not points.
    EXPECT_EQ(image->pixelWidth(), file.width);
    EXPECT_EQ(image->pixelHeight(), file.height);
  });
}

TEST_F(GeneratedResources, JpegPicturesAreJpegAtTheirSize) {
  forEach(Storage::Jpeg, [](const auto& file, const auto& bytes) {
    EXPECT_TRUE(startsWith(bytes, kJpegMagic));
    const auto image = platform::Image::fromData(bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), file.width);
    EXPECT_EQ(image->pixelHeight(), file.height);
  });
}

// Each background must fail both the JPEG signature check and plain decoding, yet decode to the
// table's size once unscrambled with the key from Settings.plist.
TEST_F(GeneratedResources, BackgroundsAreScrambledJpegReadableOnlyWithTheAssetKey) {
  const std::string key = assetKey();
  ASSERT_GE(key.size(), 8u);
  forEach(Storage::ScrambledJpeg, [&key](const auto& file, const auto& bytes) {
    EXPECT_FALSE(startsWith(bytes, kJpegMagic));
    EXPECT_EQ(platform::Image::fromData(bytes), nullptr);
    const auto image = ScrambledAsset::imageFromData({bytes.begin(), bytes.end()}, key);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), file.width);
    EXPECT_EQ(image->pixelHeight(), file.height);
  });
}

TEST_F(GeneratedResources, SpinnersAreLoopingGifsOfSeveralFrames) {
  forEach(Storage::Gif, [](const auto& file, const auto& bytes) {
    EXPECT_TRUE(startsWith(bytes, kGifMagic));
    const auto image = platform::Image::animatedFromGifData(bytes);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->isAnimated());
    EXPECT_GT(image->frames().size(), 1u);
    EXPECT_GT(image->duration(), 0.0);
    // Every frame, not only the first, must have the table's size.
    for (const auto& frame : image->frames()) {
      EXPECT_EQ(frame->pixelWidth(), file.width);
      EXPECT_EQ(frame->pixelHeight(), file.height);
    }
    // Neighbouring frames show the spinner in different positions.
    EXPECT_NE(image->frames()[0]->pngData(), image->frames()[1]->pngData());
  });
}

// Every table entry, whatever its storage, must be in the bundle byte for byte as generated; an
// empty read means the file is absent from the bundle.
TEST(AppBundleResources, HoldsEveryGeneratedPictureUnchanged) {
  for (const auto& file : expectedFiles()) {
    SCOPED_TRACE(file.name);
    const auto bundled = readBytes(assets_test::bundlePath(file.name));
    ASSERT_FALSE(bundled.empty()) << "not in Tapestra.app";
    EXPECT_EQ(bundled, readBytes(assets_test::generatedPath(file.name)));
  }
}

TEST(AppBundleResources, HoldsTheSourceResourcesInTheirFolders) {
  namespace fs = std::filesystem;
  const fs::path source(TAPESTRA_APP_SOURCE_RESOURCES);
  // The test is skipped rather than failed when the source folder does not exist. Otherwise each
  // regular file must sit at the same relative path inside the bundle with identical bytes.
  if (!fs::is_directory(source)) GTEST_SKIP() << "the application has no source resources";
  int count = 0;
  for (const auto& entry : fs::recursive_directory_iterator(source)) {
    if (!entry.is_regular_file()) continue;
    const std::string relative = fs::relative(entry.path(), source).string();
    SCOPED_TRACE(relative);
    EXPECT_EQ(readBytes(assets_test::bundlePath(relative)), readBytes(entry.path().string()));
    ++count;
  }
  // A source folder holding no regular files fails here instead of passing silently.
  EXPECT_GT(count, 0);
}

}  // namespace
