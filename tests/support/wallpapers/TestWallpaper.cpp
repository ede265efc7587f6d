// A wallpaper plug-in for the home screen's tests, built into several bundles by CMake:
//
//   TintTest      two presets; its view fills the screen with the preset's colour (kTintColors)
//                 and records every call of the home screen in the device's
//                 "/var/mobile/Library/Logs/TintTest.calls" (one line each)
//   CrashTest     crashes in initWithFrame
//   NoEntryTest   exports no entry point
//   BadInfoTest   a TintTest whose Info.plist names another principal class
//   ThrowTest     throws from setWallpaperOptions
//   HangTest      never returns from initWithFrame (a loop)
//   StaticHangTest  never returns from a static initialiser (it runs at dlopen)
//   HogTest       allocates without end in initWithFrame (64 MB blocks, each written to); it gives
//                 up 512 MB past the host's data limit, at 2 GB without one, so that a host
//                 without a memory limit fails a test, not the machine
//   DrawHangTest  a TintTest with an animation step (a main-queue timer, 10 a second, while it
//                 animates) that never returns once the wallpaper has been animating for 1.5 s
//                 (after its first frames)
//   LateCrashTest a TintTest that, once loaded, crashes the host 0.3 s later from a thread of its
//                 own (no code of it runs then: safe mode cannot tell that it was this bundle)
//   ForkTest      a TintTest that forks in initWithFrame two children that ignore and block SIGTERM,
//                 SIGINT and SIGHUP and wait for ever, the second in a session of its own (out of
//                 the host's process group); each pid recorded ("forked <pid>")
//   DrawCrashTest a DrawHangTest that crashes (SIGSEGV) in its animation step instead
//   DrawExitTest  a DrawHangTest that ends the host with _exit(0) in its animation step instead
//   ManyPresetsTest  a TintTest with 100,000 presets (thumbnails for the first two only)
//
// TEST_WALLPAPER_NAME names the class; TEST_WALLPAPER_CRASH, TEST_WALLPAPER_THROW,
// TEST_WALLPAPER_NO_ENTRY_POINT, TEST_WALLPAPER_HANG, TEST_WALLPAPER_STATIC_HANG,
// TEST_WALLPAPER_HOG, TEST_WALLPAPER_DRAW_HANG, TEST_WALLPAPER_DRAW_CRASH, TEST_WALLPAPER_DRAW_EXIT,
// TEST_WALLPAPER_LATE_CRASH and TEST_WALLPAPER_FORK choose the faults; TEST_WALLPAPER_PRESETS the
// number of presets (2).

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"

#include "platform/foundation/DevicePath.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/SharedSelf.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/View.h"

namespace {

constexpr const char* kName = TEST_WALLPAPER_NAME;

#if defined(TEST_WALLPAPER_DRAW_HANG) || defined(TEST_WALLPAPER_DRAW_CRASH) || defined(TEST_WALLPAPER_DRAW_EXIT)
#define TEST_WALLPAPER_DRAW_FAULT
#endif
#ifndef TEST_WALLPAPER_PRESETS
#define TEST_WALLPAPER_PRESETS 2
#endif

// The colours of presets 1 and 2 (0xRRGGBB); any other index shows kOtherColor.
constexpr std::uint32_t kTintColors[] = {0xcc1a1a, 0x1a9933};
constexpr std::uint32_t kOtherColor = 0x808080;
// How long a wallpaper of a drawing fault animates before its step meets the fault: past its
// first frames (the home screen trusts it after three, 0.75 s).
[[maybe_unused]] constexpr double kDrawFaultSeconds = 1.5;

// Spins for ever (the compiler may not drop a loop with volatile accesses).
[[noreturn, maybe_unused]] void spin() {
  volatile unsigned long turns = 0;
  for (;;) turns = turns + 1;
}

#ifdef TEST_WALLPAPER_STATIC_HANG
[[maybe_unused]] const bool staticHang = (spin(), true);
#endif

#ifdef TEST_WALLPAPER_LATE_CRASH
[[maybe_unused]] const bool lateCrash = [] {
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    *static_cast<volatile int*>(nullptr) = 1;
  }).detach();
  return true;
}();
#endif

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

  std::shared_ptr<ui::View> view() override { return platform::sharedSelf(*this); }
  void setAnimating(bool animating) override {
    record(std::string("setAnimating ") + (animating ? "YES" : "NO"));
    animatingSince_ = animating ? platform::dispatch::now() : -1;
#ifdef TEST_WALLPAPER_DRAW_FAULT
    if (animating) step();
#endif
  }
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
#ifdef TEST_WALLPAPER_DRAW_FAULT
  void step() {
    if (animatingSince_ < 0) return;
    if (platform::dispatch::now() - animatingSince_ >= kDrawFaultSeconds) {
#if defined(TEST_WALLPAPER_DRAW_HANG)
      record("step: hanging");
      spin();
#elif defined(TEST_WALLPAPER_DRAW_CRASH)
      record("step: crashing");
      *static_cast<volatile int*>(nullptr) = 1;
#else
      record("step: exiting");
      ::_exit(0);
#endif
    }
    setNeedsDisplay();
    stepTimer_.start(0.1, [this] { step(); });  // stopped with the view
  }
  platform::dispatch::OwnedTimer stepTimer_;
#endif

  springboard::SBFProceduralWallpaperDelegate* delegate_ = nullptr;  // not owned
  double animatingSince_ = -1;  // dispatch clock; -1 while not animating
};

std::string identifier() { return kName; }

platform::Value presetWallpaperOptions() {
  platform::Array presets;
  for (int i = 1; i <= TEST_WALLPAPER_PRESETS; ++i) {
    presets.push_back(platform::Dictionary{
        {"kSBUIMagicWallpaperThumbnailNameKey", std::string(kName) + "thumb" + std::to_string(i)},
        {"index", std::to_string(i)}});
  }
  return presets;
}

std::shared_ptr<platform::Image> thumbnailImageForOptions(const platform::Value& options) {
  const std::string index = options["index"].stringOr();
  if (index != "1" && index != "2" && !index.empty()) return nullptr;
  const std::uint32_t rgb = index == "2" ? kTintColors[1] : kTintColors[0];
  const std::vector<std::uint32_t> pixels(90 * 160, 0xff000000u | rgb);
  return platform::Image::fromArgb(90, 160, pixels, 2);
}

#ifdef TEST_WALLPAPER_FORK
// A child of the host that no polite signal ends. Only async-signal-safe calls in the child.
void forkLingeringChild(bool sessionOfItsOwn) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (sessionOfItsOwn) ::setsid();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigset_t blocked;
    sigemptyset(&blocked);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      ::sigaction(signal, &ignore, nullptr);
      sigaddset(&blocked, signal);
    }
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    for (;;) ::pause();
  }
  record("forked " + std::to_string(pid));
}
#endif

std::shared_ptr<springboard::SBFProceduralWallpaper> initWithFrame(platform::Rect frame) {
#ifdef TEST_WALLPAPER_FORK
  forkLingeringChild(false);
  forkLingeringChild(true);
#endif
#ifdef TEST_WALLPAPER_CRASH
  record("initWithFrame: crashing");
  *static_cast<volatile int*>(nullptr) = 1;
#endif
#ifdef TEST_WALLPAPER_HANG
  record("initWithFrame: hanging");
  spin();
#endif
#ifdef TEST_WALLPAPER_HOG
  record("initWithFrame: allocating");
  static std::vector<std::unique_ptr<char[]>> kept;
  constexpr std::size_t kBlock = std::size_t{64} << 20;
  struct rlimit limit {};
  const bool limited = ::getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
  const std::size_t enough = limited ? static_cast<std::size_t>(limit.rlim_cur) + (std::size_t{512} << 20)
                                     : std::size_t{2} << 30;
  for (std::size_t total = 0; total < enough; total += kBlock) {
    kept.push_back(std::make_unique<char[]>(kBlock));
    std::memset(kept.back().get(), 1, kBlock);
  }
  record("initWithFrame: gave up allocating");
  kept.clear();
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
