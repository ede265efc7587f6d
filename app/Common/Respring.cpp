#include "app/Common/Respring.h"

#include <string>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Process.h"

namespace Respring {

namespace {

constexpr const char* kRespringCommand = "/usr/bin/respring";

}  // namespace

void respring() {
  const std::string command = platform::DevicePath::resolve(kRespringCommand);
  // The command finds its device by the root it is given, as the application was started with none.
  const std::string root = "TAPESTRA_DEVICE_ROOT=" + platform::DevicePath::root();
  platform::dispatch::globalQueue()->async([command, root] {
    const int status = platform::process::run({command}, {root});
    if (status == 0) return;
    platform::dispatch::mainQueue()->async([command, status] {
      platform::log(platform::format("respring failed (%s, status %d)", command.c_str(), status));
    });
  });
}

}  // namespace Respring
