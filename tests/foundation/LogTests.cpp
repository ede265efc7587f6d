/*
 * Checks platform logging: each console line's prefix of timestamp, process name and [pid:thread],
 * a capture sink that receives bare text and is restored when it ends, format() for outputs of any
 * length, and lines that stay whole when threads log at once. StderrToFile captures stderr for the
 * prefix checks, while ConsoleCapture takes the lines before they reach the console.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <thread>

#include "TestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace {

using testing_support::StderrToFile;

TEST(LogTest, ConsoleLineCarriesTimeProcessAndThread) {
  StderrToFile capture;
  platform::log("Preferred Language:en");
  // The name is read at each call, so the second line carries "Tapestra"; it is reset to
  // "foundation_tests" for the tests that follow.
  platform::setProcessName("Tapestra");
  platform::logf("%s=%d", "count", 3);
  platform::setProcessName("foundation_tests");
  const std::string text = capture.text();
  const std::string stamp = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} )";
  // The thread part is any run of digits after the process ID.
  const std::string ids = "\\[" + std::to_string(::getpid()) + R"(:\d+\] )";
  EXPECT_TRUE(std::regex_match(text, std::regex(stamp + "foundation_tests" + ids + "Preferred Language:en\n" + stamp +
                                                "Tapestra" + ids + "count=3\n")))
      << text;
}

TEST(LogTest, SinkReceivesTextWithoutPrefixAndCanBeRestored) {
  StderrToFile console;
  {
    testing_support::ConsoleCapture capture;
    // log takes its text literally, so "%s" appears as written.
    platform::log("plain %s text");  // no format applied
    // "%05.1f" of 2.5 gives "002.5", and the 3000-character argument checks that long output is
    // not cut short.
    platform::logf("%05.1f|%s", 2.5, std::string(3000, 'x').c_str());
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "plain %s text");
    EXPECT_EQ(lines[1], "002.5|" + std::string(3000, 'x'));
  }
  // Once the capture's scope ends, lines reach stderr again with their prefix.
  platform::log("back on the console");
  EXPECT_NE(console.text().find("] back on the console\n"), std::string::npos);
}

TEST(LogTest, FormatHandlesAnyLength) {
  EXPECT_EQ(platform::format("%d-%s", 7, "seven"), "7-seven");
  EXPECT_EQ(platform::format("%s", ""), "");
  const std::string longText(100000, 'y');
  EXPECT_EQ(platform::format("<%s>", longText.c_str()), "<" + longText + ">");
}

TEST(LogTest, LinesFromManyThreadsStayWhole) {
  testing_support::ConsoleCapture capture;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 200; ++i) platform::logf("thread %d line %d", t, i);
    });
  for (auto& th : threads) th.join();
  const auto lines = capture.lines();
  // 4 threads × 200 lines gives 800, and each line must match whole, with no interleaving.
  ASSERT_EQ(lines.size(), 800u);
  for (const auto& line : lines) EXPECT_TRUE(std::regex_match(line, std::regex(R"(thread \d line \d+)"))) << line;
}

}  // namespace
