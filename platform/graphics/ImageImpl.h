#pragma once
// Private to the platform library: the pixels behind an Image. Include only from platform/*.cpp.

#include <QImage>

#include <memory>

#include "platform/graphics/Image.h"

namespace platform {

struct Image::Impl {
  // QImage::Format_ARGB32_Premultiplied, except for images made by Image::greyscale(), which stay
  // QImage::Format_Grayscale8. Renderers that need one layout convert a copy.
  QImage image;
  // Known to have no transparent pixel: it came from a format without alpha (a JPEG, a grey
  // picture). False says nothing.
  bool opaque = false;

  // Wraps a QImage as an Image, converting it to premultiplied ARGB unless it is already grey.
  static std::shared_ptr<Image> wrap(QImage image, double scale = 1) {
    const bool opaque = !image.isNull() && !image.hasAlphaChannel();
    if (image.format() != QImage::Format_Grayscale8 && image.format() != QImage::Format_ARGB32_Premultiplied) {
      image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return std::make_shared<Image>(std::make_unique<Impl>(Impl{std::move(image), opaque}), scale);
  }
};

}  // namespace platform
