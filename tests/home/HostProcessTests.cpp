// The host's pid file: respring ends a process only when the root's pid file names it, its start
// time matches and it runs the root's SpringBoard. (The respring of a real home screen is tested
// with the device runner.)

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "HomeFixture.h"
#include "device/home/HostProcess.h"
#include "platform/foundation/FileManager.h"

namespace home_test {
namespace {

std::string pidFile(const testing_support::TemporaryDeviceRoot& root) { return root(home::kHostPidFile); }

TEST_F(HomeTest, APidFileThatNamesNoHostOfThisRootIsRefused) {
  const std::string root = root_.path();
  pid_t ended = ::fork();
  if (ended == 0) ::_exit(0);
  int status = 0;
  ::waitpid(ended, &status, 0);

  const struct {
    const char* what;
    std::string contents;  // "" : no pid file
    std::string reason;
  } cases[] = {
      {"no pid file", "", "no home screen runs on this device"},
      {"not a pid file", "SpringBoard\n", "is not a pid file"},
      {"an ended process", std::to_string(ended) + " 1\n", "(pid " + std::to_string(ended) + ") has ended"},
      {"this process, another start time", std::to_string(::getpid()) + " 1\n", "has ended"},
      // This test process is alive, but it is no SpringBoard of this root.
      {"a live process of another program", std::to_string(::getpid()) + " " +
                                                std::to_string(*home::processStartTime(::getpid())) + "\n",
       "is not this device's home screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(pidFile(root_));
    if (!c.contents.empty()) testing_support::writeFile(pidFile(root_), c.contents);
    std::string why;
    EXPECT_FALSE(home::runningHost(root, &why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    why.clear();
    EXPECT_FALSE(home::respring(root, &why, 0.1));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST_F(HomeTest, ThePidFileNamesTheWriterAndGoesOnlyWithIt) {
  ASSERT_TRUE(home::writeHostPidFile(root_.path()));
  const auto text = platform::fs::readFile(pidFile(root_));
  ASSERT_TRUE(text);
  EXPECT_EQ(std::string(text->begin(), text->end()),
            std::to_string(::getpid()) + " " + std::to_string(*home::processStartTime(::getpid())) + "\n");
  home::removeHostPidFile(root_.path());
  EXPECT_FALSE(platform::fs::fileExists(pidFile(root_)));

  testing_support::writeFile(pidFile(root_), "1 1\n");  // another host's
  home::removeHostPidFile(root_.path());
  EXPECT_TRUE(platform::fs::fileExists(pidFile(root_)));
}

}  // namespace
}  // namespace home_test
