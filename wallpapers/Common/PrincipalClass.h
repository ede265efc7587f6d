#pragma once
// What the principal classes share about their class side and options: the preset dictionaries,
// the thumbnail read from the plug-in's own bundle, the representative picture by device class, the
// preset index of an options dictionary, and the table that the library's entry point returns
// (springboard/ProceduralWallpaper.h).
//
// A principal class T supplies, as static members: kClassName, identifier(),
// presetWallpaperOptions(), colorChangesSignificantly(), thumbnailImageForOptions(options),
// representativeThumbnailImageName(), thumbnailImageName(), and create(frame) for initWithFrame:
// (PrincipalClass::make). Classes whose presets are numbered take the class methods from
// IndexedPresets. Its library defines the entry point as
//
//   extern "C" PRINCIPAL_CLASS_EXPORT const springboard::SBFProceduralWallpaperClass*
//   SBFProceduralWallpaperPrincipalClass() { return PrincipalClass::table<Halvenor>(); }

#include <memory>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/springboard/ProceduralWallpaper.h"

// The one symbol a plug-in library exports (its other symbols stay inside the library).
#define PRINCIPAL_CLASS_EXPORT __attribute__((visibility("default")))

namespace PrincipalClass {

// The preset dictionary key of the thumbnail name (the plug-in interface's).
using springboard::kThumbnailNameKey;
inline constexpr const char* kIndexKey = "index";

// `count` new presets, the n-th (from 1) {"kSBUIMagicWallpaperThumbnailNameKey": "<stem><n>",
// "index": "<n>"}.
platform::Value indexedPresets(std::string_view thumbnailStem, int count);

// thumbnailImageForOptions:: "<name>.png" of the plug-in's own bundle, read anew; nullptr when the
// bundle has no such file.
std::shared_ptr<platform::Image> thumbnailImage(std::string_view name);

// The first name on an iPhone 4S, the second on any other device.
std::string representativeName(std::string_view iPhone4SName, std::string_view otherName);

// The "index" entry as integerValue reads it, taken as a 32-bit int (the low 32 bits); 0 when
// missing.
int indexOption(const platform::Value& options);

// The class methods of a principal class whose presets are numbered, from a description D with
// kClassName, kThumbnailStem ("<stem><n>" is preset n's thumbnail) and kPresetCount.
template <class D>
class IndexedPresets {
 public:
  static constexpr const char* kClassName = D::kClassName;

  // The class's own name.
  static std::string identifier() { return D::kClassName; }
  // kPresetCount new presets: "<stem>1" with "index" "1", and so on.
  static platform::Value presetWallpaperOptions() { return indexedPresets(D::kThumbnailStem, D::kPresetCount); }
  static bool colorChangesSignificantly() { return true; }
  // The first preset's thumbnail, whatever the options.
  static std::shared_ptr<platform::Image> thumbnailImageForOptions(const platform::Value&) {
    return thumbnailImage(thumbnailImageName());
  }
  // "<stem>1-hero4" on an iPhone 4S, else "<stem>1-hero5".
  static std::string representativeThumbnailImageName() {
    return representativeName(thumbnailImageName() + "-hero4", thumbnailImageName() + "-hero5");
  }
  // "<stem>1".
  static std::string thumbnailImageName() { return std::string(D::kThumbnailStem) + "1"; }
};

// initWithFrame:: the wallpaper made shared, then its shake detection armed (AddShakeToActive needs
// the object shared, as the detector's toggles reach it through a weak reference).
template <class T>
std::shared_ptr<T> make(platform::Rect frame) {
  auto wallpaper = std::make_shared<T>(frame);
  wallpaper->AddShakeToActive();
  return wallpaper;
}

template <class T>
const springboard::SBFProceduralWallpaperClass* table() {
  static const springboard::SBFProceduralWallpaperClass principal = [] {
    springboard::SBFProceduralWallpaperClass c;
    c.name = T::kClassName;
    c.identifier = &T::identifier;
    c.presetWallpaperOptions = &T::presetWallpaperOptions;
    c.colorChangesSignificantly = &T::colorChangesSignificantly;
    c.thumbnailImageForOptions = &T::thumbnailImageForOptions;
    c.representativeThumbnailImageName = &T::representativeThumbnailImageName;
    c.thumbnailImageName = &T::thumbnailImageName;
    c.initWithFrame = [](platform::Rect frame) -> std::shared_ptr<springboard::SBFProceduralWallpaper> {
      return T::create(frame);
    };
    return c;
  }();
  return &principal;
}

}  // namespace PrincipalClass
