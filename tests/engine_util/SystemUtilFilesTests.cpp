// WYSystemUtil: files, folders, side files and sizes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TestSupport.h"
#include "engine/Engine/WYSystemUtil.h"
#include "platform/foundation/FileManager.h"

namespace {

using platform::Dictionary;
using platform::Value;

// Each test gets its own temporary device root. host maps a device path such as
// /var/mobile/Documents to its place under that root, and the WYSystemUtil folder getters resolve
// to the same places.
class SystemUtilFiles : public ::testing::Test {
 protected:
  std::string host(const std::string& devicePath) const { return root_(devicePath); }
  testing_support::TemporaryDeviceRoot root_;
};

TEST_F(SystemUtilFiles, PlainFileQueries) {
  const std::string file = host("/var/mobile/Library/Tapestra/a.zip");
  const std::string folder = host("/var/mobile/Library/Tapestra");
  const std::string missing = host("/var/mobile/Library/Tapestra/none.zip");
  testing_support::writeFile(file, "12345");

  EXPECT_TRUE(WYSystemUtil::fileExist(file));
  // A folder is not counted as a file.
  EXPECT_FALSE(WYSystemUtil::fileExist(folder));
  EXPECT_FALSE(WYSystemUtil::fileExist(missing));

  EXPECT_EQ(WYSystemUtil::getFileSize(file), 5u);
  // Folders and missing paths both report size 0.
  EXPECT_EQ(WYSystemUtil::getFileSize(folder), 0u);
  EXPECT_EQ(WYSystemUtil::getFileSize(missing), 0u);

  // kDistantFuture is what the date getters return for anything that is not a readable file, here
  // the folder and the missing path.
  const platform::Date distantFuture{WYSystemUtil::kDistantFuture};
  EXPECT_NE(WYSystemUtil::getItemModifiedTime(file), distantFuture);
  EXPECT_NE(WYSystemUtil::getItemCreatedTime(file), distantFuture);
  for (const std::string& other : {folder, missing}) {
    EXPECT_EQ(WYSystemUtil::getItemModifiedTime(other), distantFuture) << other;
    EXPECT_EQ(WYSystemUtil::getItemCreatedTime(other), distantFuture) << other;
  }
}

TEST_F(SystemUtilFiles, SetItemModifiedMovesTheDateToNow) {
  const std::string file = host("/var/mobile/Documents/old.txt");
  testing_support::writeFile(file, "x");
  // An old date is set first, so the check can tell that setItemModifed moved it.
  ASSERT_TRUE(platform::fs::setModificationDate(file, platform::Date{1000000000}));
  WYSystemUtil::setItemModifed(file);
  // More than a million seconds past the old date shows the date was moved toward now.
  EXPECT_GT(WYSystemUtil::getItemModifiedTime(file).secondsSince1970, 1000000000 + 1e6);
}

TEST_F(SystemUtilFiles, MoveAndCopyReplaceTheDestination) {
  const std::string from = host("/var/mobile/Documents/from.txt");
  const std::string to = host("/var/mobile/Documents/to.txt");
  testing_support::writeFile(from, "new");
  testing_support::writeFile(to, "old contents");

  // The copy overwrites the 12-byte destination with the 3 bytes of "new" and leaves the source in
  // place.
  WYSystemUtil::copyFileFrom(from, to);
  EXPECT_EQ(WYSystemUtil::getFileSize(to), 3u);
  EXPECT_TRUE(WYSystemUtil::fileExist(from));

  testing_support::writeFile(from, "newer");
  // The move replaces the destination and removes the source.
  WYSystemUtil::moveFileFrom(from, to);
  EXPECT_FALSE(WYSystemUtil::fileExist(from));
  EXPECT_EQ(WYSystemUtil::getFileSize(to), 5u);

  // A missing source or the same path leaves everything as it is.
  WYSystemUtil::moveFileFrom(from, to);
  WYSystemUtil::copyFileFrom(to, to);
  // The size is still 5, as left by the earlier move.
  EXPECT_EQ(WYSystemUtil::getFileSize(to), 5u);
}

TEST_F(SystemUtilFiles, DirectoryWithNameBySystemVersion) {
  const std::string documents = host("/var/mobile/Documents");
  const std::string caches = host("/var/mobile/Library/Caches");
  ASSERT_TRUE(platform::fs::createDirectory(documents));
  ASSERT_TRUE(platform::fs::createDirectory(caches));
  EXPECT_EQ(WYSystemUtil::getDocumentDirectory(), documents);
  EXPECT_EQ(WYSystemUtil::getCacheDirectory(), caches);

  const struct {
    const char* version;
    std::string expected;
  } cases[] = {{"5.0.0", caches + "/images"},
               {"5.0.1", documents + "/images"},
               {"5.1", documents + "/images"},
               {"5.0", documents + "/images"},
               {"7.1", documents + "/images"}};
  // Only the exact version text "5.0.0" puts named folders under Caches; "5.0", "5.0.1", "5.1" and
  // "7.1" use Documents. The folder is created when missing, as the isDirectory check shows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    // The profile is rewritten for each case, and getDirectoryWithName reads it again on every
    // call.
    root_.writeProfile(Dictionary{{"SystemVersion", Value(c.version)}});
    EXPECT_EQ(WYSystemUtil::getDirectoryWithName("images"), c.expected);
    EXPECT_TRUE(platform::fs::isDirectory(c.expected));
  }
}

TEST_F(SystemUtilFiles, SkipBackupNeedsAnExistingItem) {
  // A missing item fails before any profile has been written.
  EXPECT_FALSE(WYSystemUtil::addSkipBackupAttributeToItemAtPath(host("/var/mobile/Documents/none")));
  const std::string file = host("/var/mobile/Documents/keep.txt");
  testing_support::writeFile(file, "x");
  root_.writeProfile(Dictionary{{"SystemVersion", Value("4.3")}});
  EXPECT_TRUE(WYSystemUtil::addSkipBackupAttributeToItemAtPath(file));  // nothing to do before 5.0.1
}

TEST_F(SystemUtilFiles, SideFilesMergeOnSave) {
  // Before any save there is no side file.
  EXPECT_FALSE(WYSystemUtil::getDictionaryFromFile("reads").has_value());

  ASSERT_TRUE(WYSystemUtil::saveReadLogDictionary("reads", Dictionary{{"a", Value(1)}, {"b", Value(2)}}));
  // Side files live in Documents under the given name with ".out" added.
  EXPECT_TRUE(WYSystemUtil::fileExist(host("/var/mobile/Documents/reads.out")));
  // Saving merges into the stored dictionary: "a" is kept, "b" is overwritten with 3 and "c" is
  // added. The read-log and plain save and get calls all address the same file.
  ASSERT_TRUE(WYSystemUtil::saveDictionaryToFile("reads", Dictionary{{"b", Value(3)}, {"c", Value("x")}}));

  auto stored = WYSystemUtil::getReadLogDictionary("reads");
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(*stored, (Dictionary{{"a", Value(1)}, {"b", Value(3)}, {"c", Value("x")}}));
  EXPECT_FALSE(WYSystemUtil::getDictionaryFromFile("other").has_value());
}

TEST_F(SystemUtilFiles, FolderSizeCountsLstatSizesRecursively) {
  const std::string folder = host("/var/mobile/Documents/tree");
  testing_support::writeFile(folder + "/a.bin", std::string(10, 'a'));
  testing_support::writeFile(folder + "/sub/b.bin", std::string(20, 'b'));
  testing_support::writeFile(folder + "/sub/deeper/c.bin", std::string(30, 'c'));
  // A link to a big file outside counts with its own size (the length of its target text).
  const std::string big = host("/var/mobile/Documents/big.bin");
  testing_support::writeFile(big, std::string(5000, 'z'));
  ASSERT_EQ(symlink(big.c_str(), (folder + "/link").c_str()), 0);

  auto ownSize = [](const std::string& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return static_cast<std::uint64_t>(info.st_size);
  };
  // The three files count 60 bytes. The link counts as the length of its target path, big.size(),
  // not 5000. Each subfolder adds its own lstat size, but the top folder's own size is not
  // counted.
  const std::uint64_t expected =
      10 + 20 + 30 + big.size() + ownSize(folder + "/sub") + ownSize(folder + "/sub/deeper");
  EXPECT_EQ(WYSystemUtil::folderSizeAtPath(folder), expected);
  // fileSizeAtPath also measures the link itself, so it returns the target path length rather than
  // 5000.
  EXPECT_EQ(WYSystemUtil::fileSizeAtPath(folder + "/link"), big.size());
  EXPECT_EQ(WYSystemUtil::fileSizeAtPath(folder + "/a.bin"), 10u);
  // Missing paths give 0 from both size calls.
  EXPECT_EQ(WYSystemUtil::fileSizeAtPath(folder + "/none"), 0u);
  EXPECT_EQ(WYSystemUtil::folderSizeAtPath(folder + "/none"), 0u);
}

TEST(SystemUtilPaging, IndexForPagingScrollView) {
  const struct {
    double offset;
    int expected;
  } cases[] = {{0, 0}, {159, 0}, {160, 1}, {320, 1}, {479, 1}, {480, 2}, {-161, -1}};
  // With a 320-wide page, the index moves to the next page once the offset passes half a page: 159
  // gives 0, 160 gives 1, 480 gives 2, and -161 gives -1.
  for (const auto& c : cases) EXPECT_EQ(WYSystemUtil::indexForPagingScrollView(c.offset, 320), c.expected) << c.offset;
}

}  // namespace
