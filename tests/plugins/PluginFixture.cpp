/*
 * Loads the built wallpaper plug-ins and drives them through the shared accelerometer and the
 * manual clock. principalClassOf opens a bundle's executable once for each folder path and caches
 * the class that its entry point returns. make, shake, sample and runTo each end in settle, which
 * waits for the motion queue and then runs the clock's pending work. The remaining helpers walk a
 * wallpaper's single hosted view down to particular subviews, layers and emitter cells, and throw
 * when the layout differs.
 */
#include "PluginFixture.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "platform/foundation/Bundle.h"
#include "platform/motion/Accelerometer.h"

namespace plugins_test {

std::string builtBundle(const std::string& name) { return std::string(TAPESTRA_BUNDLES_DIR) + "/" + name + ".bundle"; }

// The static mutex serialises loading so each folder is opened once. The cache key is the folder
// path, so a copy at another path gets its own RTLD_LOCAL library.
const SBFProceduralWallpaperClass& principalClassOf(const std::string& bundleFolder) {
  static std::mutex mutex;
  static std::map<std::string, const SBFProceduralWallpaperClass*> loaded;
  std::lock_guard lock(mutex);
  if (const auto it = loaded.find(bundleFolder); it != loaded.end()) return *it->second;
  const auto bundle = platform::Bundle::bundleWithPath(bundleFolder);
  const auto executable = bundle ? bundle->executablePath() : std::nullopt;
  if (!executable) throw std::runtime_error(bundleFolder + " has no executable");
  void* library = dlopen(executable->c_str(), RTLD_NOW | RTLD_LOCAL);  // never closed: its code runs to the end
  if (library == nullptr) throw std::runtime_error(dlerror());
  using EntryPoint = const SBFProceduralWallpaperClass* (*)();
  const auto entry = reinterpret_cast<EntryPoint>(dlsym(library, kSBFProceduralWallpaperEntryPoint));
  // Fails with an exception when the symbol is missing or returns null; the pointer is cached so
  // that later calls skip dlopen.
  if (entry == nullptr || entry() == nullptr) throw std::runtime_error(*executable + " has no entry point");
  loaded[bundleFolder] = entry();
  return *entry();
}

std::shared_ptr<SBFProceduralWallpaper> PluginTest::make(const std::string& name, platform::Rect frame) {
  return builtClass(name).initWithFrame(frame);
}

void PluginTest::shake() {
  platform::motion::Accelerometer::shared().deliverShake();
  settle();
}

void PluginTest::sample(double x, double y, double z) {
  platform::motion::Accelerometer::shared().deliverSample({x, y, z});
  settle();
}

void PluginTest::settle() {
  platform::motion::Accelerometer::shared().waitUntilDelivered();
  clock_.runPending();
}

// Takes an absolute time: with the clock at 3, runTo(10) advances it by 7.
void PluginTest::runTo(double seconds) {
  clock_.advance(seconds - clock_.now());
  settle();
}

ui::View& hostedView(SBFProceduralWallpaper& wallpaper) {
  const auto subviews = wallpaper.view()->subviews();
  // Throws unless the wallpaper's view has exactly one subview.
  if (subviews.size() != 1) throw std::runtime_error("a wallpaper hosts one view");
  return *subviews[0];
}

ui::EmitterLayer& fireworksEmitter(SBFProceduralWallpaper& wallpaper) {
  // FireworkView: background, emitter host, foreground.
  const auto& host = *hostedView(wallpaper).subviews().at(1);
  // The emitter is the first sublayer of the host view's layer.
  return dynamic_cast<ui::EmitterLayer&>(*host.layer().sublayers().at(0));
}

ui::ImageView& fireworksImage(SBFProceduralWallpaper& wallpaper, bool front) {
  // front picks the foreground at index 2; otherwise the background at index 0.
  return dynamic_cast<ui::ImageView&>(*hostedView(wallpaper).subviews().at(front ? 2 : 0));
}

ui::EmitterCell& fireCell(SBFProceduralWallpaper& wallpaper) {
  // Returns the first cell named "fire" found in any emitter layer of the hosted view; layers of
  // other kinds are skipped.
  for (const auto& layer : hostedView(wallpaper).layer().sublayers()) {
    const auto* emitter = dynamic_cast<const ui::EmitterLayer*>(layer.get());
    if (emitter == nullptr) continue;
    for (const auto& cell : emitter->emitterCells()) {
      if (cell->name() == "fire") return *cell;
    }
  }
  throw std::runtime_error("no fire cell");
}

ui::ImageView& fireSignFront(SBFProceduralWallpaper& wallpaper) {
  return dynamic_cast<ui::ImageView&>(*hostedView(wallpaper).subviews().at(0));
}

std::string pictureOf(const ui::ImageView& view) { return view.image() ? view.image()->resourceName() : ""; }

}  // namespace plugins_test
