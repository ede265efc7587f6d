// Tapestra: the application executable, started by the launcher in the application bundle (Vorpex,
// which passes its own command line on). Its command line is kUsage below; --help prints it, and
// one it cannot take ends it with the usage and status 2 before it starts.

#include <string>

#include "app/QLXAppDelegate.h"
#include "platform/foundation/CommandLine.h"
#include "platform/ui/Application.h"
#include "platform/ui/WindowOptions.h"

namespace {

constexpr const char* kUsageHead =
    "usage: Tapestra [--script FILE] [--window-origin X,Y] [--window-scale S] [--window-column I/N]\n"
    "       Tapestra --help\n"
    "\n"
    "The application, started through its launcher: Tapestra.app/Vorpex [OPTIONS].\n"
    "\n"
    "  --script FILE        headless: run the script's commands (tap, pan, shake, wait,\n"
    "                       alert-tap, screenshot, dump) and exit, with status 1 when one fails\n";

// --help: the usage (status 0); else what is wrong, with the usage (status 2).
int usage(const std::string& complaint = {}) {
  const std::string text =
      std::string(kUsageHead) + ui::kWindowOptionsUsage + "  --help               print this and exit\n";
  return platform::commandline::answerWithUsage("Tapestra", text, complaint);
}

// Checks the command line (the application object reads it); a status to end with when it is
// not one to start with.
int checkArguments(int argc, char** argv) {
  ui::WindowOptions window;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--help") return usage();
    if (argument != "--script" && !ui::isWindowOption(argument)) return usage("unknown option \"" + argument + "\"");
    if (i + 1 >= argc) return usage(argument + " needs a value");
    const char* value = argv[++i];
    if (const std::string wrong = ui::readWindowOption(argument, value, window); !wrong.empty()) return usage(wrong);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = checkArguments(argc, argv); status >= 0) return status;
  return ui::Application::main(argc, argv, [] { return std::make_shared<QLXAppDelegate>(); });
}
