#pragma once
// Scenes of the five Creative wallpapers for the guide's pictures, drawn 320 design points wide in
// any shape. `variant` picks one of a scene's looks (another time on the clock, other bursts,
// another neon colour, another code). The catalogue's own pictures are frames of the wallpapers
// (tools/catalogue-pictures.cpp).

#include "assets/generator/Shapes.h"

namespace assets::creative {

void clock(GraphicsContext& context, Size size, int variant);
// theme 0: golden bursts over a city skyline; theme 1: neon rings over water.
void fireworks(GraphicsContext& context, Size size, int theme, int variant);
void fireSign(GraphicsContext& context, Size size, int variant);
void camera(GraphicsContext& context, Size size, int variant);

}  // namespace assets::creative
