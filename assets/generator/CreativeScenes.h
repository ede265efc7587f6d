#pragma once
// The scenes of the five Creative wallpapers, drawn for the list (landscape, 320 by 180 design
// points) and for the detail thumbnails (portrait, 320 wide). `variant` picks one of a scene's
// looks (another time on the clock, other bursts, another neon colour, another code).

#include "assets/generator/Shapes.h"

namespace assets::creative {

void clock(GraphicsContext& context, Size size, int variant);
// theme 0: golden bursts over a city skyline; theme 1: neon rings over water.
void fireworks(GraphicsContext& context, Size size, int theme, int variant);
void fireSign(GraphicsContext& context, Size size, int variant);
void camera(GraphicsContext& context, Size size, int variant);

}  // namespace assets::creative
