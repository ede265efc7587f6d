#pragma once
// The runner's child processes: started in a process group of their own (a Ctrl-C at the terminal
// reaches the runner alone, which then ends them in order) and told to end (SIGTERM) should the
// runner die without doing so.

#include <sys/types.h>

#include <cstdint>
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

// Ends the processes (their groups): SIGTERM, then SIGKILL to whatever is left after `patience`
// seconds; reaps them. The runner's SIGCHLD should be blocked (it is waited for here).
void stopProcesses(const std::vector<pid_t>& pids, double patience);

// "exited with status 3", "was killed by signal 11".
std::string describeStatus(int status);

}  // namespace runner
