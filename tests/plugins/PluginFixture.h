#pragma once
// What the plug-in tests share: the built bundles loaded as the home screen loads them (dlopen of the
// library that Info.plist names, then the entry point), a manual clock made before any wallpaper, a
// device root of their own, the console captured (samples are logged while detection is open), and
// the views and emitters inside a wallpaper, reached through the platform's own types.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestSupport.h"
#include "platform/animation/EmitterCell.h"
#include "platform/animation/EmitterLayer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/springboard/ProceduralWallpaper.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

namespace plugins_test {

using springboard::SBFProceduralWallpaper;
using springboard::SBFProceduralWallpaperClass;

// The built bundle of a plug-in ("Halvenor" gives build/bundles/Halvenor.bundle).
std::string builtBundle(const std::string& name);
// The principal class of the bundle at that folder, loaded once per folder and kept loaded.
const SBFProceduralWallpaperClass& principalClassOf(const std::string& bundleFolder);
inline const SBFProceduralWallpaperClass& builtClass(const std::string& name) {
  return principalClassOf(builtBundle(name));
}

class PluginTest : public testing::Test {
 protected:
  // A wallpaper of the built plug-in with a phone's screen as its frame.
  std::shared_ptr<SBFProceduralWallpaper> make(const std::string& name, platform::Rect frame = {0, 0, 320, 568});
  // Hands a sample to every running motion manager and lets the handlers and the main queue run.
  void shake();
  void sample(double x, double y, double z);
  void settle();
  // Moves the clock to `seconds` (from its start).
  void runTo(double seconds);

  platform::dispatch::ManualClock clock_;
  testing_support::TemporaryDeviceRoot root_;
  testing_support::ConsoleCapture console_;
};

// The hosted renderer: the wallpaper's only subview.
ui::View& hostedView(SBFProceduralWallpaper& wallpaper);
// A fireworks wallpaper's emitter layer and its image views (back, front).
ui::EmitterLayer& fireworksEmitter(SBFProceduralWallpaper& wallpaper);
ui::ImageView& fireworksImage(SBFProceduralWallpaper& wallpaper, bool front);
// The fire sign's fire cell and its front image view.
ui::EmitterCell& fireCell(SBFProceduralWallpaper& wallpaper);
ui::ImageView& fireSignFront(SBFProceduralWallpaper& wallpaper);
// The resource name of the picture an image view shows ("" for none).
std::string pictureOf(const ui::ImageView& view);

}  // namespace plugins_test
