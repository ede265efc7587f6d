// The window system's application object: made once, on the thread that first needs it.

#include "platform/graphics/GuiApplication.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"

namespace platform::gui {

namespace {

// QGuiApplication keeps references to argc and argv for its whole life; the program's name is
// the main bundle's.
int applicationArgc = 1;
char* applicationArgv[] = {nullptr, nullptr};

std::mutex creationMutex;
std::atomic<bool> created{false};
std::atomic<bool> displayInUse{false};

// The display named by the device profile, or "" for none.
std::string profileDisplay() {
  const Value* value = DeviceProfile::current().raw.find("Display");
  if (value == nullptr || value->string() == nullptr) return {};
  return *value->string();
}

// The window system wants a private runtime folder; a program started with an empty
// environment has none, so it gets one of the device's.
void provideRuntimeFolder() {
  const char* existing = std::getenv("XDG_RUNTIME_DIR");
  if (existing != nullptr && *existing != '\0') return;
  const std::string folder = DevicePath::resolve("/var/run/user/mobile");
  fs::createDirectory(folder, true);
  ::chmod(folder.c_str(), 0700);
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace

bool ensureApplication() {
  if (created.load(std::memory_order_acquire)) return displayInUse.load(std::memory_order_relaxed);
  std::lock_guard lock(creationMutex);
  if (created.load(std::memory_order_relaxed)) return displayInUse.load(std::memory_order_relaxed);

  if (QCoreApplication::instance() == nullptr) {
    provideRuntimeFolder();
    const std::string display = profileDisplay();
    if (display.empty()) {
      qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
      ::setenv("DISPLAY", display.c_str(), 1);
      // Qt tries the platforms in order; the X11 one gives way when it cannot connect.
      qputenv("QT_QPA_PLATFORM", "xcb;offscreen");
    }
    applicationArgv[0] = (new std::string(Bundle::mainBundle()->displayName()))->data();  // kept for good
    new QGuiApplication(applicationArgc, applicationArgv);  // lives until the process ends
    const bool onDisplay = QGuiApplication::platformName() == QLatin1String("xcb");
    if (!display.empty() && !onDisplay) {
      platform::log("Cannot connect to display " + display + "; drawing offscreen");
    }
    displayInUse.store(onDisplay, std::memory_order_relaxed);
  } else {
    displayInUse.store(QGuiApplication::platformName() == QLatin1String("xcb"), std::memory_order_relaxed);
  }
  created.store(true, std::memory_order_release);
  return displayInUse.load(std::memory_order_relaxed);
}

bool hasDisplay() { return ensureApplication(); }

void processEvents() {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

}  // namespace platform::gui
