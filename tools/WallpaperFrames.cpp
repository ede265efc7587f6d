// Frames of a wallpaper plug-in on a manual clock, for the build-time tools.

#include "tools/WallpaperFrames.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace wallpaper_frames {

namespace {

// From 3 s to 8 s, this gives 76 candidate moments (75 steps of 1/15 s).
constexpr double kCandidateStep = 1.0 / 15;
// Each candidate step is two frame steps.
constexpr double kFrameStep = 1.0 / 30;
// Where the stage's root keeps what the cameras see, as a device root does.
constexpr const char* kCameraPictures = "/Developer/Camera";

}  // namespace

Plugin loadPlugin(const std::string& bundleFolder) {
  const auto bundle = platform::Bundle::bundleWithPath(bundleFolder);
  const auto executable = bundle ? bundle->executablePath() : std::nullopt;
  if (!executable) return {nullptr, bundleFolder + " is no bundle with an executable"};
  // RTLD_NOW resolves every symbol while loading, so a missing one fails here rather than while
  // drawing. The library is never closed, so the returned class pointer stays valid.
  void* library = dlopen(executable->c_str(), RTLD_NOW | RTLD_LOCAL);  // kept until the process ends
  if (library == nullptr) return {nullptr, "cannot load " + *executable + ": " + dlerror()};
  using EntryPoint = const SBFProceduralWallpaperClass* (*)();
  const auto entry = reinterpret_cast<EntryPoint>(dlsym(library, kSBFProceduralWallpaperEntryPoint));
  const SBFProceduralWallpaperClass* principal = entry != nullptr ? entry() : nullptr;
  // The version must match exactly. Only the three methods that drawing needs are checked for
  // null.
  if (principal == nullptr || principal->version != springboard::kProceduralWallpaperClassVersion ||
      principal->initWithFrame == nullptr || principal->presetWallpaperOptions == nullptr ||
      principal->representativeThumbnailImageName == nullptr) {
    return {nullptr, *executable + " has no principal class these tools know"};
  }
  return {principal, {}};
}

// --- the stage ---

Stage::Stage(const std::string& cameraPictures) {
  // Replaces the log sink with one that drops every line for the stage's lifetime; the destructor
  // restores the previous sink, even when construction stopped early.
  previousSink_ = platform::setLogSink([](std::string_view) {});
  root_ = platform::fs::makeTemporaryDirectory("wallpaper-frames");
  // On failure, error_ makes ready() false and the device root is never set.
  if (root_.empty()) {
    error_ = "cannot make a temporary device root";
    return;
  }
  platform::DevicePath::setRoot(root_);
  if (!cameraPictures.empty()) {
    // The pictures go to <root>/Developer/Camera, so the Developer folder is made first.
    const std::string target = root_ + kCameraPictures;
    if (!platform::fs::isDirectory(cameraPictures) ||
        !platform::fs::createDirectory(platform::fs::deletingLastPathComponent(target)) ||
        !platform::fs::copyItem(cameraPictures, target)) {
      error_ = "cannot copy the camera pictures of " + cameraPictures;
      return;
    }
    cameras_ = true;
  }
  // cameras_ must already be settled here, because useDevice reads it to decide whether the
  // profile names cameras.
  useDevice(kTallDevice);
  platform::gui::ensureApplication();
}

// The profile is reloaded after the root is reset, so nothing still reads from the removed folder.
Stage::~Stage() {
  if (!root_.empty()) platform::fs::removeItem(root_);
  platform::DevicePath::resetRoot();
  platform::DeviceProfile::reload();
  platform::setLogSink(std::move(previousSink_));
}

void Stage::useDevice(const Device& device) {
  platform::Dictionary profile;
  profile.set("HardwareModel", platform::Value(device.model));
  profile.set("ScreenWidth", platform::Value(device.screen.width()));
  profile.set("ScreenHeight", platform::Value(device.screen.height()));
  profile.set("ScreenScale", platform::Value(2.0));
  platform::Dictionary cameras;
  if (cameras_) {
    cameras.set("Back", platform::Value(std::string(kCameraPictures) + "/back"));
    cameras.set("Front", platform::Value(std::string(kCameraPictures) + "/front.jpg"));
  }
  profile.set("Cameras", platform::Value(std::move(cameras)));
  // The screen scale is always 2. Without camera pictures, the Cameras entry is an empty
  // dictionary.
  platform::Value(profile).writeToFile(root_ + "/device.plist");
  platform::DeviceProfile::reload();
}

// --- frames ---

double lightOf(const platform::Image& image, std::optional<platform::Rect> pixels) {
  // The rectangle is rounded and clamped to the image, so a region partly outside counts only its
  // inside pixels, and one wholly outside gives 0.
  const int left = pixels ? std::max(0, static_cast<int>(std::lround(pixels->minX()))) : 0;
  const int top = pixels ? std::max(0, static_cast<int>(std::lround(pixels->minY()))) : 0;
  const int right =
      pixels ? std::min(image.pixelWidth(), static_cast<int>(std::lround(pixels->maxX()))) : image.pixelWidth();
  const int bottom =
      pixels ? std::min(image.pixelHeight(), static_cast<int>(std::lround(pixels->maxY()))) : image.pixelHeight();
  double sum = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const std::uint32_t p = image.pixel(x, y);
      // Takes the largest of bits 16–23, 8–15 and 0–7 and ignores the top byte: 0xFF2040A0 adds
      // 0xA0, or 160.
      sum += std::max({(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff});
    }
  }
  return sum;
}

// When initWithFrame gives no wallpaper, the options and start are skipped and valid() is false.
Run::Run(const SBFProceduralWallpaperClass& principal, const platform::Value& preset, platform::Rect screen) {
  wallpaper_ = principal.initWithFrame(screen);
  if (!wallpaper_) return;
  wallpaper_->setWallpaperOptions(preset);
  wallpaper_->setAnimating(true);
}

Run::~Run() {
  if (wallpaper_) wallpaper_->setAnimating(false);
  wallpaper_.reset();
  clock_.advance(0);
}

// Advances in whole frame steps while they fit, then one partial step for the rest. A target at or
// before now advances nothing, so time never runs back.
void Run::runTo(double seconds) {
  while (clock_.now() + kFrameStep <= seconds) clock_.advance(kFrameStep);
  if (clock_.now() < seconds) clock_.advance(seconds - clock_.now());
}

std::shared_ptr<platform::Image> Run::render(double scale) const {
  return wallpaper_ ? ui::renderView(*wallpaper_->view(), scale) : nullptr;
}

double liveliestMoment(const SBFProceduralWallpaperClass& principal, const platform::Value& preset,
                       platform::Rect screen, std::optional<platform::Rect> region, double last) {
  Run run(principal, preset, screen);
  // Because bestLight starts at -1, the first candidate is always taken. The strict comparison
  // keeps the earliest of equal frames. A run without a wallpaper renders nothing, scores 0 every
  // time, and so yields kFirstCandidate.
  double best = kFirstCandidate, bestLight = -1;
  // The small tolerance keeps `last` among the candidates despite the rounding of repeated 1/15
  // additions.
  for (double t = kFirstCandidate; t <= last + 1e-9; t += kCandidateStep) {
    run.runTo(t);
    const auto frame = run.render(1);
    // The region is passed unchanged as the pixel rectangle of a frame rendered at scale 1.
    const double light = frame ? lightOf(*frame, region) : 0;
    if (light > bestLight) best = t, bestLight = light;
  }
  return best;
}

std::shared_ptr<platform::Image> frameAt(const SBFProceduralWallpaperClass& principal, const platform::Value& preset,
                                         platform::Rect screen, double seconds, double scale) {
  // A fresh run for each call, so the frame does not depend on earlier calls.
  Run run(principal, preset, screen);
  if (!run.valid()) return nullptr;
  run.runTo(seconds);
  return run.render(scale);
}

}  // namespace wallpaper_frames
