#pragma once
// Helpers of the generator's scenes (the list pictures, thumbnails and backgrounds): a fixed design
// width whatever the pixel size, and discs shaded by a radial gradient.

#include <functional>

#include "assets/generator/Registry.h"
#include "assets/generator/Shapes.h"

namespace assets {

using Scene = std::function<void(GraphicsContext& context, Size design)>;

// A draw function that scales the picture so that the scene is laid out `designWidth` points wide
// (the phone's 320): a 640 by 1136 pixel background and a 180 by 320 thumbnail show the same scene.
Draw designedAtWidth(double designWidth, Scene scene);

// A disc shaded from its centre (stop 0) to its rim (stop 1), with a soft edge and nothing outside.
void radialDisc(GraphicsContext& context, Point center, double radius, const platform::GradientStops& stops);

}  // namespace assets
