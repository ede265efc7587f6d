// fake-respring: stands in for the device's respring command in the installer's tests. It writes
// "<TAPESTRA_DEVICE_ROOT>/respring-ran" holding its arguments' count, one line per run.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char**) {
  const char* root = std::getenv("TAPESTRA_DEVICE_ROOT");
  if (root == nullptr) return 1;
  std::FILE* mark = std::fopen((std::string(root) + "/respring-ran").c_str(), "a");
  if (mark == nullptr) return 1;
  std::fprintf(mark, "%d\n", argc - 1);
  std::fclose(mark);
  return 0;
}
