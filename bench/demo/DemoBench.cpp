// The demo screen's benchmark: the application's demo screen (ShowWallViewController) pushed on a
// navigation controller as the detail screen pushes it, with the built Tapestra.app as the main
// bundle, drawn whole at 640 x 1136 (the live view, its emitters, the lock layer with the clock and
// the shimmering slide text) for 300 frames of 1/60 s on the manual clock (for the fireworks, the
// five seconds of the burst):
//
//   fireworks at the shake burst   the first theme, a shake delivered (birth rate 8.0)
//   fire sign, largest flame       the fire at amount 4.0, the renderer's largest (a touch at the
//                                  top; on the demo screen the lock layer takes the touches, so
//                                  the amount is set directly)
//   fireworks burst, home screen   the first scene unlocked: the five-page home screen and the
//                                  dock over the burst
//
// A frame is the clock's step (timers, simulation), layout and the drawing of the screen. Each is
// timed on one core (every thread pinned, the emitters drawing on one thread) and on all cores;
// printed are the median, 99th percentile and worst frame and the CPU time a frame costs summed
// over every thread, with the targets (ScreenFrames.h) and the machine's load.
//
//   demo_bench [--frames N] [--png FOLDER] [--cores one|all]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ScreenFrames.h"
#include "app/DynamicWall/ShowWall/ShowWallViewController.h"
#include "app/DynamicWall/SignFire/SignFireview.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DevicePath.h"
#include "platform/foundation/DeviceProfile.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GuiApplication.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/host/ScriptDriver.h"
#include "shared/tables/CreativeWallpapers.h"

namespace {

constexpr double kWarmUp = 2.0;      // seconds of rockets before the shake
constexpr double kFireWarmUp = 8.0;  // the fire reaches its full height
constexpr float kLargestFlame = 4.0f;

enum class Scene { FireworksBurst, LargestFlame, FireworksBurstUnlocked };

// The demo screen of a scene pushed and set going; the figures of `frames` frames after it.
bench::FrameFigures run(ui::Window& window, ui::NavigationController& navigation, Scene scene, int frames,
                        const std::string& pngPath) {
  platform::dispatch::ManualClock& clock = *platform::dispatch::ManualClock::current();
  ui::host::ScriptDriver driver;
  auto demo = std::make_shared<ShowWallViewController>();
  demo->addWallpaperBackground(scene == Scene::LargestFlame ? CreativeWallpapers::kFireSign
                                                            : CreativeWallpapers::kFireworksFirstTheme);
  navigation.pushViewController(demo, false);
  if (scene == Scene::LargestFlame) {
    static_cast<SignFireview&>(*demo->liveView()).setFireAmount(kLargestFlame);
    clock.advance(kFireWarmUp);
  } else {
    if (scene == Scene::FireworksBurstUnlocked) driver.run("pan 20 300 300 300 0.3");
    clock.advance(kWarmUp);
    driver.run("shake");  // the timed frames are the burst's five seconds
  }
  window.layoutIfNeeded();
  ui::renderScreen();
  const bench::FrameFigures figures = bench::timeScreenFrames(window, frames, pngPath);
  navigation.popViewControllerAnimated(false);
  demo.reset();
  clock.advance(10);  // what the scene left running runs out
  return figures;
}

const char* describe(Scene scene) {
  switch (scene) {
    case Scene::FireworksBurst:
      return "fireworks (first theme) at the shake burst, lock screen";
    case Scene::LargestFlame:
      return "fire sign at its largest flame (amount 4.0), lock screen";
    case Scene::FireworksBurstUnlocked:
      return "fireworks (first theme) at the shake burst, home screen";
  }
  return "";
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 300;
  std::string pngFolder;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
      pngFolder = argv[++i];
    } else if (std::strcmp(argv[i], "--cores") == 0 && i + 1 < argc && bench::chooseCores(argv[i + 1])) {
      ++i;
    } else {
      std::fprintf(stderr, "usage: demo_bench [--frames N] [--png FOLDER] [--cores one|all]\n");
      return 2;
    }
  }

  // A device root of the bench's own with a phone's profile; the built application's bundle.
  const std::string root = platform::fs::makeTemporaryDirectory("demo-bench");
  platform::DevicePath::setRoot(root);
  platform::Value(platform::Dictionary{{"HardwareModel", "iPhone6,1"},
                                       {"SystemVersion", "7.1"},
                                       {"ScreenWidth", 320.0},
                                       {"ScreenHeight", 568.0},
                                       {"ScreenScale", 2.0}})
      .writeToFile(root + "/device.plist");
  platform::DeviceProfile::reload();
  platform::Bundle::setMainBundlePath(TAPESTRA_APP_BUNDLE);
  platform::setLogSink([](std::string_view) {});  // the accelerometer's console lines are no figures

  platform::gui::ensureApplication();
  platform::dispatch::ManualClock clock;
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  navigation->setNavigationBarHidden(true);
  window->setRootViewController(navigation);
  window->makeKeyAndVisible();

  std::printf("Machine: %s\n", bench::machineLoad().c_str());
  for (const Scene scene : {Scene::FireworksBurst, Scene::LargestFlame, Scene::FireworksBurstUnlocked}) {
    std::printf("\n%s: %d frames of 640 x 1136, the whole screen\n", describe(scene), frames);
    const std::string png =
        pngFolder.empty() ? "" : pngFolder + "/demo-" + std::to_string(static_cast<int>(scene)) + ".png";
    bench::reportOnOneCoreAndAll(
        [&](const std::string& path) { return run(*window, *navigation, scene, frames, path); }, png);
  }
  std::printf("\nMachine: %s\n", bench::machineLoad().c_str());
  window->setHidden(true);
  navigation.reset();
  platform::fs::removeItem(root);
  return 0;
}
