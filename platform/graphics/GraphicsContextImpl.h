#pragma once
// Private to the platform library: a graphics context over a QPainter. Include only from
// platform/*.cpp. Window code that paints with a painter of its own wraps it:
//   GraphicsContext context(std::make_unique<GraphicsContext::Impl>(painter));

#include <QPainter>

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
};

}  // namespace platform
