// The application's copy: MFDebug does nothing and records are not echoed to the console.
#include <gtest/gtest.h>

#include "LoggerTestSupport.h"
#include "engine/MFLog/MFLog.h"
#include "engine/MFLog/MFLoggerImpl.h"
#include "platform/foundation/FileManager.h"

namespace {

using namespace logger_test;

// In this copy MFDebug makes no logger at all, so the Logs folder is never created and the console
// stays silent.
TEST(ApplicationLog, DebugCreatesNoLoggerAndWritesNothing) {
  LoggerDevice device;
  testing_support::ConsoleCapture console;
  MFDebug("started %d", 1);
  EXPECT_FALSE(platform::fs::fileExists(device.root("/var/mobile/Library/Logs")));
  EXPECT_TRUE(console.lines().empty());
}

// Level 4 writes a "<W>" record to the file, while the console captures nothing.
TEST(ApplicationLog, RecordsAreNotPrintedToTheConsole) {
  LoggerDevice device;
  testing_support::ConsoleCapture console;
  MFLoggerImpl logger(device.logsFolder());
  logger.writeMessage("quiet", 4);
  EXPECT_TRUE(console.lines().empty());
  EXPECT_EQ(splitLines(readText(device.logPath())).back(), "<W> Dec 11 09:15:05 [main] quiet");
}

}  // namespace
