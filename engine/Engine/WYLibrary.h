#pragma once
// Picture helpers: loading from the main bundle without a cache, cropping, scaling, rotating and
// turning grey.
//
// Rectangles and sizes are in points of the picture. The results keep the picture's scale: a
// result of S points has S x scale pixels, so that cropping a "@2x" picture loses no detail (the
// platform's screen-independent context would have made it at scale 1).

#include <memory>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace ui {
class View;
}

namespace WYLibrary {

// The picture of the main bundle named "name.type" (the text up to the first "." is the name, the
// text up to the second the type; no "." means no type), decoded anew on every call; nullptr when
// the bundle has no such resource or it is no picture.
std::shared_ptr<platform::Image> imageNamedWithoutCache(std::string_view name);

// A picture of rect's size times `scaled`: the context rotated by `rotated` radians about its
// origin, the picture drawn at minus rect's origin times `scaled`, at its size times `scaled`.
std::shared_ptr<platform::Image> imageOriginRect(const platform::Image& image, platform::Rect rect, double scaled,
                                                 double rotated);
// The part of the picture in rect, stretched to newSize. nullptr for an empty rect or size.
std::shared_ptr<platform::Image> imageOriginRect(const platform::Image& image, platform::Rect rect,
                                                 platform::Size newSize);
// The part of the picture in rect, at its own size.
std::shared_ptr<platform::Image> subImageWithRect(const platform::Image& image, platform::Rect rect);
// The picture in 8-bit grey without alpha, at its pixel size.
std::shared_ptr<platform::Image> greyscaleImage(const platform::Image& image);
// The view's layer tree drawn into a transparent picture of the view's frame size at the
// screen's scale.
std::shared_ptr<platform::Image> imageFromView(const ui::View& view);

}  // namespace WYLibrary
