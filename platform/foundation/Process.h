#pragma once
// Other programs, run without a shell: the program and its arguments go to the system as a vector,
// so no text is ever read as a command line (a path with blanks or quotes stays one argument).

#include <string>
#include <vector>

namespace platform::process {

// Runs the program at `arguments[0]` (an absolute path; argv[0] is that path) with the other
// arguments and exactly the environment given ("NAME=value" entries; nothing of this process's is
// passed on), standard input empty, standard output and error shared with this process, and waits
// for it. Answers its exit status, or -1 when it could not be started or a signal ended it.
int run(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});

}  // namespace platform::process
