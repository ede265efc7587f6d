/*
 * Identifies the home screen process by a pid file holding its pid and its kernel start time from
 * /proc, so a reused pid is not taken for it; runningHost also checks that the process runs this
 * device root's executable. respring ends that process with SIGTERM, then SIGKILL, polling /proc
 * until the start time no longer matches. A heartbeat socket, handed over by descriptor in an
 * environment variable, carries non-blocking messages to the runner: dots, prefixed lines and the
 * ordered-end message.
 */
#include "device/home/HostProcess.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace home {

namespace {

constexpr double kKillPatience = 2;  // seconds after SIGKILL
constexpr auto kPollInterval = std::chrono::milliseconds(20);

// -1 until openHeartbeat finds an inherited descriptor; atomic so sends from any thread read a
// settled value.
std::atomic<int> heartbeatSocket{-1};

// One send on the heartbeat socket; never blocks (what a full socket cannot take is dropped).
void sendToRunner(const std::string& bytes) {
  const int fd = heartbeatSocket;
  if (fd < 0) return;
  // MSG_NOSIGNAL keeps a closed runner end from raising SIGPIPE; the result is ignored, so a
  // failed send is simply lost.
  [[maybe_unused]] const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
}

void setReason(std::string* out, std::string text) {
  if (out != nullptr) *out = std::move(text);
}

std::string pidFilePath(const std::string& root) { return root + kHostPidFile; }

std::optional<HostProcess> parsePidFile(const std::string& text) {
  std::istringstream in(text);
  long long pid = 0;
  unsigned long long start = 0;
  // The pid must lie in 1..INT_MAX to fit pid_t; anything after the start time is ignored.
  if (!(in >> pid >> start) || pid <= 0 || pid > INT_MAX) return std::nullopt;
  return HostProcess{static_cast<pid_t>(pid), start};
}

// The path a process runs; a file replaced since it started is reported as it was named.
std::optional<std::string> executableOf(pid_t pid) {
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  std::vector<char> buffer(PATH_MAX + 32);
  // readlink does not end the text with a NUL, so the returned length bounds the string.
  const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size() - 1);
  if (length <= 0) return std::nullopt;
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  constexpr std::string_view kDeleted = " (deleted)";
  if (path.size() > kDeleted.size() && path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
  return path;
}

std::string realRoot(const std::string& root) {
  char resolved[PATH_MAX];
  // On failure the root is used as given, so a path that cannot be resolved is compared
  // unresolved.
  if (::realpath(root.c_str(), resolved) == nullptr) return root;
  return resolved;
}

// Waits until the process has ended (or is a zombie); false when it is still there after `seconds`.
bool waitForEnd(const HostProcess& host, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // A process that is gone, a zombie or a new process with the same pid reads a different start
  // time (or nullopt), which ends the wait. Polls every 20 ms.
  while (processStartTime(host.pid) == host.startTime) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

}  // namespace

std::optional<ProcessStatus> processStatus(pid_t pid) {
  const auto stat = platform::fs::readTextFile("/proc/" + std::to_string(pid) + "/stat");
  if (!stat) return std::nullopt;
  // "pid (command) state ppid ... starttime ...": the command may hold spaces and parentheses, so
  // the fields are counted from the last ')'. The state is field 3, the parent field 4, the start
  // time field 22.
  const auto close = stat->rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat->substr(close + 1));
  std::string state;
  ProcessStatus status;
  fields >> state >> status.parent;
  // A zombie (Z) or dead (X) process reads as no process, so waitForEnd treats it as ended.
  if (state.empty() || state == "Z" || state == "X") return std::nullopt;
  std::string field;
  // Reads fields 5 to 21 and discards them, leaving the start time (field 22) as the next field.
  for (int index = 5; index < 22; ++index) fields >> field;
  if (!(fields >> status.startTime)) return std::nullopt;
  return status;
}

std::optional<unsigned long long> processStartTime(pid_t pid) {
  const auto status = processStatus(pid);
  return status ? std::optional(status->startTime) : std::nullopt;
}

std::vector<pid_t> processIds() {
  std::vector<pid_t> pids;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return pids;
  while (const dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Only all-digit names are kept; "self" or "." stop strtol at their first character and are
    // skipped.
    if (*end == '\0' && pid > 0 && pid <= INT_MAX) pids.push_back(static_cast<pid_t>(pid));
  }
  ::closedir(proc);
  return pids;
}

bool writeHostPidFile(const std::string& root, std::string* error) {
  const auto start = processStartTime(::getpid());
  if (!start) {
    setReason(error, "cannot read this process's start time");
    return false;
  }
  const std::string path = pidFilePath(root);
  std::error_code ignored;  // a missing folder shows as the failure to create the file below
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  std::string temporary = path + ".XXXXXX";
  // The file is written under a temporary name and renamed into place, so a reader never sees a
  // partial pid file. fchmod opens it to other readers, since mkstemp creates it readable by the
  // owner only.
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    setReason(error, "cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  const std::string text = std::to_string(::getpid()) + " " + std::to_string(*start) + "\n";
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::fchmod(fd, 0644);
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    setReason(error, "cannot write " + path + ": " + std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

void removeHostPidFile(const std::string& root) {
  const std::string path = pidFilePath(root);
  const auto text = platform::fs::readTextFile(path);
  if (!text) return;
  const auto named = parsePidFile(*text);
  // Only a file naming this process is removed, so an old host ending late does not delete a newer
  // host's file.
  if (named && named->pid == ::getpid()) ::unlink(path.c_str());
}

std::optional<HostProcess> runningHost(const std::string& root, std::string* why) {
  const std::string path = pidFilePath(root);
  const auto text = platform::fs::readTextFile(path);
  if (!text) {
    setReason(why, "no home screen runs on this device (no " + path + ")");
    return std::nullopt;
  }
  const auto host = parsePidFile(*text);
  if (!host) {
    setReason(why, path + " is not a pid file");
    return std::nullopt;
  }
  // A start time that differs means the pid has been reused or the host has ended.
  if (processStartTime(host->pid) != host->startTime) {
    setReason(why, "the home screen named by " + path + " (pid " + std::to_string(host->pid) + ") has ended");
    return std::nullopt;
  }
  const std::string expected = realRoot(root) + kHostExecutable;
  const auto executable = executableOf(host->pid);
  if (!executable || *executable != expected) {
    setReason(why, "pid " + std::to_string(host->pid) + " named by " + path + " is not this device's home screen (" +
                       executable.value_or("unknown executable") + ")");
    return std::nullopt;
  }
  return host;
}

void openHeartbeat() {
  const char* value = std::getenv(kHeartbeatVariable);
  if (value == nullptr) return;
  char* end = nullptr;
  const long fd = std::strtol(value, &end, 10);
  ::unsetenv(kHeartbeatVariable);
  if (end == value || *end != '\0' || fd < 0 || fd > INT_MAX) return;
  const int descriptor = static_cast<int>(fd);
  // fcntl fails on a descriptor that is not open. FD_CLOEXEC keeps the socket out of programs this
  // process execs, and unsetenv keeps the number out of their environment.
  if (::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != 0) return;  // not open
  heartbeatSocket = descriptor;
}

void heartbeat() { sendToRunner("."); }

void sayToRunner(const std::string& line) {
  // The prefix counts against the length limit. Newlines are replaced so each message stays one
  // line.
  std::string message = (kRunnerLinePrefix + line).substr(0, kLongestRunnerMessage);
  std::replace(message.begin(), message.end(), '\n', ' ');
  sendToRunner(message + "\n");
}

void tellRunnerEndingInOrder() { sendToRunner(std::string(kEndingInOrderMessage) + "\n"); }

std::optional<pid_t> respring(const std::string& root, std::string* why, double patience) {
  const auto host = runningHost(root, why);
  if (!host) return std::nullopt;
  // ESRCH means the process has already gone; waitForEnd then returns at once and the pid is
  // reported as ended.
  if (::kill(host->pid, SIGTERM) != 0 && errno != ESRCH) {
    setReason(why, "cannot end pid " + std::to_string(host->pid) + ": " + std::strerror(errno));
    return std::nullopt;
  }
  if (waitForEnd(*host, patience)) return host->pid;
  ::kill(host->pid, SIGKILL);
  if (waitForEnd(*host, kKillPatience)) return host->pid;
  setReason(why, "the home screen (pid " + std::to_string(host->pid) + ") would not end");
  return std::nullopt;
}

}  // namespace home
