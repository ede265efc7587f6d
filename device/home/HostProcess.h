#pragma once
// The home-screen host of a device root as a process: the pid file the host keeps under the root,
// and respring, which ends that host (the device runner starts it again).
//
// The pid file "<root>/var/run/SpringBoard.pid" holds "<pid> <start time>", the start time in
// clock ticks since boot as /proc/<pid>/stat gives it, so a pid that the system has handed to
// another process since is never taken for the host. A process counts as the host of a root only
// when the root's pid file names it, its start time matches and its executable (/proc/<pid>/exe)
// is that root's SpringBoard. Nothing here looks for a process by name.
//
// POSIX, and the platform's file reading (fs::readFile: a FIFO or a device put at the pid file is
// refused unread, with a console line); the runner uses it too.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace home {

// Device paths of the host's executable and of its pid file.
inline constexpr const char* kHostExecutable = "/System/Library/CoreServices/SpringBoard.app/SpringBoard";
inline constexpr const char* kHostPidFile = "/var/run/SpringBoard.pid";

struct HostProcess {
  pid_t pid = 0;
  unsigned long long startTime = 0;
};

// What /proc/<pid>/stat tells of a process that exists and has not ended (a zombie has ended);
// nullopt otherwise.
struct ProcessStatus {
  pid_t parent = 0;
  unsigned long long startTime = 0;
};
std::optional<ProcessStatus> processStatus(pid_t pid);
// Its start time alone.
std::optional<unsigned long long> processStartTime(pid_t pid);
// The pids /proc lists.
std::vector<pid_t> processIds();

// Writes the pid file of `root` (a host path) for the calling process, atomically. False, with the
// reason, on failure.
bool writeHostPidFile(const std::string& root, std::string* error = nullptr);
// Removes the pid file of `root` if it names the calling process.
void removeHostPidFile(const std::string& root);

// The running host of `root`; nullopt, with the reason, when the pid file is missing, names a
// process that has ended, or names a process that is not this root's host.
std::optional<HostProcess> runningHost(const std::string& root, std::string* why = nullptr);

// The heartbeat: a host started by the runner shows that its main thread is alive by sending a
// byte on a socket the runner hands it, whose descriptor number stands in the environment variable
// kHeartbeatVariable. The host beats at least twice a second (a main-loop timer) and between the
// bundles it loads; a host silent for longer than the runner's watchdog allows is ended (SIGKILL).
inline constexpr const char* kHeartbeatVariable = "TAPESTRA_HEARTBEAT_FD";
// How often the host's main-loop timer beats.
inline constexpr double kHeartbeatSeconds = 0.5;
// Takes the socket the environment names (at start; the variable is removed and the descriptor
// closed on exec, so that nothing the host starts holds it). Without one, heartbeat() does nothing.
void openHeartbeat();
// One beat. Never blocks and never raises SIGPIPE (the runner may be gone).
void heartbeat();

// Messages to the runner on the same socket, between the beats: each is one line of text (a beat
// is one '.', and no message begins with one). kEndingInOrderMessage is the last thing a host that
// ends in order sends (a termination signal it handled, the end of its script): the runner counts
// any other end as a fault, whatever its status. A line that begins with kRunnerLinePrefix is one
// for the runner's console. A message is at most kLongestRunnerMessage bytes before its line end;
// more is cut.
inline constexpr const char* kEndingInOrderMessage = "ending in order";
inline constexpr const char* kRunnerLinePrefix = "say ";
inline constexpr std::size_t kLongestRunnerMessage = 4096;
// Says a line on the runner's console. Never blocks.
void sayToRunner(const std::string& line);
// Tells the runner that this host ends in order (just before it exits). Never blocks.
void tellRunnerEndingInOrder();

// Respring: ends the running host of `root` with SIGTERM (the host switches its wallpaper's
// animation off and exits), then SIGKILL if it is still there after `patience` seconds. Returns
// the pid it ended, or nullopt with the reason (no host of this root runs, or it would not end).
std::optional<pid_t> respring(const std::string& root, std::string* why = nullptr, double patience = 5);

}  // namespace home
