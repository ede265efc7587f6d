// Prints how it was started, one item a line: its process id, its argument count, each argument
// and each environment entry.

#include <unistd.h>

#include <cstdio>

extern char** environ;

int main(int argc, char* argv[]) {
  std::printf("pid=%ld\n", static_cast<long>(getpid()));
  std::printf("argc=%d\n", argc);
  for (int i = 0; i < argc; ++i) std::printf("argv=%s\n", argv[i] ? argv[i] : "(null)");
  for (char** entry = environ; entry && *entry; ++entry) std::printf("env=%s\n", *entry);
  return 0;
}
