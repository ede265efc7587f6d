#pragma once
// Sprite nodes: a rectangle of a size showing a texture, or filled with a colour when it has no
// texture. The anchor point (fractions of the size, (0.5, 0.5) the centre, (0, 0) the bottom left)
// is the point of the rectangle that lies at the node's position and about which it turns.
// A sprite with an empty texture (a picture that failed to load) draws nothing.

#include <memory>

#include "platform/graphics/Color.h"
#include "platform/sprite/Node.h"
#include "platform/sprite/Texture.h"

namespace sprite {

class SpriteNode : public Node {
 public:
  // spriteNodeWithTexture:size:
  static std::shared_ptr<SpriteNode> spriteNodeWithTexture(std::shared_ptr<Texture> texture, Size size);
  // spriteNodeWithTexture: (initWithTexture:), the texture's own size.
  static std::shared_ptr<SpriteNode> spriteNodeWithTexture(std::shared_ptr<Texture> texture);
  // spriteNodeWithColor:size: (initWithColor:size:)
  static std::shared_ptr<SpriteNode> spriteNodeWithColor(Color color, Size size);
  SpriteNode() = default;

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  // The colour drawn where there is no texture (white by default).
  Color color() const { return color_; }
  void setColor(Color color) { color_ = color; }
  Size size() const { return size_; }
  void setSize(Size size) { size_ = size; }
  Point anchorPoint() const { return anchorPoint_; }
  void setAnchorPoint(Point anchor) { anchorPoint_ = anchor; }

  // The rectangle in the parent's coordinates, unturned (y up).
  Rect frame() const;

  void drawContent(GraphicsContext& context) const override;

 private:
  std::shared_ptr<Texture> texture_;
  Color color_ = Color::white();
  Size size_;
  Point anchorPoint_{0.5, 0.5};
};

}  // namespace sprite
