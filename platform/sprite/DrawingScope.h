#pragma once
// Private to the sprite layer: saves the drawing state of a context and restores it when it goes.

#include "platform/graphics/GraphicsContext.h"

namespace sprite {

class DrawingScope {
 public:
  explicit DrawingScope(platform::GraphicsContext& context) : context_(context) { context_.save(); }
  ~DrawingScope() { context_.restore(); }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  platform::GraphicsContext& context_;
};

}  // namespace sprite
