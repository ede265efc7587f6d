// install-helper <package> <bundle name> <password>: the staged install of a package as the
// plug-in folder, in a process of its own, so that a test can kill it midway. The device root comes
// from TAPESTRA_DEVICE_ROOT. Exit status 0 when the plug-in was installed, 1 otherwise (the reason
// on standard error).

#include <cstdio>

#include "app/DynamicWall/ListView/PluginFolder.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: install-helper <package> <bundle name> <password>\n");
    return 2;
  }
  const auto result = PluginFolder::install(argv[1], argv[2], argv[3]);
  if (!result.ok) std::fprintf(stderr, "install-helper: %s\n", result.error.c_str());
  return result.ok ? 0 : 1;
}
