#pragma once
// The wallpaper identifiers: one opaque name for each of the five Creative wallpapers, in the order
// of the Creative list's rows. They choose the demo screen's live view. Compared as whole strings.

#include <array>
#include <cstddef>

namespace WallpaperIdentifier {

inline constexpr const char* kClock = "dynamic-clock";                  // row 0
inline constexpr const char* kFireworksFirstTheme = "fireworks-city";   // row 1
inline constexpr const char* kFireworksSecondTheme = "fireworks-lake";  // row 2
inline constexpr const char* kFireSign = "fire-sign";                   // row 3
inline constexpr const char* kCamera = "camera-scan";                   // row 4

// By Creative row.
inline constexpr std::array<const char*, 5> kByRow{kClock, kFireworksFirstTheme, kFireworksSecondTheme, kFireSign,
                                                   kCamera};

}  // namespace WallpaperIdentifier
