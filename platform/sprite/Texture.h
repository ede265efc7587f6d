#pragma once
// A texture: the picture a sprite node shows, made from an image. Immutable; share it by pointer.

#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace sprite {

class Texture {
 public:
  // textureWithImage: always a texture. Without an image (a picture that failed to load) it is
  // empty: its size is zero and a sprite showing it draws nothing.
  static std::shared_ptr<Texture> textureWithImage(std::shared_ptr<platform::Image> image);
  explicit Texture(std::shared_ptr<platform::Image> image) : image_(std::move(image)) {}

  const std::shared_ptr<platform::Image>& image() const { return image_; }
  bool isEmpty() const { return image_ == nullptr; }
  // The image's size in points.
  platform::Size size() const { return image_ ? image_->size() : platform::Size{}; }

 private:
  std::shared_ptr<platform::Image> image_;
};

inline std::shared_ptr<Texture> Texture::textureWithImage(std::shared_ptr<platform::Image> image) {
  return std::make_shared<Texture>(std::move(image));
}

}  // namespace sprite
