// Scrambled image assets: loading by name from a bundle, by path, and the build's scramble tool.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Eight characters long; the five-character key "short" used further down leaves data unscrambled,
// so the key's length matters to scramble.
constexpr const char* kTestKey = "T3stK3y9";
// Row-major ARGB for the 3-by-2 picture, index y * 3 + x; the 0x80 alpha pixel makes the round
// trip check partial transparency too.
const std::vector<std::uint32_t> kPixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF, 0xFF123456, 0xFF000000};

// A bundle folder with a Settings.plist holding the test key, and a PNG of 3 by 2 pixels.
class ScrambledAssetTest : public testing::Test {
 protected:
  // Builds the bundle folder, writes Settings.plist with AssetKey set to kTestKey, and encodes the
  // pixels as PNG.
  void SetUp() override {
    bundlePath_ = folder_ + "/Test.bundle";
    ASSERT_TRUE(platform::fs::createDirectory(bundlePath_));
    ASSERT_TRUE(platform::Value(platform::Dictionary{{"AssetKey", kTestKey}})
                    .writeToFile(bundlePath_ + "/Settings.plist"));
    const auto picture = platform::Image::fromArgb(3, 2, kPixels);
    ASSERT_TRUE(picture);
    png_ = picture->pngData().value_or(Bytes{});
    // At least eight bytes, because the scramble tests compare the first eight-byte block
    // separately from the rest.
    ASSERT_GE(png_.size(), 8u);
  }
  // Removing folder_ also removes the bundle and every resource the tests wrote.
  void TearDown() override { platform::fs::removeItem(folder_); }

  void writeResource(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(platform::fs::writeFile(bundlePath_ + "/" + name, bytes));
  }
  // Opens the bundle folder anew on each call, after whatever resources the test has written.
  std::shared_ptr<platform::Bundle> bundle() const { return platform::Bundle::bundleWithPath(bundlePath_); }

  // A static helper, so its ASSERTs only leave the helper; the pixel at (2,1) must equal kPixels[1
  // * 3 + 2], which is kPixels[5].
  static void expectThePicture(const std::shared_ptr<platform::Image>& image) {
    ASSERT_TRUE(image);
    ASSERT_EQ(image->pixelWidth(), 3);
    ASSERT_EQ(image->pixelHeight(), 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) EXPECT_EQ(image->pixel(x, y), kPixels[y * 3 + x]) << x << "," << y;
  }

  // Initialised when the fixture is constructed, so the folder already exists when SetUp appends
  // "/Test.bundle".
  std::string folder_ = platform::fs::makeTemporaryDirectory("scrambled-asset");
  std::string bundlePath_;
  Bytes png_;
};

// Scrambling keeps the size, changes the first eight bytes and leaves every byte after them as it
// was.
TEST_F(ScrambledAssetTest, ScramblingEnciphersOnlyTheFirstBlock) {
  const Bytes scrambled = ScrambledAsset::scramble(png_, kTestKey);
  ASSERT_EQ(scrambled.size(), png_.size());
  EXPECT_NE(Bytes(scrambled.begin(), scrambled.begin() + 8), Bytes(png_.begin(), png_.begin() + 8));
  EXPECT_EQ(Bytes(scrambled.begin() + 8, scrambled.end()), Bytes(png_.begin() + 8, png_.end()));
}

// The resource name ends in ".data", not ".png", yet it loads; assetKey reads AssetKey from the
// bundle's Settings.plist.
TEST_F(ScrambledAssetTest, LoadsAScrambledResourceAsThePicture) {
  writeResource("picture.data", ScrambledAsset::scramble(png_, kTestKey));
  auto testBundle = bundle();
  ASSERT_TRUE(testBundle);
  EXPECT_EQ(ScrambledAsset::assetKey(*testBundle), kTestKey);
  expectThePicture(ScrambledAsset::imageFromResource(*testBundle, "picture.data"));
}

// With the key given directly no bundle is consulted; a missing path yields no image.
TEST_F(ScrambledAssetTest, LoadsAScrambledFileByPath) {
  writeResource("picture.jpg", ScrambledAsset::scramble(png_, kTestKey));
  expectThePicture(ScrambledAsset::imageFromFile(bundlePath_ + "/picture.jpg", kTestKey));
  EXPECT_FALSE(ScrambledAsset::imageFromFile(bundlePath_ + "/absent.jpg", kTestKey));
}

// An unscrambled PNG, a picture scrambled with another key, a folder, a missing name and the empty
// name all yield no image.
TEST_F(ScrambledAssetTest, YieldsNothingForWhatIsNoScrambledPicture) {
  writeResource("plain.data", png_);                                              // never scrambled
  writeResource("otherkey.data", ScrambledAsset::scramble(png_, "0therKey"));     // another key
  ASSERT_TRUE(platform::fs::createDirectory(bundlePath_ + "/folder.data"));      // a folder
  auto testBundle = bundle();
  ASSERT_TRUE(testBundle);
  for (const char* name : {"plain.data", "otherkey.data", "folder.data", "missing.data", ""}) {
    EXPECT_FALSE(ScrambledAsset::imageFromResource(*testBundle, name)) << name;
  }
}

// Without Settings.plist the bundle has no key, so even a correctly scrambled resource loads
// nothing; any console output is captured.
TEST_F(ScrambledAssetTest, ABundleWithoutAssetKeyLoadsNothing) {
  writeResource("picture.data", ScrambledAsset::scramble(png_, kTestKey));
  ASSERT_TRUE(platform::fs::removeItem(bundlePath_ + "/Settings.plist"));
  testing_support::ConsoleCapture console;
  EXPECT_FALSE(ScrambledAsset::imageFromResource(*bundle(), "picture.data"));
}

// Five bytes and zero bytes are both too short; each refusal prints one line, two in all.
TEST_F(ScrambledAssetTest, AShortAssetYieldsNothingWithAConsoleLine) {
  writeResource("short.data", Bytes{0x89, 'P', 'N', 'G', 0x0D});
  testing_support::ConsoleCapture console;
  EXPECT_FALSE(ScrambledAsset::imageFromResource(*bundle(), "short.data"));
  EXPECT_FALSE(ScrambledAsset::imageFromData(Bytes{}, kTestKey));
  EXPECT_EQ(console.lines().size(), 2u);
}

// Too-short data and a too-short key both come back unchanged, each with one console line.
TEST_F(ScrambledAssetTest, ShortDataOrKeyIsNotScrambled) {
  testing_support::ConsoleCapture console;
  EXPECT_EQ(ScrambledAsset::scramble(Bytes{1, 2, 3}, kTestKey), (Bytes{1, 2, 3}));
  EXPECT_EQ(ScrambledAsset::scramble(png_, "short"), png_);
  EXPECT_EQ(console.lines().size(), 2u);
}

// The tool takes a settings file, an input and an output path; its output must equal scramble with
// the key read from the settings.
TEST_F(ScrambledAssetTest, TheScrambleToolWritesWhatTheLoaderReads) {
  const std::string plainPath = folder_ + "/plain.png";
  ASSERT_TRUE(platform::fs::writeFile(plainPath, png_));
  ASSERT_EQ(testing_support::runProgram(
                {SCRAMBLE_ASSET_TOOL, bundlePath_ + "/Settings.plist", plainPath, bundlePath_ + "/sub/tool.data"}),
            0);
  // The output lands under "sub", a folder SetUp never created.
  EXPECT_EQ(platform::fs::readFile(bundlePath_ + "/sub/tool.data"), ScrambledAsset::scramble(png_, kTestKey));

  // A settings file without the key.
  EXPECT_NE(testing_support::runProgram({SCRAMBLE_ASSET_TOOL, plainPath, plainPath, folder_ + "/never.data"}), 0);
  // Passing the PNG as the settings file gives no key: the tool exits non-zero and writes no
  // output.
  EXPECT_FALSE(platform::fs::fileExists(folder_ + "/never.data"));
}

}  // namespace
