#pragma once
// The application's own colours, shared by the bars, buttons and spinners.

#include "platform/graphics/Color.h"

namespace assets::palette {

inline constexpr platform::Color kAccent{0.09, 0.56, 0.80};        // buttons on light bars
inline constexpr platform::Color kAccentBright{0.33, 0.80, 0.98};  // selected tab icons on the dark bar
inline constexpr platform::Color kInk{0.22, 0.24, 0.27};           // dark glyphs
inline constexpr platform::Color kMutedIcon{0.58, 0.61, 0.65};     // unselected tab icons
inline constexpr platform::Color kGold{1.0, 0.76, 0.18};

}  // namespace assets::palette
