#pragma once
// The caption of the Creative list's pictures: the wallpaper's title, white on a dark band along
// the picture's bottom edge. Drawn at build time, by the catalogue's picture tool on the list
// pictures and by the asset generator on the guide's pictures of the list.

#include <string_view>

#include "platform/graphics/GraphicsContext.h"

namespace ListCaption {

// Draws the caption along the bottom of a picture of `size` points.
void drawCaption(platform::GraphicsContext& context, platform::Size size, std::string_view title);

}  // namespace ListCaption
