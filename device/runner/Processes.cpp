#include "device/runner/Processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace runner {

namespace {

constexpr double kKillPatience = 3;
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::vector<std::string> environmentWith(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    const bool overridden = std::any_of(overrides.begin(), overrides.end(), [&](const auto& o) { return o.first == name; });
    if (!overridden) entries.push_back(text);
  }
  for (const auto& [name, value] : overrides) entries.push_back(name + "=" + value);
  return entries;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// Reaps whichever of the pids have ended; returns those still running.
std::vector<pid_t> reap(const std::vector<pid_t>& pids) {
  std::vector<pid_t> running;
  for (pid_t pid : pids) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) running.push_back(pid);
  }
  return running;
}

std::vector<pid_t> waitFor(std::vector<pid_t> pids, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  pids = reap(pids);
  while (!pids.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPollInterval);
    pids = reap(pids);
  }
  return pids;
}

}  // namespace

pid_t startProcess(const Launch& launch, std::string& error) {
  std::vector<std::string> arguments{launch.program};
  arguments.insert(arguments.end(), launch.arguments.begin(), launch.arguments.end());
  std::vector<std::string> environment = environmentWith(launch.environment);
  std::vector<char*> argv = pointers(arguments);
  std::vector<char*> envp = pointers(environment);
  int log = -1;
  if (!launch.logFile.empty()) {
    log = ::open(launch.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
      error = "cannot open " + launch.logFile + ": " + std::strerror(errno);
      return -1;
    }
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);  // the runner is gone already
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (log >= 0 && (::dup2(log, STDOUT_FILENO) < 0 || ::dup2(log, STDERR_FILENO) < 0)) ::_exit(126);
    if (launch.inheritedDescriptor >= 0 && ::fcntl(launch.inheritedDescriptor, F_SETFD, 0) != 0) ::_exit(126);
    struct rlimit limit {};
    if (launch.memoryLimit > 0 && ::getrlimit(RLIMIT_DATA, &limit) == 0) {
      // Soft and hard: what the program loads cannot raise it again.
      limit.rlim_cur = limit.rlim_max = std::min(limit.rlim_max, static_cast<rlim_t>(launch.memoryLimit));
      if (::setrlimit(RLIMIT_DATA, &limit) != 0) ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    const char message[] = "run-device: cannot start the program\n";
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, message, sizeof message - 1);
    ::_exit(127);
  }
  if (log >= 0) ::close(log);
  if (pid < 0) {
    error = std::string("cannot start ") + launch.program + ": " + std::strerror(errno);
    return -1;
  }
  ::setpgid(pid, pid);  // also here: a signal to the group may come before the child has run
  return pid;
}

void stopProcesses(const std::vector<pid_t>& pids, double patience) {
  for (pid_t pid : pids) {
    if (pid > 0) ::kill(-pid, SIGTERM);
  }
  std::vector<pid_t> left = waitFor(pids, patience);
  for (pid_t pid : left) ::kill(-pid, SIGKILL);
  waitFor(left, kKillPatience);
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace runner
