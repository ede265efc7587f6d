// Pictures compared cell by cell.

#include "PictureCells.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace assets_test {

// Width and height are cut down to whole 4-pixel cells, so a partial cell at the right or bottom
// is dropped: a frame 59.2 pixels wide gives 59 / 4 = 14 columns. Means are pushed row by row and
// column by column, three per cell, so cell (row, column) starts at index (row * columns + column)
// * 3.
Cells cellsOf(const platform::Image& image, platform::Rect pixels) {
  Cells cells;
  cells.columns = static_cast<int>(pixels.width()) / kCell;
  cells.rows = static_cast<int>(pixels.height()) / kCell;
  const int left = static_cast<int>(pixels.minX()), top = static_cast<int>(pixels.minY());
  for (int row = 0; row < cells.rows; ++row) {
    for (int column = 0; column < cells.columns; ++column) {
      double sum[3] = {0, 0, 0};
      for (int y = 0; y < kCell; ++y) {
        for (int x = 0; x < kCell; ++x) {
          const std::uint32_t p = image.pixel(left + column * kCell + x, top + row * kCell + y);
          // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top byte
          // is not used.
          sum[0] += (p >> 16) & 0xff, sum[1] += (p >> 8) & 0xff, sum[2] += p & 0xff;
        }
      }
      for (double s : sum) cells.means.push_back(s / (kCell * kCell));
    }
  }
  return cells;
}

double difference(const Cells& a, const Cells& b) {
  // An infinite result fails any "less than" check, so a frame too small to hold one cell can
  // never pass as a match.
  if (a.means.size() != b.means.size() || a.means.empty()) return std::numeric_limits<double>::infinity();
  double sum = 0;
  for (std::size_t i = 0; i < a.means.size(); ++i) sum += std::fabs(a.means[i] - b.means[i]);
  return sum / static_cast<double>(a.means.size());
}

}  // namespace assets_test
