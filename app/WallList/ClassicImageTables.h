#pragma once
// The Classic sets: the stock wallpaper's image names chosen by device class, and each row's
// replacement pictures.

#include <string>
#include <vector>

namespace ClassicImageTables {

inline constexpr std::size_t RowCount = 14;

// The stock bundle's file names to overwrite on this device: backgrounds and the thumbnails
// that belong to them, position by position.
struct StockImages {
  std::vector<std::string> backgrounds;
  std::vector<std::string> thumbnails;
};
StockImages stockImagesForCurrentDevice();

// A row's replacement set: seven thumbnails "t<N><k>.jpg", seven backgrounds "b<N><k>.jpg"
// (scrambled assets) and the particle picture.
struct ReplacementSet {
  int series = 0;
  std::vector<std::string> thumbnails;
  std::vector<std::string> backgrounds;
  std::string particleImage;
};
ReplacementSet replacementSetForRow(std::size_t row);

// The row's list picture, "i%d.jpg".
std::string listPictureName(std::size_t row);

}  // namespace ClassicImageTables
