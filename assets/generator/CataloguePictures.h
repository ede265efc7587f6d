#pragma once
// The catalogue's pictures as the build drew them from the wallpaper plug-ins
// (tools/catalogue-pictures): the Creative list's "si<row>.jpg" and the detail screens'
// "ss<row + 1><n>.jpg", read from the folder they were drawn into, for the pictures that show
// them (the guide's mock screens). Read once, on one thread, before anything is drawn; read only
// after that, from any thread.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Image.h"

namespace assets {

class CataloguePictures {
 public:
  explicit CataloguePictures(std::string folder) : folder_(std::move(folder)) {}

  // Reads every list picture and thumbnail of the Creative table; false when one is missing or
  // unreadable, with the file at fault in `error`.
  bool read(std::string& error);

  // The list picture of a row (0...4), and thumbnail `position` (from 1) of a row's detail screen;
  // nullptr before `read` or for a picture the table does not have.
  std::shared_ptr<const platform::Image> listPicture(std::size_t row) const;
  std::shared_ptr<const platform::Image> thumbnail(std::size_t row, std::size_t position) const;

 private:
  struct Row {
    std::shared_ptr<const platform::Image> listPicture;
    std::vector<std::shared_ptr<const platform::Image>> thumbnails;  // position 1 first
  };

  std::string folder_;
  std::vector<Row> rows_;
};

}  // namespace assets
