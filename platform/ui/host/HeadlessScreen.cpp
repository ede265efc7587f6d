#include "platform/ui/host/HeadlessScreen.h"

#include <cstdio>
#include <filesystem>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/ui/DisplayState.h"
#include "platform/ui/Window.h"

namespace ui::host {

namespace {

constexpr double kFirstFrameSeconds = 0.5;
constexpr double kFrameSeconds = 1.0;

// Draws the screen into the file when it changed since the last frame; then again in a second.
void writeFrame(bool always) {
  if (always || takeNeedsDisplay() || needsContinuousRedraw()) {
    const std::string path = platform::DevicePath::resolve(headlessScreenPath());
    const std::string partial = path + ".partial";
    platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
    const auto image = renderScreen();
    // Written aside and renamed, so a reader never sees half a picture.
    if (!image || !image->writePng(partial) || std::rename(partial.c_str(), path.c_str()) != 0) {
      platform::log("Cannot write the screen to " + path);
      return;  // no further attempts
    }
  }
  platform::dispatch::after(kFrameSeconds, [] { writeFrame(false); });
}

}  // namespace

std::string headlessScreenPath() {
  const std::string name = platform::fs::deletingPathExtension(
      platform::fs::lastPathComponent(platform::Bundle::mainBundle()->bundlePath()));
  return "/var/mobile/Media/Screenshots/" + name + ".png";
}

void startHeadlessScreen() {
  static bool started = false;
  if (started) return;
  started = true;
  platform::dispatch::after(kFirstFrameSeconds, [] { writeFrame(true); });
}

}  // namespace ui::host
