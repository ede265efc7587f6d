// Tapestra: the application executable, started by the launcher in the application bundle.

#include "app/QLXAppDelegate.h"
#include "platform/ui/Application.h"

int main(int argc, char** argv) {
  return ui::Application::main(argc, argv, [] { return std::make_shared<QLXAppDelegate>(); });
}
