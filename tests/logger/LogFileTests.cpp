// The log file's layout: header, launch banner, records, time stamps and month names.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "LoggerTestSupport.h"
#include "engine/MFLog/MFLoggerImpl.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

using namespace logger_test;

// Every test gets a fresh device, so the clock reads 09:15:05 UTC on 11 December and no log file
// exists yet.
class LogFile : public ::testing::Test {
 protected:
  LoggerDevice device;
};

// The default directory resolves to the device's Logs folder; the constructor alone writes header
// and banner before any record.
TEST_F(LogFile, NewFileHoldsHeaderBannerAndRecords) {
  MFLoggerImpl logger(MFLoggerImpl::defaultLogFileDirectory());
  EXPECT_EQ(logger.logFileDirectory(), device.logsFolder());
  EXPECT_EQ(readText(device.logPath()), std::string(kHeader) + kBanner);

  logger.writeMessage("hello", 7);
  EXPECT_EQ(readText(device.logPath()),
            std::string(kHeader) + kBanner + "<D> Dec 11 09:15:05 [main] hello\r\n");
}

// The inner scope destroys the first logger before the second starts; the 61-second advance turns
// 09:15:05 into 09:16:06, and the second launch adds only a banner because the file already has
// content.
TEST_F(LogFile, EveryLaunchAppendsTwoBlankLinesAndTheBanner) {
  {
    MFLoggerImpl first(device.logsFolder());
    first.writeMessage("one", 6);
  }
  device.clock.advance(61);
  MFLoggerImpl second(device.logsFolder());
  second.writeMessage("two", 3);
  EXPECT_EQ(readText(device.logPath()), std::string(kHeader) + kBanner + "<I> Dec 11 09:15:05 [main] one\r\n" +
                                            kBanner + "<E> Dec 11 09:16:06 [main] two\r\n");
}

// An existing empty file gets no header, only the banner, and the first record then finds the file
// non-empty.
TEST_F(LogFile, AnEmptyFileFoundAtLaunchGetsTheBannerOnly) {
  testing_support::writeFile(device.logPath(), "");
  MFLoggerImpl logger(device.logsFolder());
  logger.writeMessage("hello", 7);
  EXPECT_EQ(readText(device.logPath()), std::string(kBanner) + "<D> Dec 11 09:15:05 [main] hello\r\n");
}

// The line count is 4 header lines, 3 banner lines (two blank ones and the banner itself) and 8
// records, so level n's record sits at index 7 + n.
TEST_F(LogFile, EveryLevelHasItsTag) {
  MFLoggerImpl logger(device.logsFolder());
  const char* tags[] = {"<M>", "<A>", "<C>", "<E>", "<W>", "<N>", "<I>", "<D>"};
  for (std::uint64_t level = 0; level < 8; ++level) logger.writeMessage("m", level);
  const auto lines = splitLines(readText(device.logPath()));
  ASSERT_EQ(lines.size(), 4u + 3u + 8u);
  for (std::size_t level = 0; level < 8; ++level)
    EXPECT_EQ(lines[7 + level], std::string(tags[level]) + " Dec 11 09:15:05 [main] m");
}

// JST-9 is nine hours ahead of UTC, so 09:15:05 UTC is stamped 18:15:05; switching back to UTC
// before reading shows the stamp was fixed at write time.
TEST_F(LogFile, TimeStampsAreInTheLocalTimeZone) {
  setTimeZone("JST-9");
  MFLoggerImpl logger(device.logsFolder());
  logger.writeMessage("tokyo", 7);
  setTimeZone("UTC");
  EXPECT_EQ(splitLines(readText(device.logPath())).back(), "<D> Dec 11 18:15:05 [main] tokyo");
}

// Constructing a ManualClock pins the wall clock to that moment, and currentTime yields the day of
// the month and the time as "DD HH:MM:SS".
TEST(LogTimeStamp, MonthNamesAndDayTimeFollowTheCalendar) {
  setTimeZone("UTC");
  const char* names[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // The 5th of each month of 2014 at 07:08:09 UTC.
  const double fifths[] = {1388905689, 1391584089, 1394003289, 1396681689, 1399273689, 1401952089,
                           1404544089, 1407222489, 1409900889, 1412492889, 1415171289, 1417763289};
  for (int month = 0; month < 12; ++month) {
    platform::dispatch::ManualClock clock(fifths[month]);
    EXPECT_EQ(MFLoggerImpl::currentMonthName(), names[month]) << month + 1;
    EXPECT_EQ(MFLoggerImpl::currentTime(), "05 07:08:09") << month + 1;
  }
}

class MonthChange : public ::testing::TestWithParam<const char*> {};

// The logger starts on 31 December and keeps "Dec"; after the clock moves 2 seconds into 1
// January, day and time follow the clock while the month stays stale through an unrelated
// notification, until the parameter's notification refreshes it.
TEST_P(MonthChange, TheMonthNameChangesOnlyWithADateNotification) {
  LoggerDevice device(1420070399);  // 2014-12-31 23:59:59 UTC
  MFLoggerImpl logger(device.logsFolder());
  device.clock.advance(2);
  logger.writeMessage("before", 7);
  platform::NotificationCenter::defaultCenter().post("UIApplicationWillResignActiveNotification");
  logger.writeMessage("unrelated", 7);
  platform::NotificationCenter::defaultCenter().post(GetParam());
  logger.writeMessage("after", 7);

  const auto lines = splitLines(readText(device.logPath()));
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 3], "<D> Dec 01 00:00:01 [main] before");
  EXPECT_EQ(lines[lines.size() - 2], "<D> Dec 01 00:00:01 [main] unrelated");
  EXPECT_EQ(lines[lines.size() - 1], "<D> Jan 01 00:00:01 [main] after");
}

INSTANTIATE_TEST_SUITE_P(Notifications, MonthChange,
                         ::testing::Values("UIApplicationSignificantTimeChangeNotification",
                                           "UIApplicationDidBecomeActiveNotification"));

// Writes through the /dev/full symlink fail with "No space left on device"; three writes fail,
// each one is reported once on the console, and the logger keeps going after the first failure.
TEST_F(LogFile, AFailedWriteIsReportedAndTheLoggerGoesOn) {
  ASSERT_TRUE(platform::fs::createDirectory(device.logsFolder(), true));
  ASSERT_EQ(::symlink("/dev/full", device.logPath().c_str()), 0);
  testing_support::ConsoleCapture console;
  MFLoggerImpl logger(device.logsFolder());  // the banner fails
  logger.writeMessage("lost", 7);             // the header (the file reads as empty) and the record fail
  const auto lines = console.lines();
  ASSERT_EQ(lines.size(), 3u);
  for (const auto& line : lines)
    EXPECT_EQ(line, "Writedata exception NSFileHandleOperationException No space left on device");
}

// A regular file where the folder belongs means no log file can be made: the record is dropped
// without a console line and that file is left as it was.
TEST_F(LogFile, WithoutAFileRecordsAreDroppedSilently) {
  testing_support::writeFile(device.logsFolder(), "a file where the folder belongs");
  testing_support::ConsoleCapture console;
  MFLoggerImpl logger(device.logsFolder());
  logger.writeMessage("dropped", 7);
  EXPECT_TRUE(console.lines().empty());
  EXPECT_EQ(readText(device.logsFolder()), "a file where the folder belongs");
}

}  // namespace
