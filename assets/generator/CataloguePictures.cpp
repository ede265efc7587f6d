// The catalogue's pictures, read from the folder the build drew them into.

#include "assets/generator/CataloguePictures.h"

#include "shared/tables/CreativeWallpapers.h"

namespace assets {

// Rows are collected locally and moved into rows_ only after every picture has loaded, so a
// failure leaves earlier rows_ as they were.
bool CataloguePictures::read(std::string& error) {
  std::vector<Row> rows;
  auto load = [this, &error](const std::string& name) -> std::shared_ptr<const platform::Image> {
    const std::string path = folder_ + "/" + name;
    auto image = platform::Image::fromFile(path);
    if (!image) error = "cannot read the catalogue picture " + path;
    return image;
  };
  for (std::size_t row = 0; row < CreativeWallpapers::kRows.size(); ++row) {
    Row pictures;
    // List pictures are numbered from 0, thumbnails by row + 1 followed directly by the position:
    // row 0, position 2 is "ss12.jpg".
    pictures.listPicture = load("si" + std::to_string(row) + ".jpg");
    if (!pictures.listPicture) return false;
    for (std::size_t position = 1; position <= CreativeWallpapers::kRows[row].thumbnailCount; ++position) {
      pictures.thumbnails.push_back(load("ss" + std::to_string(row + 1) + std::to_string(position) + ".jpg"));
      if (!pictures.thumbnails.back()) return false;
    }
    rows.push_back(std::move(pictures));
  }
  rows_ = std::move(rows);
  return true;
}

std::shared_ptr<const platform::Image> CataloguePictures::listPicture(std::size_t row) const {
  return row < rows_.size() ? rows_[row].listPicture : nullptr;
}

std::shared_ptr<const platform::Image> CataloguePictures::thumbnail(std::size_t row, std::size_t position) const {
  // Positions count from 1; 0 or past the row's count gives nullptr.
  if (row >= rows_.size() || position < 1 || position > rows_[row].thumbnails.size()) return nullptr;
  return rows_[row].thumbnails[position - 1];
}

}  // namespace assets
