// The runner's own life with the real processes: nothing a program of the device starts outlives
// it (a plug-in's child that ignores SIGTERM ends with its home screen and with the device), the
// programs start with every signal's default action whatever the runner was left with, one runner
// holds a device root at a time, and a log folder that cannot be written stops nothing.

#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>

#include "RunnerFixture.h"
#include "TestSupport.h"

namespace runner_test {
namespace {

namespace fs = std::filesystem;

constexpr double kStartSeconds = 15;  // generous: the machine may be busy

bool contains(const std::string& text, const std::string& fragment) { return text.find(fragment) != std::string::npos; }

std::size_t count(const std::string& text, const std::string& fragment) {
  std::size_t n = 0;
  for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
  return n;
}

bool exitedWith(const std::optional<int>& status, int code) {
  return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

// Whether the process ignores ("SigIgn") or blocks ("SigBlk") the signal, as /proc tells it.
bool signalIn(pid_t pid, const std::string& field, int signal) {
  std::istringstream status(readText("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field + ":", 0) == 0) {
      return (std::stoull(line.substr(field.size() + 1), nullptr, 16) >> (signal - 1)) & 1;
    }
  }
  return false;
}

// Whether the process has the file open.
bool holdsOpen(pid_t pid, const std::string& path) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error) == path) return true;
  }
  return false;
}

// The pids the ForkTest bundle recorded, in order: two each time it is shown.
std::vector<pid_t> forkedBy(const std::string& root) {
  std::istringstream calls(readText(root + "/var/mobile/Library/Logs/ForkTest.calls"));
  std::vector<pid_t> pids;
  for (std::string line; std::getline(calls, line);) {
    if (line.rfind("forked ", 0) == 0) pids.push_back(static_cast<pid_t>(std::stol(line.substr(7))));
  }
  return pids;
}

TEST_F(RunnerTest, NothingAPlugInForksOutlivesItsHomeScreenOrTheDevice) {
  const std::string root = prepare("device");
  install(root, "ForkTest");
  choose(root, "ForkTest", 1);
  // Started with SIGUSR1 ignored, as a careless parent may leave a signal: the programs of the
  // device get the default action back (and nothing blocked that the runner blocks).
  Child runner = spawn({"/bin/sh", "-c", "trap '' USR1; exec \"$0\" --no-prepare --root \"$1\"", RUN_DEVICE, root},
                       outputPath("runner"));
  ASSERT_TRUE(waitUntil([&] { return forkedBy(root).size() == 2; }, kStartSeconds)) << runner.output();
  const auto host = waitForHost(root, kStartSeconds);
  ASSERT_TRUE(host);
  const std::vector<pid_t> first = forkedBy(root);
  std::vector<std::optional<unsigned long long>> started;
  for (pid_t pid : first) {
    started.push_back(home::processStartTime(pid));
    ASSERT_TRUE(started.back()) << "the plug-in's child " << pid << " did not live";
  }
  ASSERT_TRUE(waitUntil([&] { return processesUnder(root).size() == 4; }, kStartSeconds));  // and the application
  for (pid_t pid : processesUnder(root)) {
    EXPECT_FALSE(signalIn(pid, "SigIgn", SIGUSR1)) << "pid " << pid;
    EXPECT_FALSE(signalIn(pid, "SigBlk", SIGCHLD)) << "pid " << pid;
  }

  // A respring ends the home screen in order; its children go with it (the one that left its
  // group too), and the next one forks anew.
  Child respring = spawn({root + "/usr/bin/respring"}, outputPath("respring"), {}, true);
  EXPECT_TRUE(exitedWith(respring.wait(kStartSeconds), 0)) << respring.output();
  ASSERT_TRUE(waitUntil([&] { return forkedBy(root).size() == 4; }, kStartSeconds)) << runner.output();
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_TRUE(waitUntil([&] { return home::processStartTime(first[i]) != started[i]; }, 5))
        << "pid " << first[i] << " outlived its home screen";
  }

  runner.signal(SIGINT);
  EXPECT_TRUE(exitedWith(runner.wait(kStartSeconds), 0)) << runner.output();
  EXPECT_EQ(processesUnder(root), std::vector<pid_t>{});
}

TEST_F(RunnerTest, OfTwoRunnersStartedTogetherOnOneRootOneRunsAndTheOtherRefusesNamingIt) {
  const std::string root = prepare("device");
  Child runners[] = {startRunner(root, "first"), startRunner(root, "second")};
  const pid_t pids[] = {runners[0].pid(), runners[1].pid()};
  std::optional<int> status;
  int refused = -1;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (int i : {0, 1}) {
          if ((status = runners[i].wait(0))) {
            refused = i;
            return true;
          }
        }
        return false;
      },
      kStartSeconds))
      << runners[0].output() << runners[1].output();
  Child& running = runners[1 - refused];
  const std::string inUse = "run-device: the device root " + root + " is in use: run-device runs on it (pid " +
                            std::to_string(pids[1 - refused]) + ")\n";
  EXPECT_TRUE(exitedWith(status, 1));
  EXPECT_EQ(runners[refused].output(), inUse);
  ASSERT_TRUE(waitForHost(root, kStartSeconds)) << running.output();

  // One started later is refused alike; no program of the device holds the lock.
  Child late = startRunner(root, "late");
  EXPECT_TRUE(exitedWith(late.wait(kStartSeconds), 1));
  EXPECT_EQ(late.output(), inUse);
  for (pid_t pid : processesUnder(root)) {
    EXPECT_FALSE(holdsOpen(pid, root + "/var/run/run-device.lock")) << "pid " << pid;
  }
  EXPECT_TRUE(waitForHost(root, 1));

  running.signal(SIGINT);
  EXPECT_TRUE(exitedWith(running.wait(kStartSeconds), 0)) << running.output();
  // The root is free again.
  Child again = spawn({RUN_DEVICE, "prepare", "--root", root}, outputPath("again"));
  EXPECT_TRUE(exitedWith(again.wait(kStartSeconds), 0)) << again.output();
}

TEST_F(RunnerTest, ALogFolderThatCannotBeWrittenIsSaidOnceAndStopsNothing) {
  const struct {
    const char* name;
    bool full;  // else read-only
  } cases[] = {{"read-only", false}, {"full", true}};
  // One device each, all at once; the log folder a small file system of its own (read-only or
  // full), or where mounting is not allowed, a file where the folder should be (full: skipped).
  std::vector<std::string> roots;
  std::vector<std::unique_ptr<testing_support::SmallFileSystem>> folders;
  std::vector<Child> runners;
  for (const auto& c : cases) {
    const std::string root = prepare(c.name);
    const std::string logs = root + "/var/log";
    fs::remove_all(logs);
    auto folder = std::make_unique<testing_support::SmallFileSystem>(logs, 64 << 10);
    if (!folder->mounted()) {
      if (c.full) continue;
      folder.reset();
      fs::remove_all(logs);
      testing_support::writeFile(logs, "in the way");
    } else {
      ASSERT_TRUE(c.full ? folder->fillUp() : folder->makeReadOnly());
    }
    roots.push_back(root);
    folders.push_back(std::move(folder));
    runners.push_back(startRunner(root, c.name));
  }
  for (std::size_t i = 0; i < roots.size(); ++i) {
    SCOPED_TRACE(roots[i]);
    Child& runner = runners[i];
    EXPECT_TRUE(waitUntil(
        [&] { return contains(runner.output(), "run-device: catalogue service on http://127.0.0.1:"); }, kStartSeconds))
        << runner.output();
    const auto host = waitForHost(roots[i], kStartSeconds);
    ASSERT_TRUE(host) << runner.output();
    // A respring: the next home screen's log cannot be written either, and that is not said again.
    Child respring = spawn({roots[i] + "/usr/bin/respring"}, outputPath("respring"), {}, true);
    EXPECT_TRUE(exitedWith(respring.wait(kStartSeconds), 0)) << respring.output();
    EXPECT_TRUE(waitForHost(roots[i], kStartSeconds, host->pid)) << runner.output();
    for (const char* log : {"catalogue.log", "SpringBoard.log"}) {
      EXPECT_EQ(count(runner.output(), "run-device: cannot write the log " + roots[i] + "/var/log/" + log + " ("), 1u)
          << runner.output();
    }
    EXPECT_TRUE(contains(runner.output(), "); the device runs on without it\n")) << runner.output();
    runner.signal(SIGINT);
    EXPECT_TRUE(exitedWith(runner.wait(kStartSeconds), 0)) << runner.output();
  }
}

}  // namespace
}  // namespace runner_test
