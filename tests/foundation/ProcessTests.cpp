// Programs run without a shell: exit statuses count, an argument is never split or read as a
// command, and only the environment given reaches the program.

#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Process.h"

namespace {

namespace process = platform::process;

TEST(Process, AnswersTheExitStatus) {
  EXPECT_EQ(process::run({"/usr/bin/true"}), 0);
  EXPECT_EQ(process::run({"/usr/bin/false"}), 1);
}

TEST(Process, ProgramsThatCannotStartAnswerMinusOne) {
  EXPECT_EQ(process::run({}), -1);
  EXPECT_EQ(process::run({"true"}), -1);  // no search along a PATH: the program is a path
  EXPECT_EQ(process::run({"/nonexistent/program"}), -1);
}

TEST(Process, AnArgumentStaysOneArgumentWhateverItHolds) {
  const std::string folder = platform::fs::makeTemporaryDirectory("process");
  const std::string name = folder + "/a b; touch c \"d\" $(x) `y` | z";
  EXPECT_EQ(process::run({"/usr/bin/mkdir", name}), 0);
  EXPECT_TRUE(platform::fs::isDirectory(name));
  EXPECT_FALSE(platform::fs::fileExists(folder + "/c"));
  EXPECT_EQ(platform::fs::contentsOfDirectory(folder)->size(), 1u);
  platform::fs::removeItem(folder);
}

TEST(Process, OnlyTheEnvironmentGivenReachesTheProgram) {
  ::setenv("TAPESTRA_PROCESS_TEST", "ours", 1);
  EXPECT_EQ(process::run({"/usr/bin/printenv", "TAPESTRA_PROCESS_TEST"}), 1);
  EXPECT_EQ(process::run({"/usr/bin/printenv", "TAPESTRA_PROCESS_TEST"}, {"TAPESTRA_PROCESS_TEST=given"}), 0);
  ::unsetenv("TAPESTRA_PROCESS_TEST");
}

}  // namespace
