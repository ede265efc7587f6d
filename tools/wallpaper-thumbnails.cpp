// wallpaper-thumbnails <bundle folder>
//
// Draws a plug-in bundle's thumbnails from the wallpaper itself, as the home screen would show it:
// loads the bundle's library through its entry point, and for each preset makes the wallpaper
// (initWithFrame:), applies the preset, starts it and lets it run on a manual clock, choosing the
// liveliest moment (the frame with the most light) between 3 and 8 seconds in. It writes
//
//   "<thumbnail name>.png"       160 by 284 pixels, and "<thumbnail name>@2x.png", 320 by 568
//   the first preset's representative pictures under the names the class gives on an iPhone 4S
//   (640 by 960 pixels, the wallpaper on the 4S's 320 by 480 point screen) and on an iPhone 5s
//   (640 by 1136); the thumbnails are drawn on the iPhone 5s too
//
// into the bundle folder. The manual clock starts at 12:00 UTC, which a clock shows in the time zone
// of the environment (TZ). The same bundle (and zone) always gives the same pictures.

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

using springboard::kThumbnailNameKey;
using springboard::SBFProceduralWallpaperClass;

constexpr double kFirstCandidate = 3.0;
constexpr double kLastCandidate = 8.0;
constexpr double kCandidateStep = 1.0 / 15;
constexpr double kFrameStep = 1.0 / 30;
const platform::Rect kTallScreen{0, 0, 320, 568};
const platform::Rect kShortScreen{0, 0, 320, 480};

int fail(const std::string& message) {
  std::fprintf(stderr, "wallpaper-thumbnails: %s\n", message.c_str());
  return 1;
}

// Light in a frame: the sum of every pixel's brightest channel.
double lightOf(const platform::Image& image) {
  double sum = 0;
  for (int y = 0; y < image.pixelHeight(); ++y) {
    for (int x = 0; x < image.pixelWidth(); ++x) {
      const std::uint32_t p = image.pixel(x, y);
      sum += std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff});
    }
  }
  return sum;
}

// A fresh wallpaper with the preset, started, on a manual clock of its own. Time runs in frame steps
// (the emitters advance in fixed steps, so the steps do not change what is drawn).
class Run {
 public:
  Run(const SBFProceduralWallpaperClass& principal, const platform::Value& preset, platform::Rect frame) {
    wallpaper_ = principal.initWithFrame(frame);
    if (!wallpaper_) return;
    wallpaper_->setWallpaperOptions(preset);
    wallpaper_->setAnimating(true);
  }
  ~Run() {
    if (wallpaper_) wallpaper_->setAnimating(false);
    wallpaper_.reset();
    clock_.advance(0);
  }
  bool valid() const { return wallpaper_ != nullptr; }
  void runTo(double seconds) {
    while (clock_.now() + kFrameStep <= seconds) clock_.advance(kFrameStep);
    if (clock_.now() < seconds) clock_.advance(seconds - clock_.now());
  }
  std::shared_ptr<platform::Image> render(double scale) { return ui::renderView(*wallpaper_->view(), scale); }

 private:
  platform::dispatch::ManualClock clock_;
  std::shared_ptr<springboard::SBFProceduralWallpaper> wallpaper_;
};

double liveliestMoment(const SBFProceduralWallpaperClass& principal, const platform::Value& preset) {
  Run run(principal, preset, kTallScreen);
  double best = kFirstCandidate, bestLight = -1;
  for (double t = kFirstCandidate; t <= kLastCandidate + 1e-9; t += kCandidateStep) {
    run.runTo(t);
    const auto frame = run.render(1);
    const double light = frame ? lightOf(*frame) : 0;
    if (light > bestLight) best = t, bestLight = light;
  }
  return best;
}

std::shared_ptr<platform::Image> frameAt(const SBFProceduralWallpaperClass& principal, const platform::Value& preset,
                                         platform::Rect screen, double seconds, double scale) {
  Run run(principal, preset, screen);
  if (!run.valid()) return nullptr;
  run.runTo(seconds);
  return run.render(scale);
}

bool write(const std::shared_ptr<platform::Image>& image, const std::filesystem::path& path) {
  if (!image || !image->writePng(path.string())) {
    std::fprintf(stderr, "wallpaper-thumbnails: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The devices the pictures are drawn on: the thumbnails and the tall representative picture on an
// iPhone 5s, the short one on an iPhone 4S (a wallpaper may size itself to the main screen or
// place itself by the device class, as the clock does).
struct Device {
  const char* model;
  platform::Rect screen;
};
const Device kTallDevice{"iPhone6,1", kTallScreen};
const Device kShortDevice{"iPhone4,1", kShortScreen};

// Makes the device root's profile that of the device.
void useDevice(const std::string& root, const Device& device) {
  platform::Dictionary profile;
  profile.set("HardwareModel", platform::Value(device.model));
  profile.set("ScreenWidth", platform::Value(device.screen.width()));
  profile.set("ScreenHeight", platform::Value(device.screen.height()));
  profile.set("ScreenScale", platform::Value(2.0));
  platform::Value(profile).writeToFile(root + "/device.plist");
  platform::DeviceProfile::reload();
}

// The first preset's representative picture on the device, under the name the class gives there.
bool writeRepresentative(const SBFProceduralWallpaperClass& principal, const platform::Value& first, double moment,
                         const std::string& root, const Device& device, const std::filesystem::path& folder) {
  useDevice(root, device);
  const std::string name = principal.representativeThumbnailImageName();
  return write(frameAt(principal, first, device.screen, moment, 2), folder / (name + ".png"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wallpaper-thumbnails <bundle folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  const auto bundle = platform::Bundle::bundleWithPath(folder.string());
  const auto executable = bundle ? bundle->executablePath() : std::nullopt;
  if (!executable) return fail(folder.string() + " is no bundle with an executable");
  void* library = dlopen(executable->c_str(), RTLD_NOW | RTLD_LOCAL);  // kept until the process ends
  if (library == nullptr) return fail(std::string("cannot load ") + *executable + ": " + dlerror());
  using EntryPoint = const SBFProceduralWallpaperClass* (*)();
  const auto entry = reinterpret_cast<EntryPoint>(dlsym(library, kSBFProceduralWallpaperEntryPoint));
  const SBFProceduralWallpaperClass* principal = entry != nullptr ? entry() : nullptr;
  if (principal == nullptr || principal->version != springboard::kProceduralWallpaperClassVersion ||
      principal->initWithFrame == nullptr || principal->presetWallpaperOptions == nullptr ||
      principal->representativeThumbnailImageName == nullptr) {
    return fail(*executable + " has no principal class this tool knows");
  }

  platform::setLogSink([](std::string_view) {});  // the wallpapers' console lines (samples) are noise here
  const std::string root = platform::fs::makeTemporaryDirectory("wallpaper-thumbnails");
  platform::DevicePath::setRoot(root);
  useDevice(root, kTallDevice);
  platform::gui::ensureApplication();

  const platform::Value presets = principal->presetWallpaperOptions();
  const platform::Array* list = presets.array();
  bool ok = list != nullptr && !list->empty();
  double firstMoment = kFirstCandidate;
  for (std::size_t i = 0; ok && i < list->size(); ++i) {
    const platform::Value& preset = (*list)[i];
    const std::string name = preset[kThumbnailNameKey].stringOr();
    if (name.empty()) {
      ok = false;
      break;
    }
    const double moment = liveliestMoment(*principal, preset);
    if (i == 0) firstMoment = moment;
    const auto large = frameAt(*principal, preset, kTallScreen, moment, 1);
    ok = write(large, folder / (name + "@2x.png")) &&
         write(large->drawnInto({160, 284}, {0, 0, 160, 284}), folder / (name + ".png"));
  }
  if (ok) {
    const platform::Value& first = (*list)[0];
    ok = writeRepresentative(*principal, first, firstMoment, root, kShortDevice, folder) &&
         writeRepresentative(*principal, first, firstMoment, root, kTallDevice, folder);
  }
  platform::fs::removeItem(root);
  if (!ok) return fail("cannot draw the thumbnails of " + folder.string());
  std::printf("wallpaper-thumbnails: %s: %zu presets\n", folder.c_str(), list->size());
  return 0;
}
