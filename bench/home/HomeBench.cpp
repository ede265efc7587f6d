// The home screen's benchmark: every wallpaper bundle that the build made, loaded and shown through
// the home screen's own path (dlopen, the principal class, the view tree with its strip hidden,
// the emitters, the compositing of the whole screen) at 640 x 1136 for 300 frames of 1/60 s on the
// manual clock. The fireworks (Halvenor, Murdelle) run their shake burst (birth rate 8.0), the fire
// sign (Brenquil) burns at amount 4.0 (a touch at the top of the screen); the camera (Ostrelid) sees
// what run-device's cameras see (the build's pictures: a desk with a QR card behind, a room in
// front) on three presets: reading codes with the card in view (its alert comes up and stays),
// reading codes with none in view, and reading none; others run as they are.
// Each is timed on one core (every thread pinned, the emitters drawing on one thread) and again on
// all cores; a frame is the clock's step (timers, simulation, camera pictures and the code reader's
// work, wherever it runs) and the drawing of the screen, when the screen's window would draw it (a
// frame in which nothing changed is not drawn: it costs only the clock's step). Printed per scene
// and mode: the median, 99th percentile and worst frame and the CPU time a frame costs summed over
// every thread (ScreenFrames.h has the targets); for the camera also its share of one core.
//
//   home_bench [--frames N] [--png FOLDER] [--cores one|all] [BUNDLE FOLDER ...]
//
// --cores times only one of the two ways (for a profiler); the default is both.
//
// The bundles are looked for in the folders given, else in the build tree's bundle folders.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "OneCore.h"
#include "ScreenFrames.h"
#include "device/home/HomeScreenController.h"
#include "device/home/WallpaperBundle.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/host/ScriptDriver.h"

namespace {

namespace fs = std::filesystem;

constexpr double kWarmUp = 4.0;          // seconds of show before the timed frames
constexpr double kFireWarmUp = 8.0;      // the fire reaches its full height

constexpr const char* kCamera = "Ostrelid";

enum class Scene { AsItIs, ShakeBurst, FireAmountFour };

Scene sceneOf(const std::string& identifier) {
  if (identifier == "Halvenor" || identifier == "Murdelle") return Scene::ShakeBurst;
  if (identifier == "Brenquil") return Scene::FireAmountFour;
  return Scene::AsItIs;
}

const char* describe(Scene scene) {
  switch (scene) {
    case Scene::ShakeBurst: return "shake burst, birth rate 8.0";
    case Scene::FireAmountFour: return "fire at amount 4.0";
    case Scene::AsItIs: return "as it runs";
  }
  return "";
}

// The presets a wallpaper is timed with, and what each shows.
std::vector<std::pair<int, std::string>> presetsOf(const home::InstalledWallpaper& wallpaper) {
  if (wallpaper.identifier != kCamera) return {{1, describe(sceneOf(wallpaper.identifier))}};
  return {{1, "reading codes, the QR card in view: its alert stays up"},
          {2, "reading codes, the front camera: no code in view"},
          {3, "reading no code"}};
}

bench::FrameFigures run(home::HomeScreenController& home, ui::Window& window, const home::InstalledWallpaper& wallpaper,
                        int preset, int frames, const std::string& pngPath) {
  platform::dispatch::ManualClock& clock = *platform::dispatch::ManualClock::current();
  home.choose(home::WallpaperChoice{wallpaper.identifier, preset});
  ui::host::ScriptDriver driver;
  const Scene scene = sceneOf(wallpaper.identifier);
  if (scene == Scene::FireAmountFour) driver.run("tap 160 0");  // the flame's height follows the touch
  clock.advance(scene == Scene::FireAmountFour ? kFireWarmUp : kWarmUp);
  window.layoutIfNeeded();
  ui::renderScreen();
  if (scene == Scene::ShakeBurst) driver.run("shake");  // handled before the command returns
  const bench::FrameFigures figures = bench::timeScreenFrames(window, frames, pngPath);
  while (const auto alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
  home.choose(std::nullopt);
  clock.advance(1);  // the burst's timers run out
  return figures;
}

std::vector<std::string> defaultFolders() {
  return {std::string(BUILD_DIR) + "/bundles", std::string(BUILD_DIR) + "/System/Library/ProceduralWallpaper"};
}

// The cameras run-device gives a device: the build's pictures, linked into the root.
platform::Value cameras(const std::string& root) {
  const fs::path pictures = fs::path(BUILD_DIR) / "resources" / "camera";
  std::error_code error;
  fs::create_directories(fs::path(root) / "Developer", error);
  fs::create_directory_symlink(pictures, fs::path(root) / "Developer" / "Camera", error);
  return platform::Dictionary{{"Back", "/Developer/Camera/back"}, {"Front", "/Developer/Camera/front.jpg"}};
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  std::string pngFolder;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      pngFolder = argv[++i];
    } else if (std::strcmp(argv[i], "--cores") == 0 && i + 1 < argc && bench::chooseCores(argv[i + 1])) {
      ++i;
    } else {
      folders.push_back(argv[i]);
    }
  }
  if (folders.empty()) folders = defaultFolders();

  // A device root of the bench's own: a phone's profile and the bundles found, linked in.
  const std::string root = platform::fs::makeTemporaryDirectory("home-bench");
  platform::DevicePath::setRoot(root);
  platform::Value(platform::Dictionary{{"HardwareModel", "iPhone6,1"}, {"ScreenWidth", 320.0},
                                       {"ScreenHeight", 568.0}, {"ScreenScale", 2.0}, {"Cameras", cameras(root)}})
      .writeToFile(root + "/device.plist");
  platform::DeviceProfile::reload();
  const std::string installed = platform::DevicePath::resolve(home::kProceduralWallpaperFolder);
  fs::create_directories(installed);
  for (const std::string& folder : folders) {
    for (const std::string& bundle : home::wallpaperBundleFolders(folder)) {
      if (!home::inspectWallpaperBundle(bundle).value) continue;
      std::error_code error;
      fs::create_directory_symlink(fs::absolute(bundle), fs::path(installed) / fs::path(bundle).filename(), error);
    }
  }
  platform::setLogSink([](std::string_view) {});  // the wallpapers' console lines are not figures

  platform::gui::ensureApplication();
  platform::dispatch::ManualClock clock;
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  auto home = std::make_shared<home::HomeScreenController>();
  window->setRootViewController(home);
  window->makeKeyAndVisible();
  home->start();
  if (home->installed().empty()) {
    std::printf("home_bench: no wallpaper bundles in");
    for (const auto& folder : folders) std::printf(" %s", folder.c_str());
    std::printf("; build the plug-ins first\n");
    platform::fs::removeItem(root);
    return 0;
  }

  std::printf("Machine: %s\n", bench::machineLoad().c_str());
  {
    const bench::OneCore pinned;
    const bench::FrameFigures stock = bench::timeScreenFrames(*window, frames, "", bench::DrawRule::EveryFrame);
    std::printf("the home screen without a wallpaper (stock background), one core: median %.3f ms, "
                "cpu %.3f ms a frame\n", stock.median, stock.cpu);
  }
  for (const home::InstalledWallpaper& wallpaper : home->installed()) {
    for (const auto& [preset, what] : presetsOf(wallpaper)) {
      std::printf("\n%s (%s, preset %d): %d frames of 640 x 1136 through the home screen\n",
                  wallpaper.identifier.c_str(), what.c_str(), preset, frames);
      const std::string png = pngFolder.empty() ? ""
                                                : pngFolder + "/home-" + wallpaper.identifier + "-" +
                                                      std::to_string(preset) + ".png";
      bench::reportOnOneCoreAndAll(
          [&, preset = preset](const std::string& path) { return run(*home, *window, wallpaper, preset, frames, path); },
          png);
    }
  }
  std::printf("\nMachine: %s\n", bench::machineLoad().c_str());
  window->setHidden(true);
  home.reset();
  platform::fs::removeItem(root);
  return 0;
}
