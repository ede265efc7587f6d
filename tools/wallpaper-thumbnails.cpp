// wallpaper-thumbnails <bundle folder>
//
// Draws a plug-in bundle's thumbnails from the wallpaper itself, as the home screen would show it
// (tools/WallpaperFrames.h): for each preset, the frame with the most light between 3 and 8 seconds
// after the wallpaper started. It writes
//
//   "<thumbnail name>.png"       160 by 284 pixels, and "<thumbnail name>@2x.png", 320 by 568
//   the first preset's representative pictures under the names the class gives on an iPhone 4S
//   (640 by 960 pixels, the wallpaper on the 4S's 320 by 480 point screen) and on an iPhone 5s
//   (640 by 1136); the thumbnails are drawn on the iPhone 5s too
//
// into the bundle folder. The manual clock starts at 12:00 UTC, which a clock shows in the time zone
// of the environment (TZ). The same bundle (and zone) always gives the same pictures.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "tools/WallpaperFrames.h"

namespace {

using springboard::kThumbnailNameKey;
using wallpaper_frames::Device;
using wallpaper_frames::SBFProceduralWallpaperClass;

int fail(const std::string& message) {
  std::fprintf(stderr, "wallpaper-thumbnails: %s\n", message.c_str());
  return 1;
}

bool write(const std::shared_ptr<platform::Image>& image, const std::filesystem::path& path) {
  if (!image || !image->writePng(path.string())) {
    std::fprintf(stderr, "wallpaper-thumbnails: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The first preset's representative picture on the device, under the name the class gives there.
bool writeRepresentative(const SBFProceduralWallpaperClass& principal, const platform::Value& first, double moment,
                         wallpaper_frames::Stage& stage, const Device& device, const std::filesystem::path& folder) {
  stage.useDevice(device);
  const std::string name = principal.representativeThumbnailImageName();
  return write(wallpaper_frames::frameAt(principal, first, device.screen, moment, 2), folder / (name + ".png"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wallpaper-thumbnails <bundle folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const wallpaper_frames::Plugin plugin = wallpaper_frames::loadPlugin(folder.string());
  if (plugin.principal == nullptr) return fail(plugin.error);
  const SBFProceduralWallpaperClass& principal = *plugin.principal;
  wallpaper_frames::Stage stage;
  if (!stage.ready()) return fail(stage.error());

  const platform::Rect screen = wallpaper_frames::kTallDevice.screen;
  const platform::Value presets = principal.presetWallpaperOptions();
  const platform::Array* list = presets.array();
  bool ok = list != nullptr && !list->empty();
  double firstMoment = wallpaper_frames::kFirstCandidate;
  for (std::size_t i = 0; ok && i < list->size(); ++i) {
    const platform::Value& preset = (*list)[i];
    const std::string name = preset[kThumbnailNameKey].stringOr();
    if (name.empty()) {
      ok = false;
      break;
    }
    const double moment = wallpaper_frames::liveliestMoment(principal, preset, screen);
    if (i == 0) firstMoment = moment;
    const auto large = wallpaper_frames::frameAt(principal, preset, screen, moment, 1);
    ok = write(large, folder / (name + "@2x.png")) &&
         write(large->drawnInto({160, 284}, {0, 0, 160, 284}), folder / (name + ".png"));
  }
  if (ok) {
    const platform::Value& first = (*list)[0];
    ok = writeRepresentative(principal, first, firstMoment, stage, wallpaper_frames::kShortDevice, folder) &&
         writeRepresentative(principal, first, firstMoment, stage, wallpaper_frames::kTallDevice, folder);
  }
  if (!ok) return fail("cannot draw the thumbnails of " + folder.string());
  std::printf("wallpaper-thumbnails: %s: %zu presets\n", folder.c_str(), list->size());
  return 0;
}
