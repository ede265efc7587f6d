// The file helpers both detail screens use: crops with a transparent overhang, scrambled ".jpg"
// sources, sources without a picture that leave the destination alone, PNG written over a file or a
// folder, copies and removals with their command-line fallbacks, whose exit status counts, and the
// scaling helper.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FsyncSeam.h"
#include "InstallerFixture.h"
#include "app/DynamicWall/ListView/FileHelpers.h"
#include "engine/Engine/ScrambledAsset.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"

namespace installer_tests {
namespace {

constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff;
constexpr std::uint32_t kClear = 0x00000000;

class FileHelpersTest : public ::testing::Test {
 protected:
  FileHelpersTest() { platform::Bundle::setMainBundlePath(TAPESTRA_APP_BUNDLE); }
  ~FileHelpersTest() override {
    platform::Bundle::setMainBundlePath("");
    platform::fs::removeItem(folder_);
  }

  // A 4 x 2 picture: red, green, blue, white on top; its bottom row the same.
  std::shared_ptr<platform::Image> picture() const {
    const std::vector<std::uint32_t> argb{kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite};
    return platform::Image::fromArgb(4, 2, argb);
  }
  std::string writePicture(const std::string& name, bool scrambled = false) const {
    auto png = *picture()->pngData();
    if (scrambled) png = ScrambledAsset::scramble(png, platform::Bundle::mainBundle()->setting("AssetKey"));
    const std::string path = folder_ + "/" + name;
    EXPECT_TRUE(platform::fs::writeFile(path, png, false));
    return path;
  }
  static std::vector<std::uint32_t> row(const platform::Image& image, int y) {
    std::vector<std::uint32_t> pixels;
    for (int x = 0; x < image.pixelWidth(); ++x) pixels.push_back(image.pixel(x, y));
    return pixels;
  }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_ = platform::fs::makeTemporaryDirectory("file-helpers");
  testing_support::ConsoleCapture console_;
};

struct CropCase {
  const char* name;
  platform::Rect rect;
  int width, height;
  std::vector<std::uint32_t> topRow;
};

const CropCase kCropCases[] = {
    {"WholePicture", {0, 0, 4, 2}, 4, 2, {kRed, kGreen, kBlue, kWhite}},
    {"Inside", {1, 0, 2, 1}, 2, 1, {kGreen, kBlue}},
    {"OverhangRightAndBelow", {2, 1, 4, 3}, 4, 3, {kBlue, kWhite, kClear, kClear}},
    {"OverhangLeft", {-1, 0, 3, 1}, 3, 1, {kClear, kRed, kGreen}},
};

class CropTest : public FileHelpersTest, public ::testing::WithParamInterface<CropCase> {};

TEST_P(CropTest, WritesThePngOfTheRectangleTransparentBeyondThePicture) {
  const auto& c = GetParam();
  const std::string dest = path("out.png");
  ASSERT_TRUE(FileHelpers::cropAndSaveImageFile(writePicture("in.png"), c.rect, dest));
  const auto written = platform::Image::fromFile(dest);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->pixelWidth(), c.width);
  EXPECT_EQ(written->pixelHeight(), c.height);
  EXPECT_EQ(row(*written, 0), c.topRow);
  EXPECT_TRUE(console_.contains(dest + "文件覆盖成功"));
}

INSTANTIATE_TEST_SUITE_P(FileHelpers, CropTest, ::testing::ValuesIn(kCropCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FileHelpersTest, TheWholeRectangleGivesThePictureItself) {
  const auto image = picture();
  EXPECT_EQ(FileHelpers::croppedImage(image, {0, 0, 4, 2}), image);
  EXPECT_NE(FileHelpers::croppedImage(image, {0, 0, 4, 3}), image);
}

// A source that gives no picture writes nothing: what stands at the destination stays.
TEST_F(FileHelpersTest, ASourceWithoutAPictureLeavesTheDestinationAsItWas) {
  const auto png = *picture()->pngData();
  const auto jpeg = ScrambledAsset::scramble(*picture()->jpegData(0.9), platform::Bundle::mainBundle()->setting("AssetKey"));
  const auto cut = [](const platform::Data& bytes) { return platform::Data(bytes.begin(), bytes.end() - 20); };
  const struct {
    const char* source;
    std::optional<platform::Data> bytes;  // nullopt: no file
    bool isEncrypt;
  } cases[] = {
      {"missing.jpg", std::nullopt, true},
      {"cut.png", cut(png), false},
      {"cut.jpg", cut(jpeg), true},
      {"other-key.jpg", ScrambledAsset::scramble(*picture()->jpegData(0.9), "another key"), true},
      {"text.png", platform::Data{'n', 'o', ' ', 'p', 'n', 'g'}, false},
      {"empty.jpg", platform::Data(), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    const std::string source = path(c.source), dest = path("stock.png");
    if (c.bytes) {
      ASSERT_TRUE(platform::fs::writeFile(source, *c.bytes, false));
    }
    testing_support::writeFile(dest, "stock");
    EXPECT_FALSE(FileHelpers::cropAndSaveImageFile(source, {0, 0, 3, 2}, dest, c.isEncrypt));
    const auto kept = platform::fs::readFile(dest);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept->begin(), kept->end()), "stock");
    EXPECT_TRUE(console_.contains(source + " to " + dest + " -- err:"));
    EXPECT_FALSE(console_.contains(dest + "文件存在"));
  }
}

// A file is replaced by a rename over it, never removed first; a folder in the way is removed once
// the new file stands.
TEST_F(FileHelpersTest, APngReplacesAFileOrAFolderAndLeavesNothingElse) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "folder" : "file");
    const std::string dest = path("dest.png");
    if (folder) testing_support::writeFile(dest + "/inner/old.txt", "old");
    else testing_support::writeFile(dest, "old");
    ASSERT_TRUE(FileHelpers::cropAndSaveImageFile(writePicture("in.png"), {0, 0, 4, 2}, dest));
    ASSERT_TRUE(platform::fs::isRegularFile(dest));
    EXPECT_EQ(platform::Image::fromFile(dest)->pixel(3, 1), kWhite);
    EXPECT_TRUE(console_.contains(dest + "文件存在"));
    EXPECT_EQ(console_.contains(dest + "文件删除成功"), folder);
    EXPECT_EQ(*platform::fs::contentsOfDirectory(folder_), (std::vector<std::string>{"dest.png", "in.png"}));
    platform::fs::removeItem(dest);
  }
}

// A disk too full for the new picture or copy: the write fails, and the file it was to replace stays
// byte for byte, with nothing left beside it. On a small file system of its own where the machine
// allows one, else under a limit on the size of the files this process writes.
TEST_F(FileHelpersTest, AWriteThatFindsNoRoomLeavesTheOldFileByteForByte) {
  const std::string disk = path("disk");
  SmallFileSystem small(disk, 256 << 10);
  testing_support::writeFile(disk + "/stock.png", "stock picture");
  testing_support::writeFile(disk + "/bokeh.png", "stock particle");
  // A picture of noise, whose PNG is far larger than the room left (or the limit).
  std::vector<std::uint32_t> noise(256 * 256);
  std::uint32_t seed = 1;
  for (auto& pixel : noise) pixel = 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8);
  const std::string source = path("noise.png");
  ASSERT_TRUE(platform::fs::writeFile(source, *platform::Image::fromArgb(256, 256, noise)->pngData(), false));
  const std::string bigFile = path("big.bin");
  testing_support::writeFile(bigFile, std::string(64 << 10, 'b'));
  {
    std::optional<testing_support::FileSizeLimit> limit;
    if (small.mounted()) {
      ASSERT_TRUE(small.fillUp());
    } else {
      limit.emplace(8 << 10);
    }
    EXPECT_FALSE(FileHelpers::cropAndSaveImageFile(source, {0, 0, 256, 256}, disk + "/stock.png"));
    EXPECT_FALSE(FileHelpers::copyFile(bigFile, disk + "/bokeh.png"));
  }
  EXPECT_EQ(platform::fs::readFile(disk + "/stock.png"), platform::Data(std::string_view("stock picture").begin(),
                                                                       std::string_view("stock picture").end()));
  EXPECT_EQ(platform::fs::readFile(disk + "/bokeh.png"), platform::Data(std::string_view("stock particle").begin(),
                                                                       std::string_view("stock particle").end()));
  EXPECT_TRUE(console_.contains(source + " to " + disk + "/stock.png -- err:"));
  EXPECT_FALSE(console_.contains(disk + "/stock.png文件删除成功"));
  EXPECT_FALSE(console_.contains(disk + "/stock.png文件覆盖成功"));
  EXPECT_FALSE(console_.contains(disk + "/bokeh.png文件覆盖成功"));
  auto left = *platform::fs::contentsOfDirectory(disk);
  std::erase(left, "filler");
  EXPECT_EQ(left, (std::vector<std::string>{"bokeh.png", "stock.png"}));
}

// A picture or copy whose bytes or folder entry cannot be flushed to the disk is not written, as far
// as the caller knows: the helper answers false, also after its command-line fallback.
TEST_F(FileHelpersTest, AFlushThatFailsIsAFailure) {
  testing_support::writeFile(path("source.txt"), "new");
  const std::string picture = writePicture("in.png");
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "the folder's flush fails" : "the file's flush fails");
    testing_support::FsyncStandIn failing(testing_support::FsyncStandIn::failingFor(folder));
    EXPECT_FALSE(FileHelpers::cropAndSaveImageFile(picture, {0, 0, 4, 2}, path("dest.png")));
    EXPECT_FALSE(FileHelpers::copyFile(path("source.txt"), path("dest.txt")));
    EXPECT_TRUE(console_.contains(picture + " to " + path("dest.png") + " -- err:"));
    EXPECT_TRUE(console_.contains(path("source.txt") + " to " + path("dest.txt") + " -- err:"));
    EXPECT_FALSE(console_.contains("文件覆盖成功"));
  }
}

TEST_F(FileHelpersTest, AWriteThatFailsAnswersFalseWithItsLine) {
  const std::string dest = path("no/such/folder/out.png");
  EXPECT_FALSE(FileHelpers::cropAndSaveImageFile(writePicture("in.png"), {0, 0, 4, 2}, dest));
  EXPECT_TRUE(console_.contains(path("in.png") + " to " + dest + " -- err:"));
  EXPECT_FALSE(console_.contains(dest + "文件覆盖成功"));
}

TEST_F(FileHelpersTest, RemovingNothingIsDoneWithoutALine) {
  EXPECT_TRUE(FileHelpers::removeFile(path("nothing")));
  EXPECT_TRUE(console_.lines().empty());
}

TEST_F(FileHelpersTest, AFolderIsRemovedWithItsContents) {
  testing_support::writeFile(path("tree/a/b/c.txt"), "c");
  testing_support::writeFile(path("tree/d.txt"), "d");
  ASSERT_TRUE(::symlink("/etc", path("tree/link").c_str()) == 0);
  EXPECT_TRUE(FileHelpers::removeFile(path("tree")));
  EXPECT_FALSE(platform::fs::fileExists(path("tree")));
  EXPECT_TRUE(platform::fs::isDirectory("/etc"));  // a link is removed, not followed
}

TEST_F(FileHelpersTest, CopyingAMissingFileLeavesTheDestinationAsItWas) {
  testing_support::writeFile(path("dest.txt"), "old");
  EXPECT_FALSE(FileHelpers::copyFile(path("missing.txt"), path("dest.txt")));
  const auto kept = platform::fs::readFile(path("dest.txt"));
  EXPECT_EQ(std::string(kept->begin(), kept->end()), "old");
  EXPECT_TRUE(console_.contains(path("missing.txt") + " to " + path("dest.txt") + " -- err:"));
  EXPECT_FALSE(console_.contains("cp " + path("missing.txt")));
}

TEST_F(FileHelpersTest, CopiesReplaceTheDestination) {
  testing_support::writeFile(path("source.txt"), "new");
  testing_support::writeFile(path("dest.txt"), "old");
  ASSERT_TRUE(FileHelpers::copyFile(path("source.txt"), path("dest.txt")));
  const auto copied = platform::fs::readFile(path("dest.txt"));
  EXPECT_EQ(std::string(copied->begin(), copied->end()), "new");
  EXPECT_TRUE(console_.contains(path("dest.txt") + "文件覆盖成功"));
}

TEST_F(FileHelpersTest, AFallbackToolThatFailsIsAFailure) {
  // The copy into a folder that is not there fails in the file system and then with cp, whose exit
  // status is 1.
  testing_support::writeFile(path("source.txt"), "new");
  const std::string dest = path("no/such/folder/dest.txt");
  EXPECT_FALSE(FileHelpers::copyFile(path("source.txt"), dest));
  EXPECT_TRUE(console_.contains(path("source.txt") + " to " + dest + " -- err:"));
  EXPECT_TRUE(console_.contains("cp " + path("source.txt") + " " + dest));
  EXPECT_TRUE(console_.contains("copyFileWithCmd  return 1"));
  EXPECT_FALSE(console_.contains(dest + "文件覆盖成功"));
  // The tools take a path with blanks and shell characters as one argument.
  const std::string odd = path("a b;touch x");
  testing_support::writeFile(odd, "odd");
  EXPECT_TRUE(FileHelpers::copyFileWithCmd(odd, path("copy")));
  EXPECT_TRUE(FileHelpers::removeFileWithCmd(odd));
  EXPECT_FALSE(platform::fs::fileExists(odd));
  EXPECT_FALSE(platform::fs::fileExists(path("x")));
  EXPECT_TRUE(console_.contains("rm -rf " + odd + " "));
  EXPECT_TRUE(console_.contains("removeFileWithCmd  return 0"));
}

TEST_F(FileHelpersTest, ARemovalThatTheFileSystemAndRmRefuseIsAFailure) {
  SmallFileSystem small(path("readonly"), 1 << 20);
  if (!small.mounted()) GTEST_SKIP() << "no right to mount a file system here";
  testing_support::writeFile(path("readonly/file.png"), "old");
  ASSERT_TRUE(small.makeReadOnly());
  EXPECT_FALSE(FileHelpers::removeFile(path("readonly/file.png")));
  EXPECT_TRUE(console_.contains(path("readonly/file.png") + " error="));
  EXPECT_TRUE(console_.contains("removeFileWithCmd  return 1"));
  EXPECT_FALSE(FileHelpers::cropAndSaveImageFile(writePicture("in.png"), {0, 0, 4, 2}, path("readonly/file.png")));
  EXPECT_FALSE(console_.contains(path("readonly/file.png") + "文件删除成功"));
}

TEST_F(FileHelpersTest, ResizingKeepsTheAspectAndCentresOnTheAxisWithRoom) {
  const auto image = picture();                                     // 4 x 2
  const auto wide = FileHelpers::resizeImageToSize({8, 8}, image);  // scaled by 2, 8 x 4 in the middle
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->pixel(0, 1), kClear);
  EXPECT_EQ(wide->pixel(0, 2), kRed);
  EXPECT_EQ(wide->pixel(7, 5), kWhite);
  EXPECT_EQ(wide->pixel(7, 6), kClear);
  const auto tall = FileHelpers::resizeImageToSize({12, 2}, image);  // scaled by 1, 4 x 2 in the middle
  ASSERT_TRUE(tall);
  EXPECT_EQ(row(*tall, 0), (std::vector<std::uint32_t>{kClear, kClear, kClear, kClear, kRed, kGreen, kBlue, kWhite,
                                                       kClear, kClear, kClear, kClear}));
  EXPECT_EQ(FileHelpers::resizeImageToSize({8, 8}, nullptr), nullptr);
  EXPECT_TRUE(console_.contains("could not scale image"));

  ASSERT_TRUE(FileHelpers::enlargeAndSaveImageFile(writePicture("in.png"), {8, 4}, path("big.png")));
  const auto big = platform::Image::fromFile(path("big.png"));
  ASSERT_TRUE(big);
  EXPECT_EQ(big->pixelWidth(), 8);
  EXPECT_EQ(big->pixelHeight(), 4);
  EXPECT_EQ(big->pixel(0, 3), kRed);  // drawn smooth: the corners keep their colours
  EXPECT_EQ(big->pixel(7, 0), kWhite);
}

}  // namespace
}  // namespace installer_tests
