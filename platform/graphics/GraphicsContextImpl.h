#pragma once
// Private to the platform library: a graphics context over a QPainter. Include only from
// platform/*.cpp. Window code that paints with a painter of its own wraps it:
//   GraphicsContext context(std::make_unique<GraphicsContext::Impl>(painter));

#include <QPainter>

#include <vector>

#include "platform/graphics/GraphicsContext.h"

namespace platform {

struct GraphicsContext::Impl {
  // The painter must be active and outlive the context. Antialiasing and smooth image scaling
  // are switched on.
  explicit Impl(QPainter& target) : painter(&target) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
  }
  QPainter* painter;

  // The clips set through the context, in device pixels, kept beside the painter's (which can give
  // its clip back only by costly and, for extreme transforms, unsafe conversions): the rectangle
  // they leave, while every one was set on axes the device shares; saved and restored with the
  // painter's state.
  struct Clip {
    bool set = false;
    bool rectangular = true;
    QRectF rect;
  };
  Clip clip;
  std::vector<Clip> savedClips;
};

}  // namespace platform
