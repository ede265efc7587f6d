// catalogue-service: the local catalogue service of the simulated device. Its command line is
// kUsage below; --help prints it, and one it cannot take ends it with the usage and status 2.
//
// --signing-key names the file of the Ed25519 key with which package answers are signed (the build
// makes one: build/keys/catalogue-signing.key); without it no package is offered. --package-rate
// sends packages no faster than that, so that a download can be watched. The packages' versions are
// read with the "PackagePassword" of the application bundle in the device root (never taken from
// the command line, where every user of the machine could read it).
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
#include "platform/foundation/CommandLine.h"

namespace {

constexpr const char* kUsage =
    "usage: catalogue-service [--root DIR] [--packages FOLDER] [--port PORT] [--signing-key FILE]\n"
    "                         [--package-rate BYTES] [--exit-with-parent]\n"
    "       catalogue-service --help\n"
    "\n"
    "The local catalogue service of the simulated device, on 127.0.0.1.\n"
    "\n"
    "  --root DIR           the device root: its update notice, and its Tapestra.app's package\n"
    "                       password, which opens the packages to read their versions\n"
    "  --packages FOLDER    the wallpaper packages it offers (<Name>.zip)\n"
    "  --port PORT          the port to listen on (0, the default: a free one)\n"
    "  --signing-key FILE   the Ed25519 key that signs package answers; without it no package\n"
    "                       is offered\n"
    "  --package-rate BYTES send packages at most that many bytes a second (0: at full speed)\n"
    "  --exit-with-parent   end when the process that started it ends\n"
    "  --help               print this and exit\n";

// --help: the usage (status 0); else what is wrong, with the usage (status 2).
int usage(const std::string& complaint = {}) {
  return platform::commandline::answerWithUsage("catalogue-service", kUsage, complaint);
}

}  // namespace

int main(int argc, char** argv) {
  catalogue::Options options;
  bool exitWithParent = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return usage();
    if (argument == "--exit-with-parent") {
      exitWithParent = true;
      continue;
    }
    if (argument != "--root" && argument != "--packages" && argument != "--port" && argument != "--signing-key" &&
        argument != "--package-rate") {
      return usage("unknown option \"" + argument + "\"");
    }
    if (i + 1 >= argc) return usage(argument + " needs a value");
    const char* value = argv[++i];
    if (argument == "--root") {
      options.root = value;
    } else if (argument == "--packages") {
      options.packages = value;
    } else if (argument == "--signing-key") {
      options.signingKey = value;
    } else if (argument == "--port") {
      const auto port = platform::commandline::number(value, 0, 65535, true);
      if (!port) return usage("--port takes a number from 0 to 65535, not \"" + std::string(value) + "\"");
      options.port = static_cast<int>(*port);
    } else {
      const auto rate = platform::commandline::number(value, 0, 1e15, true);
      if (!rate) return usage("--package-rate takes a number of bytes, not \"" + std::string(value) + "\"");
      options.packageBytesPerSecond = static_cast<std::size_t>(*rate);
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
