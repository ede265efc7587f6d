// respring: restarts the home screen of this device. It lies in the device root
// ("/usr/bin/respring") and ends the home screen of that root, found by its pid file and checked
// to be that root's SpringBoard, never a process by name; the device runner starts it again.
//
//   respring
//
// Exit status 0 when the home screen was ended, 1 (with the reason on standard error) otherwise.

#include <cstdio>

#include "device/home/HostProcess.h"
#include "platform/foundation/DevicePath.h"

int main(int argc, char**) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: respring\n");
    return 2;
  }
  const std::string root = platform::DevicePath::root();
  std::string why;
  const auto ended = home::respring(root, &why);
  if (!ended) {
    std::fprintf(stderr, "respring: %s\n", why.c_str());
    return 1;
  }
  std::printf("respring: ended the home screen of %s (pid %d)\n", root.c_str(), static_cast<int>(*ended));
  return 0;
}
