/*
 * Makes sprite nodes through factory functions and places their rectangle from size and anchor
 * point. frame() puts the anchor point at the node's position. drawContent() draws the same
 * rectangle around the origin of the node's own coordinates. A texture's image is drawn flipped
 * upright, and the colour fill is used only when there is no texture.
 */
#include "platform/sprite/SpriteNode.h"

#include "platform/sprite/DrawingScope.h"

namespace sprite {

std::shared_ptr<SpriteNode> SpriteNode::spriteNodeWithTexture(std::shared_ptr<Texture> texture, Size size) {
  auto node = std::make_shared<SpriteNode>();
  node->texture_ = std::move(texture);
  node->size_ = size;
  return node;
}

std::shared_ptr<SpriteNode> SpriteNode::spriteNodeWithTexture(std::shared_ptr<Texture> texture) {
  // A null texture gives a zero size, so the node draws nothing until it is given one.
  const Size size = texture ? texture->size() : Size{};
  return spriteNodeWithTexture(std::move(texture), size);
}

std::shared_ptr<SpriteNode> SpriteNode::spriteNodeWithColor(Color color, Size size) {
  auto node = std::make_shared<SpriteNode>();
  node->color_ = color;
  node->size_ = size;
  return node;
}

Rect SpriteNode::frame() const {
  const Point p = position();
  // E.g. position (100, 50), size 40×20 and anchor (0.5, 0.5) give the origin (80, 40).
  return {p.x - anchorPoint_.x * size_.width, p.y - anchorPoint_.y * size_.height, size_.width, size_.height};
}

void SpriteNode::drawContent(GraphicsContext& context) const {
  if (size_.width <= 0 || size_.height <= 0) return;
  const Rect rect(-anchorPoint_.x * size_.width, -anchorPoint_.y * size_.height, size_.width, size_.height);
  if (!texture_) {
    // A colour with zero alpha is skipped rather than filled.
    if (color_.a > 0) context.fillRect(rect, color_);
    return;
  }
  const auto& image = texture_->image();
  if (!image) return;
  // The node's coordinates point up; a picture's rows run down from its top edge.
  DrawingScope scope(context);
  // Moves the origin to the rectangle's top edge and flips y, so the image's first row lands at
  // maxY and its last at minY.
  context.translate(rect.minX(), rect.maxY());
  context.scale(1, -1);
  context.drawImage(*image, {0, 0, rect.width(), rect.height()});
}

}  // namespace sprite
