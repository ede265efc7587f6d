// Vorpex: the bundle's main executable. It replaces itself with the application executable, the
// bundle's resource "boot" + display name, in the same process, with the caller's arguments and
// with no environment.

#include <unistd.h>

#include <optional>
#include <string>

#include "platform/foundation/Bundle.h"

int main(int /*argc*/, char* argv[]) {
  {
    const platform::Value* displayName =
        platform::Bundle::mainBundle()->infoDictionary().find("CFBundleDisplayName");
    std::optional<std::string> path;
    if (const std::string* name = displayName ? displayName->string() : nullptr)
      path = platform::Bundle::mainBundle()->pathForResource("boot" + *name, std::nullopt);

    // Without a path the first argument becomes null and execve fails like any other failure.
    argv[0] = path ? path->data() : nullptr;
    char* emptyEnvironment[] = {nullptr};
    execve(argv[0], argv, emptyEnvironment);
  }
  return 0;
}
