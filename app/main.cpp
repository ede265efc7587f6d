// Tapestra: the application executable, started by the launcher in the application bundle (Vorpex,
// which passes its own command line on). Its command line is kUsage below; --help prints it, and
// one it cannot take ends it with the usage and status 2 before it starts.

#include <cstdio>
#include <string>

#include "app/QLXAppDelegate.h"
#include "platform/foundation/CommandLine.h"
#include "platform/ui/Application.h"

namespace {

constexpr const char* kUsage =
    "usage: Tapestra [--script FILE] [--window-origin X,Y]\n"
    "       Tapestra --help\n"
    "\n"
    "The application, started through its launcher: Tapestra.app/Vorpex [OPTIONS].\n"
    "\n"
    "  --script FILE        headless: run the script's commands (tap, pan, shake, wait,\n"
    "                       alert-tap, screenshot, dump) and exit, with status 1 when one fails\n"
    "  --window-origin X,Y  with a display: where the window goes on the desktop (pixels)\n"
    "  --help               print this and exit\n";

// --help: the usage (status 0); else what is wrong, with the usage (status 2).
int usage(const std::string& complaint = {}) {
  return platform::commandline::answerWithUsage("Tapestra", kUsage, complaint);
}

// Checks the command line (the application object reads it); a status to end with when it is
// not one to start with.
int checkArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return usage();
    if (argument != "--script" && argument != "--window-origin") return usage("unknown option \"" + argument + "\"");
    if (i + 1 >= argc) return usage(argument + " needs a value");
    const char* value = argv[++i];
    if (double x = 0, y = 0; argument == "--window-origin" && std::sscanf(value, "%lf,%lf", &x, &y) != 2) {
      return usage("--window-origin takes X,Y, not \"" + std::string(value) + "\"");
    }
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = checkArguments(argc, argv); status >= 0) return status;
  return ui::Application::main(argc, argv, [] { return std::make_shared<QLXAppDelegate>(); });
}
