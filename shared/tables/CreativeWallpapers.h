#pragma once
// The five Creative wallpapers in the order of the Creative list's rows: each one's wallpaper
// identifier (the name by which the list, the detail screen, the installer and the demo screen
// know it, and by which the catalogue is asked for its package), the bundle name of its plug-in
// and the number of its detail thumbnails. This is the one table of them: the local catalogue
// service compiles this header too. Header only, std types only.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace CreativeWallpapers {

struct Wallpaper {
  std::string_view identifier;
  std::string_view bundleName;
  std::size_t thumbnailCount;
};

// The wallpaper identifiers #1 to #5.
inline constexpr std::string_view kClock = "DynamicClock";
inline constexpr std::string_view kFireworksFirstTheme = "LiveFireworkCB";
inline constexpr std::string_view kFireworksSecondTheme = "LiveFireworkCTI";
inline constexpr std::string_view kFireSign = "SignFire";
inline constexpr std::string_view kCamera = "QRCamera";

// Row r of the Creative list is kRows[r].
inline constexpr std::array<Wallpaper, 5> kRows{{
    {kClock, "Tovarine", 3},
    {kFireworksFirstTheme, "Halvenor", 5},
    {kFireworksSecondTheme, "Murdelle", 5},
    {kFireSign, "Brenquil", 7},
    {kCamera, "Ostrelid", 4},
}};

// The bundle name table: the bundle name of a wallpaper identifier, nullopt for any other text.
constexpr std::optional<std::string_view> bundleNameOf(std::string_view identifier) {
  for (const Wallpaper& wallpaper : kRows) {
    if (wallpaper.identifier == identifier) return wallpaper.bundleName;
  }
  return std::nullopt;
}

}  // namespace CreativeWallpapers
