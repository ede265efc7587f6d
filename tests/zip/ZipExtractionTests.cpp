// The extraction's parts for careful callers: the archive's directory read before anything is
// written (within an entry limit), the budget of bytes written, one entry read into memory, an
// archive read through the descriptor it was opened with, a stop on request, and what failed a
// write.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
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

// A directory of millions of entries is never built in memory: the reading stops as soon as the
// entries pass the limit.
TEST_F(ZipExtractionTest, TheDirectoryStopsOnceItsEntriesPassTheLimit) {
  std::vector<zipfixtures::RawEntry> entries;
  for (int i = 0; i < 50; ++i) entries.push_back({"e" + std::to_string(i), "x"});
  const std::string zip = path("many.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, entries));
  const int descriptor = ::open(zip.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  const struct {
    std::uint64_t limit;
    std::size_t read;
  } cases[] = {{10, 11}, {1, 2}, {49, 50}, {50, 50}, {0, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    const auto directory = ziptools::readDirectory(descriptor, c.limit);
    ASSERT_TRUE(directory);
    ASSERT_EQ(directory->size(), c.read);
    EXPECT_EQ(directory->back().name, "e" + std::to_string(c.read - 1));
  }
  ::close(descriptor);
}

// Whatever is put at the path after the archive was opened, the directory and the extraction read
// the archive that was opened.
TEST_F(ZipExtractionTest, AnOpenArchiveIsReadAsItWasWhenOpened) {
  const std::string zip = path("package.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {{"B.bundle/", ""}, {"B.bundle/checked", "the checked bytes"}}));
  const int descriptor = ::open(zip.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  ASSERT_TRUE(zipfixtures::writeRawArchive(path("other.zip"), {{"B.bundle/substitute", "other bytes"}}));
  ASSERT_EQ(::rename(path("other.zip").c_str(), zip.c_str()), 0);

  const auto directory = ziptools::readDirectory(descriptor);
  ASSERT_TRUE(directory);
  ASSERT_EQ(directory->size(), 2u);
  EXPECT_EQ(directory->back().name, "B.bundle/checked");
  const auto result = ziptools::extract(descriptor, path("out"), nullptr, 0);
  EXPECT_TRUE(result.ok);
  const auto bytes = platform::fs::readFile(path("out/B.bundle/checked"));
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "the checked bytes");
  EXPECT_FALSE(platform::fs::fileExists(path("out/B.bundle/substitute")));
  EXPECT_EQ(ziptools::readDirectory(zip)->front().name, "B.bundle/substitute");  // the path's archive now
  // The descriptor stays open, its offset unused: it reads again the same way.
  EXPECT_EQ(ziptools::readDirectory(descriptor)->size(), 2u);
  ::close(descriptor);
}

TEST_F(ZipExtractionTest, AStopRequestEndsTheExtractionBeforeTheNextChunk) {
  const std::string zip = path("large.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(zip, {{"one", std::string(10000, '1')}, {"two", std::string(10000, '2')}}));
  const int descriptor = ::open(zip.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  int asked = 0;
  const auto stopAtThird = [&asked] { return ++asked == 3; };
  const auto stopped = ziptools::extract(descriptor, path("stopped"), nullptr, 0, stopAtThird);
  EXPECT_FALSE(stopped.ok);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_EQ(asked, 3);  // before the first entry and before each of its first two chunks
  EXPECT_EQ(stopped.bytesWritten, 4096u);
  EXPECT_FALSE(platform::fs::fileExists(path("stopped/two")));

  const auto whole = ziptools::extract(descriptor, path("whole"), nullptr, 0, [] { return false; });
  EXPECT_TRUE(whole.ok);
  EXPECT_FALSE(whole.stopped);
  EXPECT_EQ(whole.bytesWritten, 20000u);
  ::close(descriptor);
}

// A write that fails for a reason of the system (here the file size limit) is told apart from an
// entry that cannot be made because of the archive's own names (a file where a folder goes).
TEST_F(ZipExtractionTest, ASystemErrorIsToldApartFromAnEntryInTheWayOfAnother) {
  const std::string inTheWay = path("in-the-way.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(inTheWay, {{"a", "file"}, {"a/b", "beneath a file"}}));
  const auto skipped = ziptools::extract(inTheWay, path("skipped"), nullptr);
  EXPECT_TRUE(skipped.ok);  // the entry is skipped
  EXPECT_FALSE(platform::fs::fileExists(path("skipped/a/b")));
  EXPECT_EQ(skipped.systemError, 0);

  const std::string large = path("large.zip");
  ASSERT_TRUE(zipfixtures::writeRawArchive(large, {{"big", std::string(20000, 'b')}}));
  const auto full = [&] {
    const testing_support::FileSizeLimit limit(8192);
    return ziptools::extract(large, path("full"), nullptr);
  }();
  EXPECT_FALSE(full.ok);
  EXPECT_EQ(full.systemError, EFBIG);
}

}  // namespace
