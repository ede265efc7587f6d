// Roll-over of the log file at 1 MiB into "log.txt.bak".
#include <gtest/gtest.h>

#include <string>

#include "LoggerTestSupport.h"
#include "engine/MFLog/MFLoggerImpl.h"
#include "platform/foundation/FileManager.h"

namespace {

using namespace logger_test;

// The length of a record with an empty message: tag, time stamp, thread tag and CR LF.
constexpr std::size_t kRecordOverhead = std::string_view("<D> Dec 11 09:15:05 [main] \r\n").size();

struct RollCase {
  const char* name;
  // A signed offset so that -1 can be added to the roll-over size.
  long offset;  // the file's size after the padding record, relative to 1 MiB
  bool rolls;
};

class RollOver : public ::testing::TestWithParam<RollCase> {
 protected:
  LoggerDevice device;
};

// The padding brings the file to exactly the target size; the next write decides whether to roll.
// At offset -1 the file stays one byte short and "next" is appended, while at 0 or +1 the full
// file replaces the older backup and the new file starts with a header but no banner.
TEST_P(RollOver, TheRecordAfterTheFileReachesOneMebibyteStartsANewFile) {
  testing_support::writeFile(device.backPath(), "an older generation\r\n");
  MFLoggerImpl logger(device.logsFolder());
  const std::size_t start = std::string(kHeader).size() + std::string(kBanner).size();
  // Computed in signed long so a negative offset subtracts.
  const std::size_t target = static_cast<std::size_t>(static_cast<long>(MFLoggerImpl::kRollOverSize) + GetParam().offset);
  const std::string padding(target - start - kRecordOverhead, 'x');
  logger.writeMessage(padding, 7);
  const std::string before = readText(device.logPath());
  ASSERT_EQ(before.size(), target);

  logger.writeMessage("next", 7);
  const std::string next = "<D> Dec 11 09:15:05 [main] next\r\n";
  if (GetParam().rolls) {
    EXPECT_EQ(readText(device.logPath()), std::string(kHeader) + next);
    EXPECT_EQ(readText(device.backPath()), before);
  } else {
    EXPECT_EQ(readText(device.logPath()), before + next);
    EXPECT_EQ(readText(device.backPath()), "an older generation\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RollOver,
                         ::testing::Values(RollCase{"OneByteShort", -1, false}, RollCase{"Exactly", 0, true},
                                           RollCase{"OneByteOver", 1, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The old text plus the banner is exactly the roll-over size, so the first record rolls the file,
// and the backup ends with the banner.
TEST(RollOverAtLaunch, ALaunchBannerThatFillsTheFileRollsItOverWithTheFirstRecord) {
  LoggerDevice device;
  const std::string old(MFLoggerImpl::kRollOverSize - std::string(kBanner).size(), 'o');
  testing_support::writeFile(device.logPath(), old);
  MFLoggerImpl logger(device.logsFolder());
  logger.writeMessage("first", 7);
  EXPECT_EQ(readText(device.backPath()), old + kBanner);
  EXPECT_EQ(readText(device.logPath()), std::string(kHeader) + "<D> Dec 11 09:15:05 [main] first\r\n");
}

// The file is full at launch but removed before the first write, so no backup appears, and the
// record lands in a new file with a header.
TEST(RollOverAtLaunch, TheFileIsRolledOverEvenWhenItWasRemoved) {
  LoggerDevice device;
  testing_support::writeFile(device.logPath(), std::string(MFLoggerImpl::kRollOverSize, 'o'));
  MFLoggerImpl logger(device.logsFolder());
  ASSERT_TRUE(platform::fs::removeItem(device.logPath()));
  logger.writeMessage("after", 7);
  EXPECT_FALSE(platform::fs::fileExists(device.backPath()));
  EXPECT_EQ(readText(device.logPath()), std::string(kHeader) + "<D> Dec 11 09:15:05 [main] after\r\n");
}

}  // namespace
