#pragma once
// The runner's child processes: started in a process group of their own (a Ctrl-C at the terminal
// reaches the runner alone, which then ends them in order) with an empty signal mask and every
// signal's default action (whatever the runner's own parent left ignored or blocked), and told to
// end (SIGTERM) should the runner die without doing so.
//
// Nothing a program of the device starts outlives it: when one of the runner's children ends, its
// whole process group is ended (SIGKILL) before it is reaped (a zombie leader keeps the group's id
// from being handed to another process), and the runner adopts what such a program left behind
// (adoptOrphans) so that it can end that too, even a process that left the group.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace runner {

struct Launch {
  std::string program;
  std::vector<std::string> arguments;  // after the program's name
  std::vector<std::pair<std::string, std::string>> environment;  // set over the runner's own
  std::string logFile;  // standard output and error appended there; "" keeps the runner's
  int inheritedDescriptor = -1;  // a descriptor of the runner's that the program keeps (the others close)
  std::uint64_t memoryLimit = 0;  // bytes of data (RLIMIT_DATA: heap and private mappings); 0: none
};

// Starts the program; the pid, or -1 with the reason.
pid_t startProcess(const Launch& launch, std::string& error);

// Makes the calling process the reaper of its descendants: a process whose parent ends becomes
// its child instead of init's. False when the system does not allow it.
bool adoptOrphans();

struct Ended {
  pid_t pid = -1;
  int status = 0;  // as waitpid gives it
};
// The next child that has ended, its process group ended first, reaped; nullopt when none has.
std::optional<Ended> reapEnded();

// Ends (SIGKILL) every child of the runner other than `started`, each with its group: what ended
// programs of the device left behind and the runner adopted. Their ends are reaped as any other.
void endLeftovers(const std::vector<pid_t>& started);

// Ends the processes (their groups): SIGTERM, then SIGKILL to whatever is left after `patience`
// seconds; reaps them, and then ends and reaps whatever else the runner has adopted. The
// runner's SIGCHLD should be blocked (it is waited for here).
void stopProcesses(const std::vector<pid_t>& pids, double patience);

// Whether something accepts connections on 127.0.0.1:port.
bool portAnswers(int port);

// "exited with status 3", "was killed by signal 11".
std::string describeStatus(int status);

}  // namespace runner
