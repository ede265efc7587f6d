#pragma once
// The 14 Classic replacement sets: their series numbers, titles and colours, and the bokeh scene
// every picture of a set is drawn from. Which row shows which series with which particle image is
// the shared Classic table's (shared/tables/ClassicImageTables.h).

#include <array>

#include "assets/generator/Shapes.h"

namespace assets::classic {

inline constexpr int kSeriesCount = 14;
inline constexpr int kPicturesPerSet = 7;  // stock order: blue, green, yellow, red, silver, gradient, gradient silver

struct ClassicSet {
  int series;
  const char* title;
  std::array<Color, 3> colors;
};

// The set of a series number (1...14).
const ClassicSet& setOfSeries(int series);

// The colour that stands for picture `position` (1...7) of a set, as its swatch shows it.
Color swatchColor(const ClassicSet& set, int position);

// Picture `position` (1...7) of a set: a dark gradient in its colour with soft bokeh circles, or a
// bright gradient for the two gradient positions.
void bokehScene(GraphicsContext& context, Size size, const ClassicSet& set, int position);

// The particle image drawn by the stock wallpapers: a soft tinted disc with a brighter rim.
void particle(GraphicsContext& context, Size size, Color tint);

}  // namespace assets::classic
