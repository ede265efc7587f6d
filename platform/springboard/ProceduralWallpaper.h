#pragma once
// The home screen's procedural-wallpaper protocol: what the principal class of a wallpaper bundle
// answers, and how the home screen finds that class in the bundle's library.
//
// A wallpaper bundle ("<Name>.bundle/" holding the library "<Name>", "Info.plist" and resources) is
// loaded by the home screen with dlopen. The library exports one C entry point,
// `SBFProceduralWallpaperPrincipalClass`, returning the table of the principal class: its class
// methods and a factory standing in for `initWithFrame:`. The table's `name` equals the bundle's
// "NSPrincipalClass". Instances answer the instance methods through `SBFProceduralWallpaper`.
//
// Host and plug-in share one copy of the platform library (one run loop, one main thread), and
// every call below is made on the main thread.
//
// A host keeps a library loaded while anything it made may still run: a wallpaper the host has let
// go can live on until its own timers have fired (a fireworks burst holds its wallpaper up to 8 s).

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace ui {
class View;
}

namespace springboard {

// The home screen's side of a wallpaper; stored by the wallpaper and never messaged by it.
class SBFProceduralWallpaperDelegate {
 public:
  virtual ~SBFProceduralWallpaperDelegate() = default;
};

// Instance methods. The object is the wallpaper view itself (`view()` returns it) or owns it.
class SBFProceduralWallpaper {
 public:
  virtual ~SBFProceduralWallpaper() = default;

  virtual std::shared_ptr<ui::View> view() = 0;
  virtual void setAnimating(bool animating) = 0;
  // Not owned: the wallpaper neither keeps the delegate alive nor clears it when it goes.
  virtual SBFProceduralWallpaperDelegate* delegate() const { return nullptr; }
  virtual void setDelegate(SBFProceduralWallpaperDelegate*) {}
  // Optional methods: the defaults do nothing.
  virtual void setWallpaperOptions(const platform::Value& /*options*/) {}
  virtual void setWallpaperVariant(int /*variant*/) {}
};

// The key of a preset option dictionary that names the preset's thumbnail: a picture of the
// wallpaper's bundle, named without its extension. Every preset carries it.
inline constexpr const char* kThumbnailNameKey = "kSBUIMagicWallpaperThumbnailNameKey";

// The version of the table below; the host refuses a library built against another one.
inline constexpr std::uint32_t kProceduralWallpaperClassVersion = 1;

// Class methods. A null pointer is a class method the class does not answer (optional ones only:
// `identifier` and `initWithFrame` are always set).
struct SBFProceduralWallpaperClass {
  std::uint32_t version = kProceduralWallpaperClassVersion;
  const char* name = nullptr;  // the principal class's name, as "NSPrincipalClass" gives it

  std::string (*identifier)() = nullptr;
  // An array of preset option dictionaries, new on every call.
  platform::Value (*presetWallpaperOptions)() = nullptr;
  bool (*colorChangesSignificantly)() = nullptr;
  // A null pointer result stands for nil.
  std::shared_ptr<platform::Image> (*thumbnailImageForOptions)(const platform::Value& options) = nullptr;
  std::string (*representativeThumbnailImageName)() = nullptr;
  std::string (*thumbnailImageName)() = nullptr;
  // initWithFrame:; a null result stands for nil.
  std::shared_ptr<SBFProceduralWallpaper> (*initWithFrame)(platform::Rect frame) = nullptr;
};

}  // namespace springboard

// The one symbol a wallpaper library exports.
extern "C" const springboard::SBFProceduralWallpaperClass* SBFProceduralWallpaperPrincipalClass();
inline constexpr const char* kSBFProceduralWallpaperEntryPoint = "SBFProceduralWallpaperPrincipalClass";
