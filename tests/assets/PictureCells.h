#pragma once
// Pictures compared as the mean colours of small cells, so that scaling, JPEG coding and a
// fraction of a pixel of placement do not count: what differs is what the pictures show.

#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace assets_test {

inline constexpr int kCell = 4;  // pixels are compared as means over cells of 4 by 4

// A picture as the means of its cells, within `pixels` (whole cells only).
struct Cells {
  int columns = 0, rows = 0;
  std::vector<double> means;  // red, green, blue per cell
};

Cells cellsOf(const platform::Image& image, platform::Rect pixels);

// The mean difference of two pictures' cells, in levels of 255 (infinite when their cells differ
// in number or there are none).
double difference(const Cells& a, const Cells& b);

}  // namespace assets_test
