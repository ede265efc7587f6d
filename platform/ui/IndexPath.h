#pragma once
// A row's place in a table: its section and its row within the section.

#include <compare>
#include <cstddef>

namespace ui {

struct IndexPath {
  std::size_t section = 0;
  std::size_t row = 0;

  static constexpr IndexPath forRow(std::size_t row, std::size_t section) { return {section, row}; }
  friend constexpr auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

}  // namespace ui
