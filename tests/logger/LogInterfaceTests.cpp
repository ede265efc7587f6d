// The C logging functions of the plug-ins over the shared logger. The whole process shares one
// device (made by the test environment), since the shared logger keeps the folder it was made with.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "LoggerTestSupport.h"
#include "engine/MFLog/MFLog.h"
#include "engine/MFLog/MFLoggerImpl.h"

namespace {

using namespace logger_test;

// The static device pointer lets device() reach the one device made before the first test and
// destroyed after the last.
class SharedDevice : public ::testing::Environment {
 public:
  void SetUp() override { device = std::make_unique<LoggerDevice>(); }
  void TearDown() override { device.reset(); }
  static inline std::unique_ptr<LoggerDevice> device;
};

// Registration runs during static initialisation, and gtest takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const sharedDevice = ::testing::AddGlobalTestEnvironment(new SharedDevice);

const LoggerDevice& device() { return *SharedDevice::device; }
// The last CR LF-separated line of the shared log file.
std::string lastLine() { return splitLines(readText(device().logPath())).back(); }

// rfind with position 0 is a prefix test: the file must begin with header and banner. The second
// call must return the same pointer, not a fresh copy.
TEST(LogInterface, TheFirstCallWritesHeaderAndBannerBeforeAnythingElse) {
  const char* folder = MFLogFileDirectory();
  EXPECT_EQ(std::string(folder), device().logsFolder());
  EXPECT_EQ(MFLogFileDirectory(), folder);  // the kept text
  EXPECT_EQ(readText(device().logPath()).rfind(std::string(kHeader) + kBanner, 0), 0u);
}

// Only bytes after the recorded size are compared, so earlier tests' records do not matter.
// "%05.1f" turns 2.25 into "002.2" (width 5, zero-padded, one decimal), and the 3000-character
// text must arrive whole in one record.
TEST(LogInterface, WarningFormatsItsArgumentsIntoOneRecord) {
  MFLogFileDirectory();
  const std::size_t before = readText(device().logPath()).size();
  testing_support::ConsoleCapture console;
  MFWarning("%d", 2);
  const std::string record = "<W> Dec 11 09:15:05 [main] 2";
  EXPECT_EQ(readText(device().logPath()).substr(before), record + "\r\n");
  EXPECT_EQ(console.lines(), std::vector<std::string>{record});

  const std::string longText(3000, 'y');
  MFInfo("%s|%05.1f", longText.c_str(), 2.25);
  EXPECT_EQ(lastLine(), "<I> Dec 11 09:15:05 [main] " + longText + "|002.2");
}

// A fresh capture for each function means the console holds exactly one line per call; here even
// MFDebug writes and echoes.
TEST(LogInterface, EachFunctionWritesAtItsLevelAndEchoesToTheConsole) {
  const struct {
    void (*function)(const char*, ...);
    const char* tag;
  } cases[] = {{MFEmergency, "<M>"}, {MFAlert, "<A>"},  {MFCritical, "<C>"}, {MFError, "<E>"},
               {MFWarning, "<W>"},   {MFNotice, "<N>"}, {MFInfo, "<I>"},     {MFDebug, "<D>"}};
  for (const auto& c : cases) {
    testing_support::ConsoleCapture console;
    c.function("level %s", c.tag);
    const std::string record = std::string(c.tag) + " Dec 11 09:15:05 [main] level " + c.tag;
    EXPECT_EQ(lastLine(), record);
    EXPECT_EQ(console.lines(), std::vector<std::string>{record});
  }
}

// Levels 0 to 7 are kept as given; 8, -1 and the smallest int64 all become 7.
TEST(LogInterface, SetLevelKeepsZeroToSixAndMakesAnythingElseDebug) {
  const struct {
    std::int64_t given;
    std::uint64_t stored;
  } cases[] = {{3, 3}, {0, 0}, {6, 6}, {7, 7}, {8, 7}, {-1, 7}, {std::numeric_limits<std::int64_t>::min(), 7}};
  for (const auto& c : cases) {
    MFLogSetLevel(c.given);
    EXPECT_EQ(MFLoggerImpl::sharedInstance().logLevel(), c.stored) << c.given;
  }
}

// -1 is stored as the largest uint64 through the signed-to-unsigned conversion.
TEST(LogInterface, SetMaxFileSizeStoresTheValueAsUnsigned) {
  MFLogSetMaxFileSize(4096);
  EXPECT_EQ(MFLoggerImpl::sharedInstance().maxFileSize(), 4096u);
  MFLogSetMaxFileSize(-1);
  EXPECT_EQ(MFLoggerImpl::sharedInstance().maxFileSize(), std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
