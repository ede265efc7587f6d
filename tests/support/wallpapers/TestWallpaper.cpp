// A wallpaper plug-in for the home screen's tests, built into several bundles by CMake:
//
//   TintTest      two presets; its view fills the screen with the preset's colour (kTintColors)
//                 and records every call of the home screen in the device's
//                 "/var/mobile/Library/Logs/TintTest.calls" (one line each)
//   CrashTest     crashes in initWithFrame
//   NoEntryTest   exports no entry point
//   BadInfoTest   a TintTest whose Info.plist names another principal class
//   ThrowTest     throws from setWallpaperOptions
//
// TEST_WALLPAPER_NAME names the class; TEST_WALLPAPER_CRASH, TEST_WALLPAPER_THROW and
// TEST_WALLPAPER_NO_ENTRY_POINT choose the faults.

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/View.h"

namespace {

constexpr const char* kName = TEST_WALLPAPER_NAME;

// The colours of presets 1 and 2 (0xRRGGBB); any other index shows kOtherColor.
constexpr std::uint32_t kTintColors[] = {0xcc1a1a, 0x1a9933};
constexpr std::uint32_t kOtherColor = 0x808080;

platform::Color colorOf(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

void record(const std::string& line) {
  const std::string path = platform::DevicePath::resolve(std::string("/var/mobile/Library/Logs/") + kName + ".calls");
  platform::fs::createDirectory(platform::fs::deletingLastPathComponent(path), true);
  std::ofstream(path, std::ios::app) << line << '\n';
}

class TestWallpaper : public ui::View, public springboard::SBFProceduralWallpaper {
 public:
  explicit TestWallpaper(ui::Rect frame) : ui::View(frame) {
    setBackgroundColor(colorOf(kOtherColor));
    record("initWithFrame " + std::to_string(frame.x()) + " " + std::to_string(frame.y()) + " " +
           std::to_string(frame.width()) + " " + std::to_string(frame.height()));
  }
  ~TestWallpaper() override { record("dealloc"); }

  std::shared_ptr<ui::View> view() override { return std::static_pointer_cast<ui::View>(shared_from_this()); }
  void setAnimating(bool animating) override { record(std::string("setAnimating ") + (animating ? "YES" : "NO")); }
  springboard::SBFProceduralWallpaperDelegate* delegate() const override { return delegate_; }
  void setDelegate(springboard::SBFProceduralWallpaperDelegate* delegate) override {
    delegate_ = delegate;
    record(std::string("setDelegate ") + (delegate != nullptr ? "set" : "nil"));
  }
  void setWallpaperOptions(const platform::Value& options) override {
    const std::string index = options["index"].stringOr();
    record("setWallpaperOptions " + index);
#ifdef TEST_WALLPAPER_THROW
    throw std::runtime_error("no such preset here");
#endif
    const int n = index.empty() ? 0 : std::atoi(index.c_str());
    setBackgroundColor(colorOf(n == 1 || n == 2 ? kTintColors[n - 1] : kOtherColor));
  }
  std::string className() const override { return kName; }

 private:
  springboard::SBFProceduralWallpaperDelegate* delegate_ = nullptr;  // not owned
};

std::string identifier() { return kName; }

platform::Value presetWallpaperOptions() {
  platform::Array presets;
  for (int i = 1; i <= 2; ++i) {
    presets.push_back(platform::Dictionary{
        {"kSBUIMagicWallpaperThumbnailNameKey", std::string(kName) + "thumb" + std::to_string(i)},
        {"index", std::to_string(i)}});
  }
  return presets;
}

std::shared_ptr<platform::Image> thumbnailImageForOptions(const platform::Value& options) {
  const std::string index = options["index"].stringOr();
  const std::uint32_t rgb = index == "2" ? kTintColors[1] : kTintColors[0];
  const std::vector<std::uint32_t> pixels(90 * 160, 0xff000000u | rgb);
  return platform::Image::fromArgb(90, 160, pixels, 2);
}

std::shared_ptr<springboard::SBFProceduralWallpaper> initWithFrame(platform::Rect frame) {
#ifdef TEST_WALLPAPER_CRASH
  record("initWithFrame: crashing");
  *static_cast<volatile int*>(nullptr) = 1;
#endif
  return std::make_shared<TestWallpaper>(frame);
}

[[maybe_unused]] const springboard::SBFProceduralWallpaperClass principalClass = [] {
  springboard::SBFProceduralWallpaperClass c;
  c.name = kName;
  c.identifier = identifier;
  c.presetWallpaperOptions = presetWallpaperOptions;
  c.colorChangesSignificantly = [] { return true; };
  c.thumbnailImageForOptions = thumbnailImageForOptions;
  c.thumbnailImageName = [] { return std::string(kName) + "thumb1"; };
  c.initWithFrame = initWithFrame;
  return c;
}();

}  // namespace

#ifndef TEST_WALLPAPER_NO_ENTRY_POINT
extern "C" __attribute__((visibility("default"))) const springboard::SBFProceduralWallpaperClass*
SBFProceduralWallpaperPrincipalClass() {
  return &principalClass;
}
#endif
