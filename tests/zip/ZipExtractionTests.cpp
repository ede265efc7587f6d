// The extraction's parts for careful callers: the archive's directory read before anything is
// written, the budget of bytes written, and one entry read into memory.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipFixtures.h"
#include "engine/ZipTools/EZZipTools.h"
#include "engine/ZipTools/ZipExtraction.h"
#include "platform/foundation/FileManager.h"

namespace {

class ZipExtractionTest : public ::testing::Test {
 protected:
  void SetUp() override { root_ = platform::fs::makeTemporaryDirectory("zip-extraction"); }
  void TearDown() override { platform::fs::removeItem(root_); }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }
  std::string root_;
};

TEST_F(ZipExtractionTest, TheDirectoryGivesEachEntrysNameSizeAndKind) {
  const std::string zip = path("listed.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {{"a/", ""}, {"a\\b.txt", "xyz"}, {"c.txt", std::string(5000, 'c')}}));
  const auto directory = ziptools::readDirectory(zip);
  ASSERT_TRUE(directory);
  ASSERT_EQ(directory->size(), 3u);
  const struct {
    const char* name;
    std::uint64_t size;
    bool folder;
  } expected[] = {{"a/", 0, true}, {"a/b.txt", 3, false}, {"c.txt", 5000, false}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ((*directory)[i].name, expected[i].name);
    EXPECT_EQ((*directory)[i].size, expected[i].size);
    EXPECT_EQ((*directory)[i].folder, expected[i].folder);
  }
  EXPECT_FALSE(platform::fs::fileExists(path("listed")));  // nothing written

  EXPECT_FALSE(ziptools::readDirectory(path("missing.zip")));
  testing_support::writeFile(path("junk.zip"), "PK junk");
  EXPECT_FALSE(ziptools::readDirectory(path("junk.zip")));
}

TEST_F(ZipExtractionTest, TheBudgetStopsTheExtractionBeforeMoreIsWritten) {
  const std::string zip = path("large.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {{"one", std::string(10000, '1')}, {"two", std::string(10000, '2')}}));
  const auto whole = ziptools::extract(zip, path("whole"), nullptr);
  EXPECT_TRUE(whole.ok);
  EXPECT_FALSE(whole.overBudget);
  EXPECT_EQ(whole.bytesWritten, 20000u);

  const auto cut = ziptools::extract(zip, path("cut"), nullptr, 15000);
  EXPECT_FALSE(cut.ok);
  EXPECT_TRUE(cut.overBudget);
  EXPECT_LE(cut.bytesWritten, 15000u);
  EXPECT_EQ(platform::fs::fileSize(path("cut/one")), 10000u);
  EXPECT_LE(platform::fs::fileSize(path("cut/two")).value_or(0), 5000u);

  const auto exact = ziptools::extract(zip, path("exact"), nullptr, 20000);
  EXPECT_TRUE(exact.ok);
}

TEST_F(ZipExtractionTest, OneEntryIsReadWithinItsLimit) {
  testing_support::writeFile(path("Info.plist"), "<plist>version</plist>");
  testing_support::writeFile(path("other"), std::string(3000, 'o'));
  const std::string zip = path("package.zip");
  ASSERT_TRUE(EZZipTools::createZipFilePasswordToZipEntries(
      zip, "s3cretPasswd", {{path("other"), "B.bundle/other"}, {path("Info.plist"), "B.bundle/Info.plist"}}));
  EXPECT_EQ(ziptools::readEntry(zip, "B.bundle/Info.plist", "s3cretPasswd", 1000), "<plist>version</plist>");
  EXPECT_EQ(ziptools::readEntry(zip, "B.bundle/other", "s3cretPasswd", 3000), std::string(3000, 'o'));
  EXPECT_FALSE(ziptools::readEntry(zip, "B.bundle/other", "s3cretPasswd", 2999));
  EXPECT_FALSE(ziptools::readEntry(zip, "B.bundle/Info.plist", "an0therPasswd", 1000));
  EXPECT_FALSE(ziptools::readEntry(zip, "B.bundle/missing", "s3cretPasswd", 1000));
  EXPECT_FALSE(ziptools::readEntry(path("missing.zip"), "B.bundle/Info.plist", "s3cretPasswd", 1000));
}

// minizip compares the check value only once the announced size has been read, so an entry whose
// data ends early would pass as a shorter file: the reader and the extraction refuse it.
TEST_F(ZipExtractionTest, AnEntryShorterThanItsAnnouncedSizeIsDamaged) {
  const std::string zip = path("short.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {{"B.bundle/", ""}, {"B.bundle/Info.plist", "<plist/>", false, false, 5}}));
  const auto directory = ziptools::readDirectory(zip);
  ASSERT_TRUE(directory);
  EXPECT_EQ(directory->back().size, 13u);
  EXPECT_FALSE(ziptools::readEntry(zip, "B.bundle/Info.plist", nullptr, 1000));
  EXPECT_FALSE(ziptools::extract(zip, path("out"), nullptr).ok);

  const std::string whole = path("whole.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(whole, {{"B.bundle/", ""}, {"B.bundle/Info.plist", "<plist/>"}}));
  EXPECT_EQ(ziptools::readEntry(whole, "B.bundle/Info.plist", nullptr, 1000), "<plist/>");
  EXPECT_TRUE(ziptools::extract(whole, path("out-whole"), nullptr).ok);
}

}  // namespace
