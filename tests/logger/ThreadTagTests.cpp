// Thread tags of records, and records of several threads at once.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "LoggerTestSupport.h"
#include "engine/MFLog/MFLoggerImpl.h"

namespace {

using namespace logger_test;
namespace dispatch = platform::dispatch;

// Each test gets its own device and a logger writing into that device's logs folder; lastLine()
// reads back the record just written.
class ThreadTags : public ::testing::Test {
 protected:
  std::string lastLine() const { return splitLines(readText(device.logPath())).back(); }

  LoggerDevice device;
  // Declared after device, so device is already constructed when its logsFolder() is read; members
  // initialise in declaration order.
  MFLoggerImpl logger{device.logsFolder()};
};

TEST_F(ThreadTags, NamedThreadsAreTaggedWithTheirFirstFourCharacters) {
  const struct {
    std::optional<std::string> name;  // nullopt: the thread is never named
    const char* tag;
  } cases[] = {
      {"worker", "work"}, {"io", "io"},   {"pool", "pool"}, {"", ""},
      {"wörker", "wörk"}, {std::nullopt, "null"},
  };
  // Each case runs on its own thread, joined before the check, so the last line is that thread's
  // record; "wörker" becoming "wörk" shows that four characters are kept, not four bytes.
  for (const auto& c : cases) {
    std::thread thread([&] {
      if (c.name) dispatch::setCurrentThreadName(*c.name);
      logger.writeMessage("tagged", 7);
    });
    thread.join();
    EXPECT_EQ(lastLine(), "<D> Dec 11 09:15:05 [" + std::string(c.tag) + "] tagged") << c.name.value_or("(none)");
  }
}

TEST_F(ThreadTags, ASerialQueueLendsItsLabel) {
  std::promise<void> done;
  dispatch::createSerialQueue("decoder")->async([&] {
    logger.writeMessage("queued", 7);
    done.set_value();
  });
  // Waits at most 10 s for the queued block, so a queue that never runs fails the test instead of
  // hanging it.
  ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(lastLine(), "<D> Dec 11 09:15:05 [deco] queued");
}

TEST_F(ThreadTags, TheMainThreadIsMainWhateverItsName) {
  dispatch::setCurrentThreadName("renderer");
  logger.writeMessage("on main", 7);
  // The name is set back to "main" only after writing, so the record shows the tag stays "main" on
  // the main thread whatever name it has.
  dispatch::setCurrentThreadName("main");
  EXPECT_EQ(lastLine(), "<D> Dec 11 09:15:05 [main] on main");
}

// Two threads write 2,000 records each at once, across a roll-over: every record arrives whole,
// once, in its thread's order, and the new file has one header.
TEST(ConcurrentLogging, NoRecordIsLostOrTorn) {
  LoggerDevice device;
  MFLoggerImpl logger(device.logsFolder());
  const std::size_t start = std::string(kHeader).size() + std::string(kBanner).size();
  const std::size_t overhead = std::string_view("<D> Dec 11 09:15:05 [main] \r\n").size();
  // The filler leaves the log 60000 bytes short of kRollOverSize; 4,000 records of about 35 bytes
  // each then pass it, so the roll-over happens during the race.
  logger.writeMessage(std::string(MFLoggerImpl::kRollOverSize - 60000 - start - overhead, 'x'), 7);

  constexpr int kRecords = 2000;
  auto writer = [&logger](const char* name) {
    dispatch::setCurrentThreadName(name);
    for (int i = 0; i < kRecords; ++i) logger.writeMessage(std::string(name) + " " + std::to_string(i), 6);
  };
  std::thread left(writer, "left");
  std::thread right(writer, "right");
  left.join();
  right.join();

  const std::string current = readText(device.logPath());
  ASSERT_EQ(current.rfind(kHeader, 0), 0u);
  EXPECT_EQ(current.find("# Application:", 1), std::string::npos);
  // Joins the rolled file with the new one minus its header, giving every record in write order.
  const auto lines = splitLines(readText(device.backPath()) + current.substr(std::string(kHeader).size()));

  const std::regex record(R"(<I> Dec 11 09:15:05 \[(left|righ)\] (left|right) (\d+))");
  std::map<std::string, int> next;
  int records = 0;
  for (const auto& line : lines) {
    // Skips blank lines, header lines and the level-7 filler, so only the racing level-6 records
    // are checked.
    if (line.empty() || line.starts_with("#") || line.starts_with("<D>")) continue;
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, record)) << line;
    EXPECT_EQ(match[1].str(), match[2].str().substr(0, 4));
    // next counts each thread's records seen so far, so every index must equal it; a lost,
    // repeated or reordered record breaks this.
    EXPECT_EQ(std::stoi(match[3].str()), next[match[2].str()]++) << line;
    ++records;
  }
  EXPECT_EQ(records, 2 * kRecords);
  EXPECT_EQ(next["left"], kRecords);
  EXPECT_EQ(next["right"], kRecords);
}

}  // namespace
