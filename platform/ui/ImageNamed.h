#pragma once
// Pictures of the main bundle by name, as the platform's imageNamed: cached by name for the life
// of the process, the "@2x" file preferred on a screen of scale 2.

#include <memory>
#include <string_view>

#include "platform/graphics/Image.h"

namespace ui {

// A name without an extension means ".png". On a screen of scale 2 or more "name@2x.png" is
// taken before "name.png" (and "@3x" first at scale 3); on scale 1 "name.png" first. The image's
// resource name is the name as asked for. nullptr (not cached) when the bundle has no such file.
std::shared_ptr<platform::Image> imageNamed(std::string_view name);

// The animated image of the main bundle's "name.gif" ("name@2x.gif" first on a screen of scale
// 2 or more); a GIF of one frame gives a still image. Not cached.
std::shared_ptr<platform::Image> animatedGIFNamed(std::string_view name);

}  // namespace ui
