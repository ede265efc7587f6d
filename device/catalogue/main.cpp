// catalogue-service: the local catalogue service of the simulated device.
//
//   catalogue-service [--root <device root>] [--packages <folder>] [--port <port>]
//                     [--signing-key <file>] [--package-rate <bytes per second>]
//                     [--package-password <text>] [--exit-with-parent]
//
// --signing-key names the file of the Ed25519 key with which package answers are signed (the build
// makes one: build/keys/catalogue-signing.key); without it no package is offered. --package-rate
// sends packages no faster than that, so that a download can be watched. --package-password opens the
// packages to read their versions (default: the "PackagePassword" of the application bundle in the
// device root).
//
// Listens on 127.0.0.1 (port 0, the default, picks a free one) and prints "listening on <port>",
// then one line per request. With --exit-with-parent it ends when the process that started it
// ends, whatever that process becomes in between (a script that execs the application).

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "device/catalogue/CatalogueService.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: catalogue-service [--root <device root>] [--packages <folder>] [--port <port>]\n"
               "                         [--signing-key <file>] [--package-rate <bytes per second>]\n"
               "                         [--package-password <text>] [--exit-with-parent]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  catalogue::Options options;
  bool exitWithParent = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--root" && hasValue) {
      options.root = argv[++i];
    } else if (argument == "--packages" && hasValue) {
      options.packages = argv[++i];
    } else if (argument == "--port" && hasValue) {
      char* end = nullptr;
      const long port = std::strtol(argv[++i], &end, 10);
      if (*end != '\0' || port < 0 || port > 65535) return usage();
      options.port = static_cast<int>(port);
    } else if (argument == "--signing-key" && hasValue) {
      options.signingKey = argv[++i];
    } else if (argument == "--package-rate" && hasValue) {
      char* end = nullptr;
      const long long rate = std::strtoll(argv[++i], &end, 10);
      if (*end != '\0' || rate < 0) return usage();
      options.packageBytesPerSecond = static_cast<std::size_t>(rate);
    } else if (argument == "--package-password" && hasValue) {
      options.packagePassword = argv[++i];
    } else if (argument == "--exit-with-parent") {
      exitWithParent = true;
    } else {
      return usage();
    }
  }
  if (exitWithParent) {
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) return 0;  // the parent ended already
  }

  catalogue::CatalogueService service(options);
  if (!service.signingKeyError().empty()) {
    std::fprintf(stderr, "catalogue-service: %s\n", service.signingKeyError().c_str());
    return 1;
  }
  const int port = service.bind();
  if (port <= 0) {
    std::fprintf(stderr, "catalogue-service: cannot listen on 127.0.0.1:%d: %s\n", options.port,
                 service.bindError().c_str());
    return 1;
  }
  service.setRequestLogger([](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  });
  std::printf("listening on %d\n", port);
  std::fflush(stdout);
  service.run();
  return 0;
}
