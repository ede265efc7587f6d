// The log level and the maximum file size are kept and answered, and change nothing written.
#include <gtest/gtest.h>

#include <string>

#include "LoggerTestSupport.h"
#include "engine/MFLog/MFLoggerImpl.h"

namespace {

using namespace logger_test;

// Writes one record per level and a padding that takes the file to the roll-over size, then one
// more record; answers both files.
std::string exercise(MFLoggerImpl& logger, const LoggerDevice& device) {
  for (std::uint64_t level = 0; level < 8; ++level) logger.writeMessage("level " + std::to_string(level), level);
  const std::size_t size = readText(device.logPath()).size();
  const std::size_t overhead = std::string_view("<D> Dec 11 09:15:05 [main] \r\n").size();
  logger.writeMessage(std::string(MFLoggerImpl::kRollOverSize - size - overhead, 'x'), 7);
  logger.writeMessage("after", 0);
  return readText(device.backPath()) + "|" + readText(device.logPath());
}

TEST(LoggerSettings, StartAtDebugAndNoSize) {
  LoggerDevice device;
  MFLoggerImpl logger(device.logsFolder());
  EXPECT_EQ(logger.logLevel(), 7u);
  EXPECT_EQ(logger.maxFileSize(), 0u);
  logger.setLogLevel(2);
  logger.setMaxFileSize(4096);
  EXPECT_EQ(logger.logLevel(), 2u);
  EXPECT_EQ(logger.maxFileSize(), 4096u);
}

TEST(LoggerSettings, ChangeNothingWritten) {
  std::string plain;
  {
    LoggerDevice device;
    MFLoggerImpl logger(device.logsFolder());
    plain = exercise(logger, device);
  }
  LoggerDevice device;
  MFLoggerImpl logger(device.logsFolder());
  logger.setLogLevel(0);
  logger.setMaxFileSize(16);
  EXPECT_EQ(exercise(logger, device), plain);
  EXPECT_NE(plain.find("<D> Dec 11 09:15:05 [main] level 7\r\n"), std::string::npos);
  EXPECT_NE(plain.find("|" + std::string(kHeader) + "<M> Dec 11 09:15:05 [main] after\r\n"), std::string::npos);
}

}  // namespace
