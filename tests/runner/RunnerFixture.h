#pragma once
// What the device runner's tests share: real processes (the runner, the home screen, respring,
// the application) on device roots of their own in a scratch folder, each root's catalogue
// service on a port of its own.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/home/HostProcess.h"

namespace runner_test {

// A process started by a test; ended (its group killed) when the object goes.
class Child {
 public:
  Child() = default;
  Child(pid_t pid, std::string outputPath) : pid_(pid), output_(std::move(outputPath)) {}
  Child(Child&& other) noexcept;
  Child& operator=(Child&& other) noexcept;
  ~Child();

  pid_t pid() const { return pid_; }
  // The exit status (as waitpid gives it) once it has ended within `seconds`; nullopt otherwise.
  std::optional<int> wait(double seconds);
  void signal(int signal) const;
  // What it wrote (standard output and error).
  std::string output() const;

 private:
  pid_t pid_ = -1;
  std::string output_;
};

// Starts a program with arguments and the test's environment without DISPLAY (plus `extra`
// entries "NAME=value"; with `clean` only those), output to `outputPath`.
Child spawn(const std::vector<std::string>& argv, const std::string& outputPath,
            const std::vector<std::string>& extra = {}, bool clean = false);

class RunnerTest : public testing::Test {
 protected:
  RunnerTest();
  ~RunnerTest() override;

  // A device root prepared by the runner at scratch/<name>, its catalogue on a free port.
  std::string prepare(const std::string& name);
  // Copies a test wallpaper bundle into the root's procedural wallpaper folder.
  void install(const std::string& root, const std::string& bundle) const;
  // Writes the home screen's choice into the root's preferences.
  void choose(const std::string& root, const std::string& identifier, int preset) const;
  // Starts `run-device --no-prepare --root <root>` headless.
  Child startRunner(const std::string& root, const std::string& name);
  std::string outputPath(const std::string& name) const { return scratch_ + "/" + name + ".out"; }

  std::string scratch_;
};

// Polls the condition every 20 ms for up to `seconds`.
bool waitUntil(const std::function<bool()>& condition, double seconds);
// The running home screen of a root (other than `not`), waiting up to `seconds`.
std::optional<home::HostProcess> waitForHost(const std::string& root, double seconds, pid_t not_ = 0);
// Pids of the processes whose executable lies under the folder.
std::vector<pid_t> processesUnder(const std::string& folder);
std::string readText(const std::string& path);

}  // namespace runner_test
