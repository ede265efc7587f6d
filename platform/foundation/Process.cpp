/*
 * Starts another program with posix_spawn and waits for it. run turns the argument and environment
 * strings into null-ended pointer arrays through pointersOf, points the child's standard input at
 * /dev/null, and then blocks in waitpid until the child ends.
 */
#include "platform/foundation/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace platform::process {

namespace {

// The pointers borrow the strings' buffers, so the vectors passed in must outlive the result. The
// extra slot holds the closing null that argv and envp need.
std::vector<char*> pointersOf(const std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
  if (arguments.empty() || arguments.front().empty() || arguments.front().front() != '/') return -1;
  std::vector<char*> argv = pointersOf(arguments);
  std::vector<char*> envp = pointersOf(environment);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  // posix_spawn, unlike posix_spawnp, does no PATH search, which is why the first argument must be
  // an absolute path.
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;

  int status = 0;
  // A signal that interrupts the wait makes it retry; any other error answers -1.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform::process
