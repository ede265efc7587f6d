/*
 * Runs each program in a process group of its own with its output in a file, and reaps or kills it
 * through the Child that owns its pid. Each test gets a scratch folder, and the runner prepares
 * device roots inside it. Polling helpers watch /proc until a condition holds or time runs out.
 * Teardown kills every process whose executable lies under the scratch folder, then deletes the
 * folder.
 */
#include "RunnerFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "TestSupport.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Value.h"

extern char** environ;

namespace runner_test {

namespace fs = std::filesystem;

// The moved-from object keeps pid -1, so its destructor kills nothing.
Child::Child(Child&& other) noexcept : pid_(other.pid_), output_(std::move(other.output_)) { other.pid_ = -1; }

// Swapping hands this object's previous process to `other`, whose destructor then ends it.
Child& Child::operator=(Child&& other) noexcept {
  std::swap(pid_, other.pid_);
  std::swap(output_, other.output_);
  return *this;
}

// Already reaped, moved from, or a failed fork: nothing to end.
Child::~Child() {
  if (pid_ <= 0) return;
  ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  // The group is killed first, reaching the children that spawn's setpgid put in it, then the pid
  // itself; waitpid then reaps it so no zombie is left.
  int status = 0;
  ::waitpid(pid_, &status, 0);
}

// With 0 seconds the child is checked exactly once, since waitUntil tests the condition before the
// deadline.
std::optional<int> Child::wait(double seconds) {
  if (pid_ <= 0) return std::nullopt;
  std::optional<int> result;
  waitUntil(
      [&] {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) != pid_) return false;
        result = status;
        return true;
      },
      seconds);
  // Once reaped, the pid is dropped so that signal and the destructor never touch a pid that may
  // have been reused.
  if (result) pid_ = -1;
  return result;
}

void Child::signal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

std::string Child::output() const { return readText(output_); }

Child spawn(const std::vector<std::string>& argv, const std::string& outputPath, const std::vector<std::string>& extra,
            bool clean) {
  std::vector<std::string> environment;
  // The removed variables keep the program headless and off any device root the test run itself
  // was given; `extra` is appended last, so with `clean` it is the whole environment.
  if (!clean) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      if (text.rfind("DISPLAY=", 0) == 0 || text.rfind("WAYLAND_DISPLAY=", 0) == 0 ||
          text.rfind("TAPESTRA_DEVICE_ROOT=", 0) == 0)
        continue;
      environment.push_back(text);
    }
  }
  environment.insert(environment.end(), extra.begin(), extra.end());
  // A mutable copy, because execve needs char*; args and envp point into these strings until the
  // exec.
  std::vector<std::string> arguments = argv;
  std::vector<char*> args, envp;
  for (auto& text : arguments) args.push_back(text.data());
  args.push_back(nullptr);
  for (auto& text : environment) envp.push_back(text.data());
  envp.push_back(nullptr);
  // A failed fork gives pid -1, and that Child's wait returns nullopt.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setpgid(0, 0);
    const int out = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Exit 126 means the output file could not be set up; 127 means execve failed, since it
    // searches no PATH.
    if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0 || ::dup2(out, STDERR_FILENO) < 0) ::_exit(126);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  return Child(pid, outputPath);
}

RunnerTest::RunnerTest() {
  char resolved[PATH_MAX];
  const std::string scratch = platform::fs::makeTemporaryDirectory("runner-test");
  // The resolved path matches the resolved targets of /proc/<pid>/exe in processesUnder's prefix
  // test.
  scratch_ = ::realpath(scratch.c_str(), resolved) != nullptr ? resolved : scratch;
}

RunnerTest::~RunnerTest() {
  for (pid_t pid : processesUnder(scratch_)) ::kill(pid, SIGKILL);  // nothing of the test outlives it
  platform::fs::removeItem(scratch_);
}

std::string RunnerTest::prepare(const std::string& name) {
  const std::string root = scratch_ + "/" + name;
  Child runner = spawn({RUN_DEVICE, "prepare", "--root", root}, outputPath("prepare-" + name));
  const auto status = runner.wait(30);
  EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << runner.output();
  const std::string settings = root + "/Applications/Tapestra.app/Settings.plist";
  auto values = platform::Value::fromPlistFile(settings);
  // A failed prepare is reported, yet the root is still returned.
  if (values && values->dictionary()) {
    values->dictionary()->set("CatalogueURL", testing_support::unusedLoopbackURL());
    EXPECT_TRUE(values->writeToFile(settings));
  }
  return root;
}

void RunnerTest::install(const std::string& root, const std::string& bundle) const {
  fs::copy(std::string(TEST_BUNDLES_DIR) + "/" + bundle + ".bundle",
           root + "/System/Library/ProceduralWallpaper/" + bundle + ".bundle", fs::copy_options::recursive);
}

void RunnerTest::choose(const std::string& root, const std::string& identifier, int preset) const {
  const platform::Value preferences =
      platform::Dictionary{{"SBProceduralWallpaperIdentifier", identifier}, {"SBProceduralWallpaperPreset", preset}};
  ASSERT_TRUE(preferences.writeToFile(root + "/var/mobile/Library/Preferences/com.apple.springboard.plist"));
}

Child RunnerTest::startRunner(const std::string& root, const std::string& name) {
  return spawn({RUN_DEVICE, "--no-prepare", "--root", root}, outputPath(name));
}

bool waitUntil(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// The default not_ of 0 excludes no real pid.
std::optional<home::HostProcess> waitForHost(const std::string& root, double seconds, pid_t not_) {
  std::optional<home::HostProcess> host;
  waitUntil(
      [&] {
        host = home::runningHost(root);
        return host && host->pid != not_;
      },
      seconds);
  // If only the excluded host was seen, the result is nullopt.
  if (host && host->pid == not_) host.reset();
  return host;
}

std::vector<pid_t> processesUnder(const std::string& folder) {
  std::vector<pid_t> pids;
  for (pid_t pid : home::processIds()) {
    std::error_code error;
    const std::string exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
    // The start-time check drops pids that have gone since they were listed.
    if (!error && exe.rfind(folder + "/", 0) == 0 && home::processStartTime(pid)) pids.push_back(pid);
  }
  return pids;
}

// A file that cannot be opened reads as an empty string.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace runner_test
