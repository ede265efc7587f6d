#include "device/runner/Processes.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "device/home/HostProcess.h"

extern char** environ;

namespace runner {

namespace {

constexpr double kKillPatience = 3;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr int kConnectMilliseconds = 200;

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

// A child of those waitid's `which` and `id` name that has ended: its group is ended first (while
// the child, a zombie, still holds the group's id), then the child is reaped. nullopt when none has
// ended (errno then says ECHILD when there is no such child at all).
std::optional<Ended> reapWithGroup(idtype_t which, id_t id) {
  siginfo_t info{};
  if (::waitid(which, id, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid <= 0) return std::nullopt;
  const pid_t pid = info.si_pid;
  ::kill(-pid, SIGKILL);
  Ended ended{pid, 0};
  if (::waitpid(pid, &ended.status, 0) != pid) return std::nullopt;
  return ended;
}

// Whether the child has ended (reaped, with its group, here or before).
bool endedWithGroup(pid_t pid) {
  errno = 0;
  return reapWithGroup(P_PID, static_cast<id_t>(pid)) || errno == ECHILD;
}

// Waits until the pids have ended (each with its group) or `seconds` have passed; those still running.
std::vector<pid_t> waitFor(std::vector<pid_t> pids, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    std::erase_if(pids, endedWithGroup);
    if (pids.empty() || std::chrono::steady_clock::now() >= deadline) return pids;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// The children of the process that have not ended.
std::vector<pid_t> childrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (pid_t pid : home::processIds()) {
    const auto status = home::processStatus(pid);
    if (status && status->parent == parent) children.push_back(pid);
  }
  return children;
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
    // Every signal's default action, then nothing blocked: what the runner blocks, or was left
    // ignoring by whoever started it, is not the programs' business.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {  // the C library's own answer EINVAL
      if (signal != SIGKILL && signal != SIGSTOP) ::sigaction(signal, &defaultAction, nullptr);
    }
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

bool adoptOrphans() { return ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }

std::optional<Ended> reapEnded() { return reapWithGroup(P_ALL, 0); }

void endLeftovers(const std::vector<pid_t>& started) {
  for (pid_t pid : childrenOf(::getpid())) {
    if (std::find(started.begin(), started.end(), pid) != started.end()) continue;
    ::kill(-pid, SIGKILL);  // a group of its own (one it leads), if it made one
    ::kill(pid, SIGKILL);
  }
}

void stopProcesses(const std::vector<pid_t>& pids, double patience) {
  for (pid_t pid : pids) {
    if (pid > 0) ::kill(-pid, SIGTERM);
  }
  const std::vector<pid_t> left = waitFor(pids, patience);
  for (pid_t pid : left) ::kill(-pid, SIGKILL);
  waitFor(left, kKillPatience);
  // What they left behind, and what that leaves behind as it ends.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kKillPatience);
  for (;;) {
    endLeftovers({});
    while (reapEnded()) {
    }
    if (childrenOf(::getpid()).empty() || std::chrono::steady_clock::now() >= deadline) return;
    std::this_thread::sleep_for(kPollInterval);
  }
}

bool portAnswers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (!answered && errno == EINPROGRESS) {  // a listener whose queue is full may keep it waiting
    pollfd writable{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    answered = ::poll(&writable, 1, kConnectMilliseconds) == 1 &&
               ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
  }
  ::close(fd);
  return answered;
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "was killed by signal " + std::to_string(WTERMSIG(status));
  return "ended";
}

}  // namespace runner
