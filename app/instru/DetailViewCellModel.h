#pragma once
// One row of the question-and-answer guide: its kind (the content file's type plus 145) and its
// text, or for a picture row the file name of the picture in the application bundle. The screen
// uses only `type` and `content`; the other fields stay at their initial values.

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

class DetailViewCellModel {
 public:
  int type() const { return type_; }
  void setType(int type) { type_ = type; }
  // nullopt: no content (the item had no "content" element).
  const std::optional<std::string>& content() const { return content_; }
  void setContent(std::optional<std::string> content) { content_ = std::move(content); }
  const std::optional<platform::Color>& color() const { return color_; }
  void setColor(std::optional<platform::Color> color) { color_ = color; }
  int fontSize() const { return fontSize_; }
  void setFontSize(int size) { fontSize_ = size; }
  const std::shared_ptr<platform::Image>& imageData() const { return imageData_; }
  void setImageData(std::shared_ptr<platform::Image> image) { imageData_ = std::move(image); }
  double heightCached() const { return heightCached_; }
  void setHeightCached(double height) { heightCached_ = height; }

 private:
  int type_ = 0;
  std::optional<std::string> content_;
  std::optional<platform::Color> color_;
  int fontSize_ = 0;
  std::shared_ptr<platform::Image> imageData_;
  double heightCached_ = 0;
};
