// The tests' main: runs the cases, then lets the background tasks they started end before the
// program's static objects (the window system's fonts among them) are destroyed under them.

#include <gtest/gtest.h>

#include "platform/dispatch/Dispatch.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const int status = RUN_ALL_TESTS();
  platform::dispatch::finishBackgroundWork();
  return status;
}
